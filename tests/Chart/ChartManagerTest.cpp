/*
 * Drives the shared ChartManagerImpl through short-lived ChartManager handles. It scans library
 * folders into ChartSets and stores each song's record in DBManager under the hash of its folder
 * path. After a restart it rebuilds sets from those records and rereads only files whose
 * modification time has moved past the stored scan time. The tests also cover sorting, filtering
 * and search of the list, collections, package unpacking, removal and lookups. The fixture
 * rebuilds the singleton for each test and runs scans inline. It records every code of
 * notification 17, which tests read only after pump() has run the main-thread queue.
 * CountingReaders counts the chart files actually read (vcLoads, multiLoads).
 */
#include "ArchiveUtil.h"
#include "ChartManager.h"
#include "ChartSet.h"
#include "ChartTestSupport.h"
#include "DBManager.h"
#include "Logger.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "TestEnvironment.h"
#include "ThreadingUtil.h"
#include "Util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace charttest;
namespace fs = std::filesystem;

namespace {

// Each test starts from a destroyed singleton and an emptied main-thread queue, so no sets,
// folders or posts carry over.
class ChartManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChartManagerImpl::destroyInstance();
        // The poster runs each scan task at once on the calling thread and reports 0, so
        // scan(false) has finished when it returns. Tests that need the real task queue set the
        // poster to nullptr, and a nonzero result stands for a refused post.
        ChartManagerImpl::setScanPoster([](std::function<void()> task) {
            task();
            return 0;
        });
        MainThreadQueue::getInstance().clear();
        // Returning false keeps the observer registered. Tests compare the recorded codes after
        // pump(), as a scan or removal ends with code 1.
        Notification::getInstance()->addObserver(this, 17, [this](int code, void*) {
            changes.push_back(code);
            return false;
        });
    }

    void TearDown() override {
        // The observer is removed before the singleton is destroyed, and the poster is reset so a
        // test that replaced it leaves nothing behind.
        Notification::getInstance()->removeObservers(this);
        ChartManagerImpl::setScanPoster(nullptr);
        ChartManagerImpl::destroyInstance();
    }

    // Runs the posts made for the main thread.
    void pump() { MainThreadQueue::getInstance().pump(0.0f); }

    // The folder is added before scanning, since scan only walks the folders already listed.
    void scan(const std::string& folder) {
        ChartManager cm;
        cm->addFolder(folder);
        cm->scan(false);
    }

    // Destroying the singleton makes the next handle build a new one from the stored records, so
    // restored sets exist but report isScanned() as false until scanned.
    static void restart() { ChartManagerImpl::destroyInstance(); }

    static ChartSet* find(const std::string& path) {
        ChartManager cm;
        return cm->findSet(path);
    }

    // The folder must end in a slash, because chart names are appended directly (folder +
    // "c0.vc"). Chart i gets version "V<i>".
    static void makeSong(const std::string& folder, const std::string& title, int charts) {
        fs::create_directories(folder);
        for (int i = 0; i < charts; ++i)
            writeFile(folder + "c" + std::to_string(i) + ".vc", keyChart(title, "V" + std::to_string(i), 3 + i));
    }

    CountingReaders readers;
    std::vector<int> changes;
};

// Song records are keyed by the decimal bkdrHash of the folder path, trailing slash included.
bool songStored(const std::string& path) {
    vtproto::SongRecord record;
    return DBManager::getInstance()->get(DBManager::Song, std::to_string(Util::bkdrHash(path)), record);
}

}  // namespace

// B holds 2 key charts plus multi.sm, whose content "2" makes 2 sub-charts, for a count of 4. That
// is 3 key-chart reads in all. The empty folder C still becomes a set, titled by its name and with
// artist "Unknown", while readme.txt at the top level adds nothing.
TEST_F(ChartManagerTest, ColdScanAddsEverySongFolder) {
    std::string lib = testenv::freshFolder("cold");
    makeSong(lib + "A/", "Song A", 1);
    makeSong(lib + "B/", "Song B", 2);
    writeFile(lib + "B/multi.sm", "2");
    fs::create_directories(lib + "C/");
    writeFile(lib + "readme.txt", "not a song");
    scan(lib);
    EXPECT_EQ(vcLoads, 3);
    EXPECT_EQ(multiLoads, 1);
    ChartManager cm;
    EXPECT_FALSE(cm->isBusy());
    ChartSet* a = cm->findSet(lib + "A/");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->record.title(), "Song A");
    EXPECT_TRUE(a->record.unseen());
    EXPECT_EQ(cm->findSet(lib + "B/")->count(), 4u);
    // The set is found here under the path without a trailing slash.
    ChartSet* c = cm->findSet(lib + "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->record.title(), "C");
    EXPECT_EQ(c->record.artist(), "Unknown");
    EXPECT_TRUE(songStored(lib + "A/"));
    pump();
    EXPECT_EQ(changes, std::vector<int>{1});
}

// After a restart an unchanged library reads no chart at all. Later, A's changed chart and D's new
// one make 2 reads, and the vanished folder C loses both its set and its stored record.
TEST_F(ChartManagerTest, WarmScanRestoresAndPicksUpChanges) {
    std::string lib = testenv::freshFolder("warm");
    makeSong(lib + "A/", "Song A", 1);
    makeSong(lib + "B/", "Song B", 2);
    makeSong(lib + "C/", "Song C", 1);
    scan(lib);
    EXPECT_EQ(vcLoads, 4);

    restart();
    ASSERT_NE(find(lib + "B/"), nullptr);
    EXPECT_FALSE(find(lib + "B/")->isScanned());
    vcLoads = 0;
    scan(lib);
    EXPECT_EQ(vcLoads, 0);

    // One chart changed, one folder new, one folder gone.
    writeFile(lib + "A/c0.vc", keyChart("Song A2", "Remade", 5));
    // The modification time is set 30 s ahead so it differs from the stored scan time even if the
    // write falls in the same second as the scan.
    fs::last_write_time(lib + "A/c0.vc", fs::file_time_type::clock::now() + std::chrono::seconds(30));
    makeSong(lib + "D/", "Song D", 1);
    fs::remove_all(lib + "C/");
    restart();
    vcLoads = 0;
    scan(lib);
    EXPECT_EQ(vcLoads, 2);
    EXPECT_EQ(find(lib + "C/"), nullptr);
    EXPECT_FALSE(songStored(lib + "C/"));
    ASSERT_NE(find(lib + "D/"), nullptr);
    ChartSet* a = find(lib + "A/");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 1u);
    EXPECT_EQ(a->getCharts().front()->record.version(), "Remade");
}

// The scan stores seconds and nanoseconds. The chart is stamped halfway between the scan's
// nanoseconds and the end of that second: with time_ns 400000000 the file gets 700000000. It must
// be reread, so the comparison has to look at nanoseconds as well as seconds.
TEST_F(ChartManagerTest, ChangeWithinTheSecondOfTheScanIsPickedUp) {
    std::string lib = testenv::freshFolder("same-second");
    makeSong(lib + "A/", "Song A", 1);
    scan(lib);
    const vtproto::SongRecord& scanned = find(lib + "A/")->record;
    // Guards that some time is left in the scanned second to stamp the file later.
    ASSERT_LT(scanned.time_ns(), 999999999u);
    writeFile(lib + "A/c0.vc", keyChart("Song A2", "Remade", 5));
    // Stamped later in the very second of the scan.
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = scanned.time();
    times[0].tv_nsec = times[1].tv_nsec = scanned.time_ns() + (1000000000 - scanned.time_ns()) / 2;
    ASSERT_EQ(utimensat(AT_FDCWD, (lib + "A/c0.vc").c_str(), times, 0), 0);
    restart();
    vcLoads = 0;
    scan(lib);
    EXPECT_EQ(vcLoads, 1);
    ASSERT_EQ(find(lib + "A/")->count(), 1u);
    EXPECT_EQ(find(lib + "A/")->getCharts().front()->record.version(), "Remade");
}

TEST_F(ChartManagerTest, LongScanLogsItsProgress) {
    // Keeping the log history lets logHas search the lines the scan wrote.
    Logger::getInstance()->setKeepHistory();
    std::string lib = testenv::freshFolder("progress");
    for (int i = 0; i < 100; ++i) fs::create_directories(lib + "song" + std::to_string(i));
    scan(lib);
    EXPECT_TRUE(logHas(lib + ": 100 song folders so far"));
    EXPECT_TRUE(logHas(lib + " done: 100 song folders"));
}

TEST_F(ChartManagerTest, RestartDropsSetsWhoseFolderIsGone) {
    std::string lib = testenv::freshFolder("gone");
    makeSong(lib + "A/", "Song A", 1);
    scan(lib);
    fs::remove_all(lib + "A/");
    restart();
    EXPECT_EQ(find(lib + "A/"), nullptr);
    EXPECT_FALSE(songStored(lib + "A/"));
}

TEST_F(ChartManagerTest, RefusedScanDoesNotStayBusy) {
    // A poster returning -5 refuses the task. The scan must still clear its busy state and send
    // code 1 once the main queue runs.
    ChartManagerImpl::setScanPoster([](std::function<void()>) { return -5; });
    {
        ChartManager cm;
        cm->scan(false);
        EXPECT_FALSE(cm->isBusy());
    }
    pump();
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(ChartManagerTest, ScanOnTheTaskQueue) {
    // With no poster the scan goes to the real task queue. The loop below pumps until code 1
    // arrives or 10 s pass, and meanwhile calls findSet and updateList from this thread.
    ChartManagerImpl::setScanPoster(nullptr);
    std::string lib = testenv::freshFolder("queued");
    makeSong(lib + "A/", "Song A", 1);
    {
        ChartManager cm;
        cm->addFolder(lib);
        cm->scan(false);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pump();
        if (!changes.empty()) break;
        // While the worker scans, the main thread may use the library under its lock.
        ChartManager cm;
        cm->findSet(lib + "A/");
        cm->updateList();
    }
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_NE(find(lib + "A/"), nullptr);
}

TEST_F(ChartManagerTest, SetsRemovedDuringAQueuedScanAreNotUsed) {
    std::string lib = testenv::freshFolder("remove-while-scanning");
    const int songs = 30;
    for (int i = 0; i < songs; ++i) makeSong(lib + "S" + std::to_string(i) + "/", "Song", 1);
    // The inline scan records all 30 sets first. The queued scan below may then be reading sets
    // that the loop removes.
    scan(lib);
    // Every known set has changed, so the queued scan reads each one again.
    for (int i = 0; i < songs; ++i)
        fs::last_write_time(lib + "S" + std::to_string(i) + "/c0.vc",
                            fs::file_time_type::clock::now() + std::chrono::seconds(30));
    changes.clear();
    ChartManagerImpl::setScanPoster(nullptr);
    {
        ChartManager cm;
        cm->scan(false);
    }
    for (int i = 0; i < songs; ++i) {
        ChartManager cm;
        cm->removeSetByPath(lib + "S" + std::to_string(i) + "/");
    }
    // Tasks of one queue run in order: once this one has run, the scan is over.
    std::atomic<bool> drained{false};
    // The no-op task is posted after the scan on the same queue. Its flag turning true is the
    // test's only sign that the scan task has finished.
    ASSERT_EQ(ThreadingUtil::getInstance()->post([&drained](void*) { drained = true; }, nullptr, 0), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!drained && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(drained);
    ChartManager cm;
    EXPECT_FALSE(cm->isBusy());
}

TEST_F(ChartManagerTest, ListSortsFiltersAndSearches) {
    std::string lib = testenv::freshFolder("sorting");
    struct Song {
        const char* name;
        float bpm;
        uint32_t length, time, mode;
    };
    // X has a NaN bpm, and each song ranks differently by bpm, length and time, so every sort key
    // gives a distinct order.
    const Song songs[] = {{"X", NAN, 300, 100, 0x40}, {"Y", 120.0f, 100, 300, 0x41}, {"Z", 90.0f, 200, 200, 0x80}};
    ChartManager cm;
    for (const Song& s : songs) {
        fs::create_directories(lib + s.name);
        ChartSet* set = cm->addSet(lib + s.name + "/");
        set->record.set_title(std::string("SortCase ") + s.name);
        set->record.set_bpm(s.bpm);
        set->record.set_length(s.length);
        set->record.set_time(s.time);
        set->record.set_mode(s.mode);
    }
    cm->setSearch("sortcase");
    auto order = [&](uint32_t word) {
        cm->setSortMode(word);
        cm->updateList();
        std::string names;
        for (size_t i = 0; i < cm->getListSize(); ++i) names += cm->getListItem(i)->record.title().back();
        return names;
    };
    // The data shows key 2 sorting by bpm, 3 by length and 4 by time. The 0x80000000 bit reverses
    // the order, but a NaN bpm stays last either way (ZYX vs YZX). An index past the end gives
    // nullptr.
    EXPECT_EQ(order(2), "ZYX");
    EXPECT_EQ(order(0x80000002u), "YZX");
    EXPECT_EQ(order(3), "YZX");
    EXPECT_EQ(order(0x80000003u), "XZY");
    EXPECT_EQ(order(4), "XZY");
    for (uint32_t word : {0x80000004u, 1u, 0x80000001u, 7u}) EXPECT_EQ(order(word), "YZX") << word;
    EXPECT_EQ(cm->getListItem(cm->getListSize()), nullptr);

    // Filter 0x40 keeps X (0x40) and Y (0x41) and drops Z (0x80). The search matches "SortCase"
    // without regard to case, and the extra word "z" leaves only Z.
    cm->setModeFilter(0x40);
    EXPECT_EQ(order(4), "XY");
    cm->setModeFilter(0);
    cm->setSearch("sortcase z");
    EXPECT_EQ(order(4), "Z");
}

TEST_F(ChartManagerTest, FoldersAreListedOnce) {
    ChartManager cm;
    // An exact repeat is dropped, but "beatmap" without the slash counts as a separate folder,
    // giving 2.
    cm->addFolder("beatmap/");
    cm->addFolder("beatmap/");
    cm->addFolder("beatmap");
    EXPECT_EQ(cm->getFolders().size(), 2u);
}

TEST_F(ChartManagerTest, CollectionsCompareWholeEntries) {
    std::string lib = testenv::freshFolder("collections");
    ChartManager cm;
    std::vector<ChartSet*> sets;
    for (const char* name : {"A", "B", "C"}) {
        fs::create_directories(lib + name);
        sets.push_back(cm->addSet(lib + name + "/"));
    }
    // A collection is stored as the comma-joined hash keys of its sets, under the hash of the
    // collection's name.
    auto key = [](ChartSet* s) { return std::to_string(Util::bkdrHash(s->record.path())); };
    UnqDB* store = DBManager::getInstance()->getStore(DBManager::Collection);
    std::string name = "favourites";
    std::string storeKey = std::to_string(Util::bkdrHash(name));
    for (ChartSet* s : sets) cm->addToCollection(name, s);
    // Adding B again leaves one entry per set, and removing B rejoins the others without an empty
    // slot.
    cm->addToCollection(name, sets[1]);
    EXPECT_EQ(store->fetch(storeKey), key(sets[0]) + "," + key(sets[1]) + "," + key(sets[2]));
    cm->removeFromCollection(name, sets[1]);
    EXPECT_EQ(store->fetch(storeKey), key(sets[0]) + "," + key(sets[2]));
    cm->removeFromCollection(name, sets[0]);
    cm->removeFromCollection(name, sets[2]);
    EXPECT_TRUE(store->fetch(storeKey).empty());

    // An entry that merely contains a set's key is another set.
    std::string lookalike = "9" + key(sets[0]) + "9";
    // The stored value is replaced by hand with a key that embeds A's key. Removal must match
    // whole entries, so it is left alone and A is appended after it.
    store->store(storeKey, lookalike.data(), lookalike.size());
    cm->removeFromCollection(name, sets[0]);
    EXPECT_EQ(store->fetch(storeKey), lookalike);
    cm->addToCollection(name, sets[0]);
    EXPECT_EQ(store->fetch(storeKey), lookalike + "," + key(sets[0]));
    cm->deleteCollection(name);
    EXPECT_TRUE(store->fetch(storeKey).empty());
}

TEST_F(ChartManagerTest, PackagesAreUnpackedIntoSongFolders) {
    std::string source = testenv::freshFolder("pack-source");
    makeSong(source + "Song/", "Packed", 1);
    std::string lib = testenv::freshFolder("packs");
    // An .osz inside the library is unpacked by the scan into Song/ and then deleted. The .vcz
    // stays outside the library for importPackage.
    ASSERT_EQ(ArchiveUtil::zipFolder(source + "Song/", lib + "Song.osz", false), 0);
    ASSERT_EQ(ArchiveUtil::zipFolder(source + "Song/", source + "Import.vcz", false), 0);
    writeFile(lib + "Broken.zip", "PK but not really a zip");

    scan(lib);
    ChartSet* scanned = find(lib + "Song/");
    ASSERT_NE(scanned, nullptr);
    EXPECT_EQ(scanned->record.title(), "Packed");
    EXPECT_TRUE(scanned->record.unseen());
    EXPECT_FALSE(fs::exists(lib + "Song.osz"));
    EXPECT_TRUE(fs::exists(lib + "Broken.zip"));

    ChartManager cm;
    // A good package unpacks beside itself (Import.vcz becomes Import/) and yields a set. A
    // corrupt zip or a plain chart file returns -2.
    EXPECT_EQ(cm->importPackage(source + "Import.vcz", true, false), 0);
    EXPECT_NE(cm->findSet(source + "Import/"), nullptr);
    EXPECT_EQ(cm->importPackage(lib + "Broken.zip", true, false), -2);
    EXPECT_EQ(cm->importPackage(source + "Song/c0.vc", true, false), -2);
}

TEST_F(ChartManagerTest, RemovingASetDeletesItsFolder) {
    std::string lib = testenv::freshFolder("remove");
    makeSong(lib + "A/", "Song A", 1);
    scan(lib);
    pump();
    changes.clear();
    ChartManager cm;
    // An unknown path is refused. Removing a real set deletes its folder, its set and its stored
    // record, and sends one code 1.
    EXPECT_FALSE(cm->removeSetByPath(lib + "nothing/"));
    EXPECT_TRUE(cm->removeSet(cm->findSet(lib + "A/")));
    EXPECT_FALSE(fs::exists(lib + "A/"));
    EXPECT_EQ(cm->findSet(lib + "A/"), nullptr);
    EXPECT_FALSE(songStored(lib + "A/"));
    pump();
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(ChartManagerTest, LookupsByIdAndHash) {
    std::string lib = testenv::freshFolder("lookups");
    makeSong(lib + "A/", "Song A", 2);
    scan(lib);
    restart();
    ChartManager cm;
    ChartSet* set = cm->findSet(lib + "A/");
    ASSERT_NE(set, nullptr);
    // The restored set is rescanned after its sid is set. findChart needs both sid and cid to
    // match, and findChartByHash uses the chart record's hash.
    set->record.set_sid(4242);
    set->scan(false);
    VtChart* chart = set->getCharts().back();
    chart->record.set_cid(99);
    std::string hash = chart->record.hash();
    EXPECT_EQ(cm->findChart(4242, 99), chart);
    EXPECT_EQ(cm->findChart(4243, 99), nullptr);
    EXPECT_EQ(cm->findChartByHash(hash), chart);
    EXPECT_EQ(cm->findChartByHash("nothing"), nullptr);
}
