/*
 * Keeps the song library. The constructor loads stored set records and drops bad ones. A queued
 * scan walks each library folder: it adds new song folders, reads changed ones again, unpacks
 * package files and drops vanished sets, then rebuilds the visible list and posts the
 * library-changed notification on the main thread. The recursive library mutex guards _sets and
 * _list; ChartManager holds it for its whole life, while the scan takes it only around map lookups
 * and changes. Setters and map changes only set _dirty, and updateList rebuilds the list when it
 * is set.
 */
#include "ChartManager.h"

#include "ChartSet.h"
#include "DBManager.h"
#include "GlobalConfigBase.h"
#include "FileSystemUtil.h"
#include "InstanceSlot.h"
#include "Logger.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ScanTime.h"
#include "ThreadingUtil.h"
#include "Util.h"
#include "VtChart.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Progress is logged once per this many song folders.
constexpr size_t kProgressEvery = 100;

// Empty until setScanPoster is called; scan then falls back to the general task queue.
ChartManagerImpl::ScanPoster scanPoster;

bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The newest modification time of the folder, its sub-folders and
// their chart files: a song folder changed since its set was scanned has a
// newer one than the set's time. Runs for every known song folder of every
// scan, so it reads the folder through one descriptor.
ScanTime newestChange(const std::string& folder) {
    // O_DIRECTORY makes open fail on anything but a folder, which then has a default time.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info;
    ScanTime newest = fstat(fd, &info) == 0 ? modificationTimeOf(info) : ScanTime{};
    // On success fdopendir owns the descriptor and closedir closes it; on failure it is closed by
    // hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return newest;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Skipping names starting with a dot also skips . and .., which would otherwise recurse
        // without end.
        if (name[0] == '.') continue;
        unsigned char type = entry->d_type;
        // Where the file system leaves the type unknown, fstatat without following links decides;
        // anything neither folder nor regular file is treated as a link and ignored.
        if (type == DT_UNKNOWN && fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
        // Sub-folder paths are built by plain concatenation, so folder must already end in a
        // separator; only chart files count, and their time is taken through any link (flags 0).
        if (type == DT_DIR)
            newest = std::max(newest, newestChange(folder + name + "/"));
        else if (type == DT_REG && FileSystemUtil::isChartFile(name) && fstatat(fd, name, &info, 0) == 0)
            newest = std::max(newest, modificationTimeOf(info));
    }
    closedir(dir);
    return newest;
}

// Orders sets by the sort-mode word; NaN tempos stay last in both directions.
bool lessBySortMode(uint32_t mode, const ChartSet* a, const ChartSet* b) {
    const vtproto::SongRecord& ra = a->record;
    const vtproto::SongRecord& rb = b->record;
    bool descending = (mode & 0x80000000u) != 0;
    // The switch matches the whole word: 2 and 3 choose tempo and length, with the high bit making
    // them descending; 4 is ascending time; every other word, including the default 0x80000004u,
    // is descending time.
    switch (mode) {
        case 2:
        case 0x80000002u: {
            bool nanA = std::isnan(ra.bpm()), nanB = std::isnan(rb.bpm());
            // a 120 and b NaN give true, a NaN and b 120 give false, two NaNs give false, so NaNs
            // also tie with each other.
            if (nanA || nanB) return !nanA && nanB;
            return descending ? ra.bpm() > rb.bpm() : ra.bpm() < rb.bpm();
        }
        case 3:
        case 0x80000003u: return descending ? ra.length() > rb.length() : ra.length() < rb.length();
        case 4: return ra.time() < rb.time();
        default: return ra.time() > rb.time();
    }
}

}  // namespace

std::recursive_mutex& ChartManagerImpl::libraryMutex() {
    // A function-local static is built on first call, so it is ready however early it is first
    // used.
    static std::recursive_mutex mutex;
    return mutex;
}

ChartManagerImpl* ChartManagerImpl::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    return InstanceSlot<ChartManagerImpl>::get();
}

void ChartManagerImpl::destroyInstance() {
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    InstanceSlot<ChartManagerImpl>::release();
}

void ChartManagerImpl::setScanPoster(ScanPoster poster) {
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    scanPoster = std::move(poster);
}

ChartManager::ChartManager() {
    // The lock is taken before the instance is fetched and released only in the destructor, so
    // another thread blocks until this ChartManager is gone; the same thread may nest them because
    // the mutex is recursive.
    ChartManagerImpl::libraryMutex().lock();
    _impl = ChartManagerImpl::getInstance();
}

ChartManager::~ChartManager() { ChartManagerImpl::libraryMutex().unlock(); }

ChartManagerImpl::ChartManagerImpl() {
    UnqDB* store = DBManager::getInstance()->getStore(DBManager::Song);
    if (!store) {
        Logger::getInstance()->log("CM", "Failed to load song db");
        return;
    }
    std::vector<uint64_t> bad;
    // Each stored record becomes a set keyed by the hash of its path.
    store->forEach([&](const char* data, int length) {
        auto* set = new ChartSet();
        set->loadRecordFrom(data, static_cast<size_t>(length));
        uint64_t key = Util::bkdrHash(set->record.path());
        // A record with a zero key or no folder on disk is logged and queued for removal; a second
        // record with a known key is discarded and the first kept.
        if (key != 0 && isFolder(set->record.path())) {
            if (!_sets.emplace(key, set).second) delete set;
        } else {
            Logger::getInstance()->log("CM", "Bad meta %s", set->record.path().c_str());
            delete set;
            bad.push_back(key);
        }
        return true;
    });
    // Bad records are removed after forEach has returned, not from inside its callback.
    for (uint64_t key : bad) store->remove(std::to_string(key));
}

ChartManagerImpl::~ChartManagerImpl() {
    for (auto& entry : _sets) delete entry.second;
}

void ChartManagerImpl::addFolder(const std::string& path) {
    if (std::find(_folders.begin(), _folders.end(), path) == _folders.end()) _folders.push_back(path);
}

void ChartManagerImpl::scan(bool force) {
    // Busy is set before the task is posted, so isBusy is true at once.
    _busy = true;
    auto task = [this] { runScan(); };
    int result = scanPoster ? scanPoster(task)
                            : ThreadingUtil::getInstance()->post([task](void*) { task(); }, nullptr,
                                                                 ThreadingUtil::kGeneralQueue);
    if (result != 0) {
        // Nothing will run: the screens waiting for the scan must hear of it.
        Logger::getInstance()->error("CM", "scan not queued %d", result);
        _busy = false;
        Notification::postNotificationInMain(kNotifyLibraryChanged, 1, nullptr);
    }
}

void ChartManagerImpl::runScan() {
    std::vector<std::string> folders;
    {
        std::lock_guard<std::recursive_mutex> lock(libraryMutex());
        // The folder list is copied under the lock, so addFolder during the walk does not disturb
        // it.
        folders = _folders;
    }
    std::set<uint64_t> seen;
    for (const std::string& folder : folders) walkFolder(folder, true, &seen);
    dropVanishedSets(folders, seen);
    {
        std::lock_guard<std::recursive_mutex> lock(libraryMutex());
        updateList();
    }
    // Busy is cleared before the notification, so listeners see the scan finished.
    _busy = false;
    Notification::postNotificationInMain(kNotifyLibraryChanged, 1, nullptr);
}

void ChartManagerImpl::scanFolder(const std::string& folder, bool besideFile) {
    // With no seen set, scanFolder only adds and reads sets; it never drops vanished ones.
    walkFolder(folder, besideFile, nullptr);
}

void ChartManagerImpl::walkFolder(const std::string& folder, bool besideFile, std::set<uint64_t>* seen) {
    Logger::getInstance()->log("CM", "scan folder %s", folder.c_str());
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An unreadable folder returns before batch mode is turned on; past this point every path
    // reaches the setBatch(false) calls below.
    if (ec) return;
    DBManager* db = DBManager::getInstance();
    db->setBatch(DBManager::Song, true);
    db->setBatch(DBManager::Chart, true);
    std::string base = Util::normalizePath(folder, true);
    size_t songFolders = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::string path = base + name;
        if (it->is_symlink(ec)) continue;
        if (it->is_regular_file(ec)) {
            Logger::getInstance()->log("CM", "single file %s", path.c_str());
            if (!FileSystemUtil::isPackageFile(path)) {
                Logger::getInstance()->log("CM", "not zip file");
                continue;
            }
            std::string unpacked = unpackPackage(path, besideFile);
            if (unpacked.empty()) continue;
            fs::remove(path, ec);
            // Unpacked files may keep old times: a known set is read again in full.
            ChartSet* set = reloadFolder(unpacked);
            // The unpacked set's key joins seen so dropVanishedSets keeps it.
            if (seen && set) seen->insert(Util::bkdrHash(set->record.path()));
            continue;
        } else if (!it->is_directory(ec)) {
            continue;
        }
        path = Util::normalizePath(path, true);
        if (seen) seen->insert(Util::bkdrHash(path));
        // A library of thousands of songs takes minutes: the log shows how far it is.
        if (++songFolders % kProgressEvery == 0)
            Logger::getInstance()->log("CM", "scan folder %s: %zu song folders so far", folder.c_str(), songFolders);
        // The folder is timed outside the lock; the known set is looked up,
        // compared and read again under it, so the main thread cannot remove
        // it in between.
        ScanTime changed = newestChange(path);
        bool known = false;
        {
            std::lock_guard<std::recursive_mutex> lock(libraryMutex());
            auto found = _sets.find(Util::bkdrHash(path));
            known = found != _sets.end();
            if (known && changedSinceScan(changed, found->second->record))
                rescanSet(found->second, false);  // charts older than the set's last scan come from the store
        }
        // addSet takes the lock itself and reads the folder outside it.
        if (!known) addSet(path);
    }
    db->setBatch(DBManager::Song, false);
    db->setBatch(DBManager::Chart, false);
    Logger::getInstance()->log("CM", "scan folder %s done: %zu song folders", folder.c_str(), songFolders);
}

void ChartManagerImpl::rescanSet(ChartSet* set, bool force) {
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    // Stamped before the files are read: one changed during the read is newer.
    ScanTime started = scanStartTime();
    // The set is emptied and scanned again; force passes straight to its scan.
    set->clear();
    set->scan(force);
    setScanTime(set->record, started);
    set->markDirty();
    set->save();
    _dirty = true;
}

void ChartManagerImpl::dropVanishedSets(const std::vector<std::string>& folders, const std::set<uint64_t>& seen) {
    std::set<std::string> walked;
    // Folders are normalised as in walkFolder before being compared with each record's parent
    // folder.
    for (const std::string& folder : folders) walked.insert(Util::normalizePath(folder, true));
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    UnqDB* store = DBManager::getInstance()->getStore(DBManager::Song);
    for (auto it = _sets.begin(); it != _sets.end();) {
        const std::string& path = it->second->record.path();
        bool inWalkedFolder = walked.count(FileSystemUtil::getParentDirectory(path)) != 0;
        // A set is dropped only when all three hold: the walk did not meet it, its parent is a
        // walked folder, and its folder is gone.
        if (seen.count(it->first) != 0 || !inWalkedFolder || isFolder(path)) {
            ++it;
            continue;
        }
        Logger::getInstance()->log("CM", "Bad meta %s", path.c_str());
        // The pointer leaves _list before it is deleted, so the list never holds a freed set.
        _list.erase(std::remove(_list.begin(), _list.end(), it->second), _list.end());
        delete it->second;
        if (store) store->remove(std::to_string(it->first));
        it = _sets.erase(it);
        _dirty = true;
    }
}

void ChartManagerImpl::insertSet(uint64_t key, ChartSet* set) {
    // Callers check first that the key is absent; operator[] would replace an entry without
    // deleting it.
    _sets[key] = set;
    set->markDirty();
    set->save();
    _dirty = true;
}

ChartSet* ChartManagerImpl::addSet(const std::string& path) {
    uint64_t key = Util::bkdrHash(path);
    {
        std::lock_guard<std::recursive_mutex> lock(libraryMutex());
        auto found = _sets.find(key);
        // A known folder returns its existing set without reading the disk.
        if (found != _sets.end()) return found->second;
    }
    // The new folder is read outside the lock; only the map change takes it.
    auto* set = new ChartSet();
    set->record.set_path(path);
    setScanTime(set->record, scanStartTime());
    set->record.set_unseen(true);
    set->scan(true);
    // A folder with no charts still becomes a set, titled after the folder with artist "Unknown".
    if (set->count() == 0) {
        set->record.set_title(FileSystemUtil::getLastComponent(path));
        set->record.set_artist("Unknown");
    }
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    // Another thread may have added the folder during the unlocked read; the later set is deleted
    // and the stored one returned.
    auto found = _sets.find(key);
    if (found != _sets.end()) {
        delete set;
        return found->second;
    }
    insertSet(key, set);
    return set;
}

ChartSet* ChartManagerImpl::reloadFolder(const std::string& path) {
    std::string folder = Util::normalizePath(path, true);
    // The lock is held across addSet, which takes it again on this thread, so a new folder is read
    // while locked.
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    auto found = _sets.find(Util::bkdrHash(folder));
    if (found == _sets.end()) return addSet(folder);
    rescanSet(found->second, true);
    return found->second;
}

std::string ChartManagerImpl::unpackPackage(const std::string& package, bool besideFile) {
    // besideFile unpacks next to the package, otherwise into the configured song folder.
    std::string root = besideFile ? FileSystemUtil::getParentDirectory(package)
                                  : GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder);
    int result = FileSystemUtil::importArchive(package, root, true, true);
    if (result != 0) {
        Logger::getInstance()->log("CM", "unzip fail %d", result);
        return "";
    }
    // The folder is the package's file name without extension, appended to the root.
    return root + FileSystemUtil::getBaseName(FileSystemUtil::getFileName(package));
}

int ChartManagerImpl::importPackage(const std::string& package, bool besideFile, bool keepPackage) {
    // Both a non-package path and a failed unpack give -2, and the package is then kept.
    if (!FileSystemUtil::isPackageFile(package)) return -2;
    std::string folder = unpackPackage(package, besideFile);
    if (folder.empty()) return -2;
    if (!keepPackage) {
        std::error_code ec;
        fs::remove(package, ec);
    }
    // A folder imported before is read again in full: its files were replaced.
    reloadFolder(folder);
    Notification::postNotificationInMain(kNotifyLibraryChanged, 1, nullptr);
    return 0;
}

ChartSet* ChartManagerImpl::addSetByName(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string path = Util::normalizePath(GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder) + name, true);
    return isFolder(path) ? addSet(path) : nullptr;
}

bool ChartManagerImpl::removeSet(ChartSet* set) { return set && removeSetByPath(set->record.path()); }

bool ChartManagerImpl::removeSetByPath(const std::string& folder) {
    std::string path = folder;  // the text may belong to the set deleted below
    std::lock_guard<std::recursive_mutex> lock(libraryMutex());
    auto found = _sets.find(Util::bkdrHash(path));
    if (found == _sets.end()) return false;
    ChartSet* set = found->second;
    set->deleteSet();
    _sets.erase(found);
    // Removed from _list before the delete, so the visible list holds no freed pointer.
    _list.erase(std::remove(_list.begin(), _list.end(), set), _list.end());
    delete set;
    // The set's destructor may store its record once more.
    if (UnqDB* store = DBManager::getInstance()->getStore(DBManager::Song)) store->remove(recordKeyOf(path));
    _dirty = true;
    updateList();
    Notification::postNotificationInMain(kNotifyLibraryChanged, 1, nullptr);
    return true;
}

bool ChartManagerImpl::deleteChart(VtChart* chart) {
    // True only when the chart has a set and its deleteChart returns 0.
    return chart && chart->set && chart->set->deleteChart(chart) == 0;
}

VtChart* ChartManagerImpl::createChart(ChartSet* set, VtChart* source, const std::string& fileName, uint32_t modeMask) {
    // Only a set still present in the library may receive a new chart.
    if (!set || _sets.count(Util::bkdrHash(set->record.path())) == 0) return nullptr;
    return set->createChart(source, fileName, modeMask);
}

ChartSet* ChartManagerImpl::getListItem(size_t index) const { return index < _list.size() ? _list[index] : nullptr; }

ChartSet* ChartManagerImpl::findSet(const std::string& path) const {
    auto found = _sets.find(Util::bkdrHash(Util::normalizePath(path, true)));
    return found == _sets.end() ? nullptr : found->second;
}

ChartSet* ChartManagerImpl::findSetBySid(uint32_t sid) const {
    for (const auto& entry : _sets) {
        if (entry.second->record.sid() == sid) return entry.second;
    }
    return nullptr;
}

VtChart* ChartManagerImpl::findChart(uint32_t sid, uint32_t cid) {
    ChartSet* set = findSetBySid(sid);
    if (!set) return nullptr;
    // scan(false) runs before the lookup, and an empty set returns nullptr without looking.
    set->scan(false);
    return set->count() > 0 ? set->findChartByCid(cid) : nullptr;
}

VtChart* ChartManagerImpl::findChartByHash(const std::string& hash) {
    for (auto& entry : _sets) {
        // Each set is scanned in turn until a chart with the hash turns up, so a miss scans every
        // set.
        entry.second->scan(false);
        for (VtChart* chart : entry.second->getCharts()) {
            if (chart->record.hash() == hash) return chart;
        }
    }
    return nullptr;
}

void ChartManagerImpl::updateList() {
    // A clean list is left as it is; only a dirty one is rebuilt.
    if (!_dirty) return;
    _list.clear();
    for (const auto& entry : _sets) {
        ChartSet* set = entry.second;
        // A filter of 0 admits every set; otherwise a set needs at least one mode bit in common
        // with it.
        if (_modeFilter != 0 && (set->record.mode() & _modeFilter) == 0) continue;
        if (!_search.empty() && !set->matches(_search)) continue;
        _list.push_back(set);
    }
    uint32_t mode = _sortMode;
    std::sort(_list.begin(), _list.end(),
              [mode](const ChartSet* a, const ChartSet* b) { return lessBySortMode(mode, a, b); });
    _dirty = false;
}

void ChartManagerImpl::setSortMode(uint32_t mode) {
    _sortMode = mode;
    _dirty = true;
}

void ChartManagerImpl::setSearch(const std::string& text) {
    _search = text;
    _dirty = true;
}

void ChartManagerImpl::setModeFilter(uint32_t mask) {
    _modeFilter = mask;
    _dirty = true;
}

void ChartManagerImpl::saveAll() {
    for (auto& entry : _sets) entry.second->saveAll();
}
