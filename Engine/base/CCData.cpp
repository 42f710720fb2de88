/*
 * Data owns a new[] buffer together with its size. Copying duplicates the bytes, moving takes the
 * pointer and leaves the source empty, and every setter clears the old buffer first.
 */
#include "base/CCData.h"

#include <cstring>
#include <utility>

namespace cocos2d {

const Data Data::Null;

// Members start out null, so the clear inside copy frees nothing here.
Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    clear();
    // A null buffer or a size of zero or less leaves the Data null.
    if (!bytes || size <= 0) return;
    _bytes = new unsigned char[size];
    std::memcpy(_bytes, bytes, static_cast<size_t>(size));
    _size = size;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    clear();
    _bytes = bytes;
    // A null buffer forces the size to 0, so the pair always stays consistent.
    _size = bytes ? size : 0;
}

void Data::clear() {
    delete[] _bytes;
    _bytes = nullptr;
    _size = 0;
}

}  // namespace cocos2d
