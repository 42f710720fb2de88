/*
 * Wraps a std::vector of Ref pointers and keeps one retain per stored slot: adding retains,
 * removing releases, copying retains every element again, and moving hands the references over
 * unchanged. Stored elements must be non-null, since each is retained or released through its
 * pointer.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace cocos2d {

// A vector of Ref pointers that holds one reference to each element.
template<typename T> class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    // The copy takes its own reference to each element.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }
    // Copy-and-swap: the copy retains the new elements and, when it goes out of scope, releases
    // the old ones.
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // Releases what this vector held before taking over the other's references.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }
    void swap(Vector& other) noexcept { _data.swap(other._data); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

    size_t size() const { return _data.size(); }
    ssize_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        // -1 when absent, which is why the result is signed.
        return it == _data.end() ? -1 : it - _data.begin();
    }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }
    size_t capacity() const { return _data.capacity(); }
    // at throws std::out_of_range for a bad index.
    T at(size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }

    void pushBack(T object) {
        object->retain();
        _data.push_back(object);
    }
    void insert(size_t index, T object) {
        object->retain();
        _data.insert(_data.begin() + index, object);
    }
    void popBack() {
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence (or every one).
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                it = _data.erase(it);
                // One release per removed occurrence, matching the retain of each insertion.
                object->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position) {
        T object = *position;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    void erase(size_t index) { erase(_data.begin() + index); }
    void replace(size_t index, T object) {
        // Retained before the old one is released, so replacing an element with itself does not
        // free it.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void clear() {
        std::vector<T> old;
        // Swapped out first, so a release that destroys an object finds this vector already empty.
        old.swap(_data);
        for (T obj : old) obj->release();
    }

    // Direct access for sorting in place (the references do not change).
    std::vector<T>& data() { return _data; }

private:
    void retainAll() {
        for (T obj : _data) obj->retain();
    }

    std::vector<T> _data;
};

}  // namespace cocos2d
