#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

template<class T> class InstanceSlot;

class ChartSet;
class VtChart;

// The local song library: every known song folder as a ChartSet keyed by the
// hash of its path, and the visible list filtered by mode and search text and
// sorted by the sort-mode word. Reach it through ChartManager, which holds
// the library lock while it lives.
class ChartManagerImpl {
public:
    // Hands a task to the worker that scans; returns 0 when it was accepted.
    using ScanPoster = std::function<int(std::function<void()>)>;

    static ChartManagerImpl* getInstance();
    static void destroyInstance();
    static std::recursive_mutex& libraryMutex();
    // Replaces the poster of scan tasks (task queue 0 by default); null restores it.
    static void setScanPoster(ScanPoster poster);

    void addFolder(const std::string& path);
    const std::vector<std::string>& getFolders() const { return _folders; }
    // Queues a scan of every library folder; busy until it has run, then
    // notification 17 (code 1) is posted on the main thread.
    void scan(bool force);
    void scanFolder(const std::string& folder, bool besideFile);
    ChartSet* addSet(const std::string& path);
    ChartSet* reloadFolder(const std::string& path);
    // Unpacks a chart pack into a song folder and adds it: 0, or -2.
    int importPackage(const std::string& package, bool besideFile, bool keepPackage);
    ChartSet* addSetByName(const std::string& name);
    bool removeSet(ChartSet* set);
    bool removeSetByPath(const std::string& path);
    bool deleteChart(VtChart* chart);
    VtChart* createChart(ChartSet* set, VtChart* source, const std::string& fileName, uint32_t modeMask);

    ChartSet* getListItem(size_t index) const;
    size_t getListSize() const { return _list.size(); }
    size_t getSetCount() const { return _sets.size(); }
    ChartSet* findSet(const std::string& path) const;
    ChartSet* findSetBySid(uint32_t sid) const;
    VtChart* findChart(uint32_t sid, uint32_t cid);
    VtChart* findChartByHash(const std::string& hash);

    void updateList();
    void setSortMode(uint32_t mode);
    void setSearch(const std::string& text);
    const std::string& getSearch() const { return _search; }
    void setModeFilter(uint32_t mask);
    uint32_t getSortMode() const { return _sortMode; }
    void saveAll();
    bool isBusy() const { return _busy; }

    void setCollection(const std::string& name);
    void deleteCollection(const std::string& name);
    void addToCollection(const std::string& name, ChartSet* set);
    void removeFromCollection(const std::string& name, ChartSet* set);
    const std::string& getCollection() const { return _collection; }

private:
    friend class InstanceSlot<ChartManagerImpl>;
    ChartManagerImpl();
    ~ChartManagerImpl();

    void runScan();
    // Reads a known set again and stamps it with the current time.
    void rescanSet(ChartSet* set, bool force);
    // The walk of one library folder; seen collects the keys of the song folders met.
    void walkFolder(const std::string& folder, bool besideFile, std::set<uint64_t>* seen);
    // Drops the sets of the walked folders whose song folder is gone.
    void dropVanishedSets(const std::vector<std::string>& folders, const std::set<uint64_t>& seen);
    void insertSet(uint64_t key, ChartSet* set);
    std::string unpackPackage(const std::string& package, bool besideFile);

    std::string _collection;
    uint32_t _sortMode = 0x80000004u;
    std::string _search;
    uint32_t _modeFilter = 0;
    std::vector<ChartSet*> _list;
    std::map<uint64_t, ChartSet*> _sets;
    std::vector<std::string> _folders;
    std::atomic<bool> _busy{false};
    bool _dirty = true;
};

// Holds the library lock for its lifetime; the lock is recursive.
class ChartManager {
public:
    ChartManager();
    ~ChartManager();
    ChartManager(const ChartManager&) = delete;
    ChartManager& operator=(const ChartManager&) = delete;

    ChartManagerImpl* get() const { return _impl; }
    ChartManagerImpl* operator->() const { return _impl; }

private:
    ChartManagerImpl* _impl;
};
