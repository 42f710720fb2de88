#pragma once
#include <cstddef>
#include <vector>

namespace cocos2d {

class Ref;

// Holds one reference of each autoreleased object until clear(). Pools stack:
// the newest pool is the current one. Objects may be added more than once
// (each autorelease hands over one reference).
class AutoreleasePool {
public:
    AutoreleasePool();   // pushes itself as the current pool
    ~AutoreleasePool();  // clears and pops itself

    void addObject(Ref* object);
    // Releases every held reference. Objects autoreleased while clearing stay
    // for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// The stack of pools; the bottom pool lives for the whole process.
class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(const Ref* object) const;

private:
    friend class AutoreleasePool;
    PoolManager() = default;
    void push(AutoreleasePool* pool) { _pools.push_back(pool); }
    void pop() { _pools.pop_back(); }

    std::vector<AutoreleasePool*> _pools;
};

}  // namespace cocos2d
