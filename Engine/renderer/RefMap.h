#pragma once
#include <string>
#include <unordered_map>

namespace cocos2d {

// Caches that hold one reference to each object under a name.
template<typename T> using RefMap = std::unordered_map<std::string, T*>;

// Stores (and retains) value under key, releasing what was there.
template<typename T> void refMapInsert(RefMap<T>& map, const std::string& key, T* value) {
    value->retain();
    auto [it, inserted] = map.emplace(key, value);
    if (!inserted) {
        it->second->release();
        it->second = value;
    }
}

// Releases and forgets the objects that nobody else holds.
template<typename T> void refMapRemoveUnused(RefMap<T>& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// Releases and forgets every object.
template<typename T> void refMapClear(RefMap<T>& map) {
    for (auto& entry : map) entry.second->release();
    map.clear();
}

}  // namespace cocos2d
