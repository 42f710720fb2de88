/*
 * Each pool registers itself with a lazily created process-wide PoolManager when it is built and
 * unregisters when it is destroyed, so the pool stack follows construction order. Autoreleased
 * objects are kept in a pool's vector, and clear() releases each entry once.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace cocos2d {

namespace {
PoolManager* g_poolManager = nullptr;
}

// On the very first use, getInstance creates the manager and its bottom pool before this pool is
// pushed.
AutoreleasePool::AutoreleasePool() { PoolManager::getInstance()->push(this); }

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    // Swapping into a local vector keeps the loop's vector untouched by autoreleases made during
    // the release calls.
    releasing.swap(_objects);
    for (Ref* obj : releasing) obj->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

PoolManager* PoolManager::getInstance() {
    if (!g_poolManager) {
        g_poolManager = new PoolManager();
        new AutoreleasePool();  // the bottom pool, pushes itself
    }
    return g_poolManager;
}

void PoolManager::destroyInstance() {
    if (!g_poolManager) return;
    while (!g_poolManager->_pools.empty()) delete g_poolManager->_pools.back();
    delete g_poolManager;
    g_poolManager = nullptr;
}

// The stack is nonempty from getInstance until destroyInstance.
AutoreleasePool* PoolManager::getCurrentPool() const { return _pools.back(); }

bool PoolManager::isObjectInPools(const Ref* object) const {
    for (const AutoreleasePool* pool : _pools)
        if (pool->contains(object)) return true;
    return false;
}

}  // namespace cocos2d
