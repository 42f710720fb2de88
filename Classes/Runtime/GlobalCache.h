#pragma once
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Cacheable.h"

template<class T> class InstanceSlot;

// Main-thread cache with three jobs: objects kept under string keys for a
// lifetime, the delayed purge of Cacheable panes and loaders, and the stage
// hand-over list. A "cache" timer purges every 30 seconds unless paused.
class GlobalCache {
public:
    static constexpr int kOwned = 1;
    static constexpr float kPurgeInterval = 30.f;
    static constexpr size_t kRecentLimit = 5;

    static GlobalCache* getInstance();
    // Releases every entry and scheduled purge; the timer stops.
    static void destroyInstance();
    // The cache when it exists (until its release has ended), else null;
    // never creates it.
    static GlobalCache* existingInstance();

    // Inserts or replaces. A replaced owned object is deleted unless it is the
    // same object; the entry keeps the kind it was first inserted with.
    template<class T> void setObject(const char* key, T* object, int kind, int ttlSeconds) {
        store(
            key, object, [](void* p) { delete static_cast<T*>(p); }, kind, ttlSeconds);
    }
    // The entry's object, expired or not, until a purge removes it.
    void* getObject(const char* key) const;
    template<class T> T* getObject(const char* key) const { return static_cast<T*>(getObject(key)); }
    void removeObject(const char* key);
    void touch(const char* key, int ttlSeconds);

    void purgeLater(Cacheable* object, int seconds);
    void cancelPurge(Cacheable* object);
    void pushRecent(Cacheable* object);

    // The hand-over list between stages; its items are never freed here.
    void clearPlayItems();
    void pushPlayItem(void* item);
    // Item `index`, or null beyond the list; `count` takes the list size.
    void* getPlayItem(size_t index, size_t* count = nullptr) const;

    void purge();

    // While set, the periodic purge does nothing.
    bool paused = false;

    // The wall clock in whole seconds; tests replace it.
    std::function<time_t()> clock = [] { return time(nullptr); };

private:
    friend class InstanceSlot<GlobalCache>;

    friend class Cacheable;

    struct CacheEntry {
        void* object = nullptr;
        std::function<void(void*)> destroy;
        int kind = 0;
        time_t expiry = 0;
    };

    GlobalCache();
    ~GlobalCache();

    void store(const char* key, void* object, std::function<void(void*)> destroy, int kind, int ttlSeconds);
    static void release(CacheEntry& entry);
    static void purgeObject(Cacheable* object);
    // Purges the objects taken out of the schedule, in order.
    void purgeDue();
    // Drops every reference to an object that is being destroyed.
    void forget(Cacheable* object);

    std::map<std::string, CacheEntry> _entries;
    std::map<Cacheable*, time_t> _purgeSchedule;
    std::deque<Cacheable*> _recent;
    std::deque<Cacheable*> _due;
    std::vector<void*> _playItems;
};
