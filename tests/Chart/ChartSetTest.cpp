/*
 * Exercises one ChartSet: listing chart files under a folder, scanning them into charts, and
 * storing each chart's record in DBManager under the hash of its file path. A file holding several
 * charts gets a header record counting its sub-charts, plus one record per sub-chart under the key
 * suffixed "_<index>". A later unforced scan restores charts from these records and rereads only
 * files modified after the set's stored time. The tests also cover folding chart values into the
 * song record, metadata access, deleting charts or the whole set, creating charts and selection.
 * CountingReaders counts the files actually read.
 */
#include "ChartSet.h"
#include "ChartTestSupport.h"
#include "ChartVCEdit.h"
#include "DBManager.h"
#include "GlobalConfigBase.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace charttest;
namespace fs = std::filesystem;

namespace {

// Checks the Chart store only, where keyOf keys, with or without a "_<index>" suffix, are looked
// up.
bool stored(const std::string& key) {
    vtproto::ChartRecord record;
    return DBManager::getInstance()->get(DBManager::Chart, key, record);
}

std::string keyOf(const std::string& path) { return std::to_string(Util::bkdrHash(path)); }

class ChartSetTest : public ::testing::Test {
protected:
    // A song folder with two key charts and one file of three charts.
    std::string makeSong(const std::string& name) {
        // The three files give 2 key charts plus 3 sub-charts from multi.sm, 5 charts in all.
        std::string folder = testenv::freshFolder(name);
        writeFile(folder + "easy.vc", keyChart("Song", "Easy", 2));
        writeFile(folder + "hard.vc", keyChart("Song", "Hard", 40));
        writeFile(folder + "multi.sm", "3");
        return folder;
    }

    // The path and the current time are set before scanning. Later scans compare file modification
    // times against this stored time to decide what to reread.
    static void scanned(ChartSet& set, const std::string& folder, bool force) {
        set.record.set_path(folder);
        set.record.set_time(static_cast<uint32_t>(std::time(nullptr)));
        set.scan(force);
    }

    CountingReaders readers;
};

}  // namespace

// Listing recurses into a/b and matches ".OSU" regardless of case. It skips the .txt file, the
// hidden .hidden.osu and anything inside the hidden .git folder, so exactly one path is returned.
TEST_F(ChartSetTest, ListsChartFilesOfEveryDepth) {
    std::string folder = testenv::freshFolder("listing");
    fs::create_directories(folder + "a/b");
    writeFile(folder + "a/b/x.OSU", "");
    writeFile(folder + "notes.txt", "");
    writeFile(folder + ".hidden.osu", "");
    fs::create_directories(folder + ".git");
    writeFile(folder + ".git/y.vc", "");
    std::vector<std::string> files;
    ChartSet::listChartFiles(folder, files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], folder + "a/b/x.OSU");
}

TEST_F(ChartSetTest, ScanReadsChartsAndStoresTheirRecords) {
    std::string folder = makeSong("scan");
    ChartSet set;
    scanned(set, folder, true);
    EXPECT_TRUE(set.isScanned());
    EXPECT_EQ(set.count(), 5u);
    EXPECT_EQ(vcLoads, 2);
    EXPECT_EQ(multiLoads, 1);
    EXPECT_EQ(set.record.title(), "Song");
    EXPECT_EQ(set.record.artist(), "Someone");
    EXPECT_EQ(set.record.bgimage(), folder + "bg.jpg");
    // The song takes its title, artist and background path from the charts read. Mode 0x60 is the
    // value these two key charts and the multi file produce.
    EXPECT_EQ(set.record.mode(), 0x60u);
    // Sorted by difficulty: the two-note chart first.
    EXPECT_EQ(set.getCharts().front()->record.version(), "Easy");

    std::string multi = keyOf(folder + "multi.sm");
    vtproto::ChartRecord header;
    // The header record for multi.sm counts 3 sub-charts, and each one is stored under keys _0 to
    // _2.
    ASSERT_TRUE(DBManager::getInstance()->get(DBManager::Chart, multi, header));
    EXPECT_EQ(header.subcount(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(stored(multi + "_" + std::to_string(i))) << i;
    EXPECT_TRUE(stored(keyOf(folder + "easy.vc")));
}

TEST_F(ChartSetTest, StoredRecordsSpareTheFiles) {
    std::string folder = makeSong("restore");
    {
        ChartSet first;
        scanned(first, folder, true);
    }
    vcLoads = 0;
    multiLoads = 0;
    // With unchanged files an unforced scan restores all 5 charts from the stored records without
    // reading a file. Exactly one restored chart has version "v1". A forced scan reads every file
    // again.
    ChartSet again;
    scanned(again, folder, false);
    EXPECT_EQ(again.count(), 5u);
    EXPECT_EQ(vcLoads, 0);
    EXPECT_EQ(multiLoads, 0);
    auto versions = std::count_if(again.getCharts().begin(), again.getCharts().end(),
                                  [](VtChart* c) { return c->record.version() == "v1"; });
    EXPECT_EQ(versions, 1);

    ChartSet forced;
    scanned(forced, folder, true);
    EXPECT_EQ(vcLoads, 2);
    EXPECT_EQ(multiLoads, 1);
}

TEST_F(ChartSetTest, ChangedFilesAreReadAgain) {
    std::string folder = makeSong("changed");
    {
        ChartSet first;
        scanned(first, folder, true);
    }
    writeFile(folder + "easy.vc", keyChart("Song", "Easier", 2));
    // Only easy.vc moves 30 s ahead of the stored scan time, so exactly one file is reread.
    fs::last_write_time(folder + "easy.vc", fs::file_time_type::clock::now() + std::chrono::seconds(30));
    vcLoads = 0;
    ChartSet again;
    scanned(again, folder, false);
    EXPECT_EQ(vcLoads, 1);
    EXPECT_EQ(again.getCharts().front()->record.version(), "Easier");
}

TEST_F(ChartSetTest, FolderWithoutChartsIsUnknown) {
    ChartSet set;
    // An empty folder keeps the set's own placeholders, "Unknown title" and "Unknown artist", and
    // no charts.
    scanned(set, testenv::freshFolder("no-charts"), true);
    EXPECT_EQ(set.record.title(), "Unknown title");
    EXPECT_EQ(set.record.artist(), "Unknown artist");
    EXPECT_EQ(set.count(), 0u);
}

TEST_F(ChartSetTest, AddChartFoldsRecords) {
    struct Case {
        float first, second, expected;
    };
    // The bpm comes from the first chart with a nonzero bpm: a zero bpm gives way to 180, but 150
    // is kept over 180. The length of 5000 comes from a, which is both the first and the longer
    // chart.
    for (const Case& c : {Case{0.0f, 180.0f, 180.0f}, Case{150.0f, 180.0f, 150.0f}}) {
        ChartSet set;
        auto* a = new ChartVC();
        a->record.set_path("/songs/x/a.vc");
        a->record.set_bpm(c.first);
        a->record.set_length(5000);
        auto* b = new ChartVC();
        b->record.set_path("/songs/x/b.vc");
        b->record.set_bpm(c.second);
        b->record.set_length(3000);
        set.addChart(a);
        set.addChart(b);
        EXPECT_FLOAT_EQ(set.record.bpm(), c.expected);
        EXPECT_EQ(set.record.length(), 5000u);
        EXPECT_TRUE(set.isDirty());
        set.clear();
    }
}

TEST_F(ChartSetTest, MetaTexts) {
    ChartSet set;
    set.record.set_title("Title");
    set.record.set_artist("Artist");
    {
        // The global config is changed only under configMutex. The second lock at the end stays
        // held until the test returns.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->useOrg = true;
    }
    // With useOrg set, field 1 reads the value written to field 0 once there is one. Field 4 reads
    // as empty.
    EXPECT_EQ(set.getMeta(1), "Title");
    set.setMeta(0, "Original");
    EXPECT_EQ(set.getMeta(1), "Original");
    EXPECT_EQ(set.getMeta(4), "");
    set.setMeta(1, "changed");
    set.setMeta(2, "");
    // Writing to fields 1 and 2 while useOrg is set leaves title and artistorg unchanged. A locked
    // record refuses setMeta, so field 5 stays empty.
    EXPECT_EQ(set.record.title(), "Title");
    EXPECT_EQ(set.record.artistorg(), "");
    set.record.set_locked(true);
    set.setMeta(5, "Source");
    EXPECT_EQ(set.getMeta(5), "");
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->useOrg = false;
    // Search matches part of the title regardless of case. "Original" is not found once useOrg is
    // false.
    EXPECT_TRUE(set.matches("ITL"));
    EXPECT_FALSE(set.matches("Original"));
}

TEST_F(ChartSetTest, DeletingASubChartTakesItsSisters) {
    std::string folder = makeSong("delete-sub");
    ChartSet set;
    scanned(set, folder, true);
    VtChart* sub = nullptr;
    for (VtChart* chart : set.getCharts()) {
        if (chart->record.version() == "v1") sub = chart;
    }
    ASSERT_NE(sub, nullptr);
    // Deleting one sub-chart deletes the whole multi.sm file. All three of its charts, the header
    // and every "_<index>" record go with it, leaving 5 - 3 = 2 charts.
    EXPECT_EQ(set.deleteChart(sub), 0);
    EXPECT_FALSE(fs::exists(folder + "multi.sm"));
    EXPECT_EQ(set.count(), 2u);
    EXPECT_EQ(set.getChartCount(), 2u);
    std::string multi = keyOf(folder + "multi.sm");
    EXPECT_FALSE(stored(multi));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stored(multi + "_" + std::to_string(i))) << i;
}

TEST_F(ChartSetTest, DeleteChartCodes) {
    std::string folder = makeSong("delete-codes");
    ChartSet set;
    scanned(set, folder, true);
    // nullptr gives -6. A chart that is not in the set gives -3, and so does one whose file is
    // already gone; that chart also stays in the set.
    EXPECT_EQ(set.deleteChart(nullptr), -6);
    ChartVC stranger;
    stranger.record.set_path(folder + "other.vc");
    EXPECT_EQ(set.deleteChart(&stranger), -3);
    VtChart* easy = set.getCharts().front();
    fs::remove(folder + "easy.vc");
    EXPECT_EQ(set.deleteChart(easy), -3);
    EXPECT_EQ(set.count(), 5u);
    VtChart* hard = nullptr;
    for (VtChart* chart : set.getCharts()) {
        if (chart->record.version() == "Hard") hard = chart;
    }
    ASSERT_NE(hard, nullptr);
    // A successful delete removes the chart's record and drops the count from 5 to 4.
    EXPECT_EQ(set.deleteChart(hard), 0);
    EXPECT_FALSE(stored(keyOf(folder + "hard.vc")));
    EXPECT_EQ(set.count(), 4u);
}

TEST_F(ChartSetTest, CreateChartFromASource) {
    std::string folder = makeSong("create");
    ChartSet set;
    scanned(set, folder, true);
    VtChart* source = set.getCharts().front();
    // A copy of a source chart is written to disk at once. Its version is the source's with "-New"
    // appended, and its cid is reset to 0.
    VtChart* created = set.createChart(source, "new.vc", 0x40);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(fs::exists(folder + "new.vc"));
    EXPECT_EQ(created->record.version(), "Easy-New");
    EXPECT_EQ(created->record.cid(), 0u);
    EXPECT_EQ(set.count(), 6u);
    EXPECT_EQ(set.getChartCount(), 6u);

    // Without a source the chart gets the folder path and the given mode, but no file is written.
    VtChart* blank = set.createChart(nullptr, "blank.vc", 0x80);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->record.path(), folder + "blank.vc");
    EXPECT_EQ(blank->record.mode(), 0x80u);
    EXPECT_FALSE(fs::exists(folder + "blank.vc"));
}

TEST_F(ChartSetTest, CreateChartThatCannotBeSavedIsDropped) {
    std::string folder = makeSong("create-fail");
    ChartSet set;
    scanned(set, folder, true);
    VtChart* source = set.getCharts().front();
    // The new file would go to C:/songs/a/, a folder that does not exist here.
    source->record.set_path("C:\\songs\\a\\easy.vc");
    source->setFolder(folder);
    size_t before = set.count();
    EXPECT_EQ(set.createChart(source, "2.vc", 0x40), nullptr);
    EXPECT_EQ(set.count(), before);
    EXPECT_FALSE(stored(keyOf("C:/songs/a/2.vc")));
}

TEST_F(ChartSetTest, DeleteSetRemovesFolderAndEveryKey) {
    std::string folder = makeSong("delete-set");
    ChartSet set;
    scanned(set, folder, true);
    // Saving first stores the song record, so the test can check that deleteSet removes it along
    // with the folder and every chart key.
    set.save();
    std::string multi = keyOf(folder + "multi.sm");
    EXPECT_EQ(set.deleteSet(), 0);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(set.count(), 0u);
    EXPECT_FALSE(stored(multi));
    EXPECT_FALSE(stored(multi + "_2"));
    EXPECT_FALSE(stored(keyOf(folder + "easy.vc")));
    vtproto::SongRecord song;
    EXPECT_FALSE(DBManager::getInstance()->get(DBManager::Song, keyOf(folder), song));
}

TEST_F(ChartSetTest, SelectedChartByVersion) {
    std::string folder = makeSong("select");
    ChartSet set;
    scanned(set, folder, true);
    // A fresh scan selects nothing. The selected chart is checked by version, and setting nullptr
    // clears the selection.
    EXPECT_EQ(set.getSelectedChart(), nullptr);
    VtChart* hard = set.getCharts().back();
    set.setSelectedChart(hard);
    EXPECT_EQ(set.getSelectedChart()->record.version(), hard->record.version());
    set.setSelectedChart(nullptr);
    EXPECT_EQ(set.getSelectedChart(), nullptr);
}
