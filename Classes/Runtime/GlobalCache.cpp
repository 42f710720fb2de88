/*
 * Keeps keyed objects with expiry times, a per-object purge schedule, a short recent list and a
 * hand-over list, all served on the main thread by one repeating timer that calls purge. A
 * Cacheable reaches the cache through existingInstance in its destructor, so every list drops it
 * when it dies, even while the cache itself is being torn down. Purges go through _due, which such
 * a destructor can edit mid-walk.
 */
#include "GlobalCache.h"

#include "InstanceSlot.h"
#include "MainThreadQueue.h"

#include <algorithm>

namespace {

const char* const kTimerKey = "cache";

// The cache from its construction to the end of its destructor, so that
// objects the release itself deletes still take themselves out of its lists.
GlobalCache* gLiveCache = nullptr;

}  // namespace

Cacheable::~Cacheable() {
    if (GlobalCache* cache = GlobalCache::existingInstance()) cache->forget(this);
}

GlobalCache* GlobalCache::getInstance() { return InstanceSlot<GlobalCache>::get(); }

GlobalCache* GlobalCache::existingInstance() { return gLiveCache; }

void GlobalCache::destroyInstance() { InstanceSlot<GlobalCache>::release(); }

GlobalCache::GlobalCache() {
    gLiveCache = this;
    // The callback holds this, so the destructor must unschedule the key before the object is
    // gone.
    MainThreadQueue::getInstance().schedule(kTimerKey, kPurgeInterval, [this](float) { purge(); });
}

GlobalCache::~GlobalCache() {
    // Owned entry objects are freed first. Then every scheduled object is purged at once instead
    // of at its time, while gLiveCache is still set so their destructors reach forget.
    for (auto& [key, entry] : _entries) release(entry);
    _entries.clear();
    for (auto& [object, time] : _purgeSchedule) _due.push_back(object);
    _purgeSchedule.clear();
    purgeDue();
    MainThreadQueue::getInstance().unschedule(kTimerKey);
    gLiveCache = nullptr;
}

void GlobalCache::release(CacheEntry& entry) {
    // Only objects stored with kind kOwned are deleted; other kinds are just dropped from the
    // entry.
    if (entry.kind == kOwned && entry.object) entry.destroy(entry.object);
    entry.object = nullptr;
}

void GlobalCache::purgeObject(Cacheable* object) {
    // When onCachePurge returns false the object stays alive but no list tracks it any more,
    // because each caller has already taken it out.
    if (object->onCachePurge()) delete object;
}

void GlobalCache::purgeDue() {
    // One purge may delete other due objects; their destructors take them out
    // of the due list before their turn comes.
    while (!_due.empty()) {
        Cacheable* object = _due.front();
        _due.pop_front();
        purgeObject(object);
    }
}

void GlobalCache::store(const char* key, void* object, std::function<void(void*)> destroy, int kind, int ttlSeconds) {
    // With the clock at 1000 and a ttl of 60 the expiry is 1060. purge compares with <, so the
    // entry survives a purge at 1060 and goes at 1061.
    time_t expiry = clock() + ttlSeconds;
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(key, CacheEntry{object, std::move(destroy), kind, expiry});
        return;
    }
    CacheEntry& entry = it->second;
    // Storing the same object again only refreshes destroy and expiry; kind is never updated for
    // an existing key.
    if (entry.object && entry.object != object) release(entry);
    entry.object = object;
    entry.destroy = std::move(destroy);
    entry.expiry = expiry;
}

void* GlobalCache::getObject(const char* key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : it->second.object;
}

void GlobalCache::removeObject(const char* key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    release(it->second);
    _entries.erase(it);
}

void GlobalCache::touch(const char* key, int ttlSeconds) {
    auto it = _entries.find(key);
    if (it != _entries.end()) it->second.expiry = clock() + ttlSeconds;
}

void GlobalCache::purgeLater(Cacheable* object, int seconds) { _purgeSchedule[object] = clock() + seconds; }

void GlobalCache::cancelPurge(Cacheable* object) { _purgeSchedule.erase(object); }

void GlobalCache::forget(Cacheable* object) {
    cancelPurge(object);
    _recent.erase(std::remove(_recent.begin(), _recent.end(), object), _recent.end());
    _due.erase(std::remove(_due.begin(), _due.end(), object), _due.end());
}

void GlobalCache::pushRecent(Cacheable* object) {
    _recent.erase(std::remove(_recent.begin(), _recent.end(), object), _recent.end());
    _recent.push_back(object);
    // Only a sixth distinct object makes the oldest one purged. Re-pushing an object already in
    // the list just moves it to the back.
    if (_recent.size() <= kRecentLimit) return;
    Cacheable* oldest = _recent.front();
    _recent.pop_front();
    purgeObject(oldest);
}

void GlobalCache::clearPlayItems() { _playItems.clear(); }

void GlobalCache::pushPlayItem(void* item) { _playItems.push_back(item); }

void* GlobalCache::getPlayItem(size_t index, size_t* count) const {
    if (count) *count = _playItems.size();
    return index < _playItems.size() ? _playItems[index] : nullptr;
}

void GlobalCache::purge() {
    // Paused skips both passes, so scheduled purges wait too.
    if (paused) return;
    time_t now = clock();
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.expiry < now) {
            release(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _purgeSchedule.begin(); it != _purgeSchedule.end();) {
        if (it->second < now) {
            // Due objects are purged in the map's pointer order, not in the order of their times.
            _due.push_back(it->first);
            it = _purgeSchedule.erase(it);
        } else {
            ++it;
        }
    }
    purgeDue();
}
