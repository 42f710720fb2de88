#include "GlobalCache.h"

#include "InstanceSlot.h"
#include "MainThreadQueue.h"

#include <algorithm>

namespace {

const char* const kTimerKey = "cache";

}  // namespace

Cacheable::~Cacheable() {
    if (GlobalCache* cache = GlobalCache::existingInstance()) cache->forget(this);
}

GlobalCache* GlobalCache::getInstance() { return InstanceSlot<GlobalCache>::get(); }

GlobalCache* GlobalCache::existingInstance() { return InstanceSlot<GlobalCache>::existing(); }

void GlobalCache::destroyInstance() { InstanceSlot<GlobalCache>::release(); }

GlobalCache::GlobalCache() {
    MainThreadQueue::getInstance().schedule(kTimerKey, kPurgeInterval, [this](float) { purge(); });
}

GlobalCache::~GlobalCache() {
    for (auto& [key, entry] : _entries) release(entry);
    _entries.clear();
    // Taken out first: a purged object's destructor cancels its own schedule.
    std::map<Cacheable*, time_t> scheduled;
    scheduled.swap(_purgeSchedule);
    for (auto& [object, time] : scheduled) purgeObject(object);
    MainThreadQueue::getInstance().unschedule(kTimerKey);
}

void GlobalCache::release(CacheEntry& entry) {
    if (entry.kind == kOwned && entry.object) entry.destroy(entry.object);
    entry.object = nullptr;
}

void GlobalCache::purgeObject(Cacheable* object) {
    if (object->onCachePurge()) delete object;
}

void GlobalCache::store(const char* key, void* object, std::function<void(void*)> destroy, int kind,
                        int ttlSeconds) {
    time_t expiry = clock() + ttlSeconds;
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(key, CacheEntry{object, std::move(destroy), kind, expiry});
        return;
    }
    CacheEntry& entry = it->second;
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
}

void GlobalCache::pushRecent(Cacheable* object) {
    _recent.erase(std::remove(_recent.begin(), _recent.end(), object), _recent.end());
    _recent.push_back(object);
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
    std::vector<Cacheable*> due;
    for (auto it = _purgeSchedule.begin(); it != _purgeSchedule.end();) {
        if (it->second < now) {
            due.push_back(it->first);
            it = _purgeSchedule.erase(it);
        } else {
            ++it;
        }
    }
    for (Cacheable* object : due) purgeObject(object);
}
