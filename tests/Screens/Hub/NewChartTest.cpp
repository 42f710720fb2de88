/*
 * Checks NewChart, which makes new songs and charts in the song folder and points a SongSelection
 * at them. fromMusic copies a music file into a new "_temp_<stamp>" folder, naming both the music
 * and the chart after the stamp it is given. Given a set instead, it adds a chart that uses the
 * set's music, if any. inSet adds a chart beside an existing one, and isEditable decides by mode
 * mask. Stamps are passed in explicitly, so every folder and file name is predictable.
 */
#include "ChartManager.h"
#include "ChartSet.h"
#include "GlobalConfigBase.h"
#include "HubTestSupport.h"
#include "MainThreadQueue.h"
#include "NewChart.h"
#include "SongSelection.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using hubtest::FakeChart;

namespace {

class NewChartTest : public ::testing::Test {
protected:
    // The library singleton is destroyed before and after each test so that sets added by one test
    // do not carry over to the next.
    void SetUp() override {
        ChartManagerImpl::destroyInstance();
        songs = GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder);
        source = testenv::freshFolder("hub-new-chart");
    }
    void TearDown() override {
        MainThreadQueue::getInstance().clear();
        ChartManagerImpl::destroyInstance();
    }

    std::string songs;
    std::string source;
    SongSelection selection;
};

// Stamp 1700000000 gives the folder "_temp_1700000000/". The music keeps its extension as
// "1700000000.ogg", and the chart names that file. The new set gets a tempo of 120, and the source
// music still exists afterwards.
TEST_F(NewChartTest, MusicBecomesANewSongWithItsChart) {
    charttest::writeFile(source + "tune.ogg", "not really audio");
    ASSERT_EQ(NewChart::fromMusic(selection, nullptr, source + "tune.ogg", NewChart::kKey, 1700000000),
              NewChart::Status::Created);
    const std::string folder = songs + "_temp_1700000000/";
    EXPECT_EQ(charttest::readFile(folder + "1700000000.ogg"), "not really audio");
    ASSERT_TRUE(fs::exists(folder + "1700000000.vc"));
    EXPECT_NE(charttest::readFile(folder + "1700000000.vc").find("1700000000.ogg"), std::string::npos);
    ASSERT_NE(selection.set, nullptr);
    ASSERT_NE(selection.chart, nullptr);
    EXPECT_EQ(selection.chart->set, selection.set);
    EXPECT_FLOAT_EQ(selection.set->record.bpm(), 120.0f);
    EXPECT_TRUE(NewChart::isEditable(selection.chart));
    EXPECT_TRUE(fs::exists(source + "tune.ogg"));
}

// A missing music file reports SongFailed, and neither a folder nor a library set with the stamp
// is left behind.
TEST_F(NewChartTest, MissingMusicLeavesNoHalfMadeSong) {
    EXPECT_EQ(NewChart::fromMusic(selection, nullptr, source + "absent.mp3", NewChart::kPad, 1700000100),
              NewChart::Status::SongFailed);
    EXPECT_FALSE(fs::exists(songs + "_temp_1700000100/"));
    ChartManager library;
    EXPECT_EQ(library->findSet(songs + "_temp_1700000100/"), nullptr);
    EXPECT_EQ(selection.chart, nullptr);
}

// An empty music path with no set reports Nothing rather than a failure.
TEST_F(NewChartTest, NeitherSetNorMusicMakesNothing) {
    EXPECT_EQ(NewChart::fromMusic(selection, nullptr, "", NewChart::kKey, 1700000200), NewChart::Status::Nothing);
    EXPECT_EQ(selection.chart, nullptr);
}

// A set whose folder holds no music still gets its new chart, bringing the count to 2. In the
// second call, the dot-named .ogg and the .txt are passed over and the upper-case .MP3 is the one
// the chart names.
TEST_F(NewChartTest, AChartInASongUsesItsMusicOrNone) {
    ChartSet* set = hubtest::addSong(source + "Song/", 1);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(NewChart::fromMusic(selection, set, "", NewChart::kCatch, 1700000300), NewChart::Status::Created);
    EXPECT_EQ(selection.set, set);
    EXPECT_EQ(set->count(), 2u);
    EXPECT_TRUE(fs::exists(set->getPath() + "1700000300.vc"));

    charttest::writeFile(set->getPath() + ".hidden.ogg", "x");
    charttest::writeFile(set->getPath() + "notes.txt", "x");
    charttest::writeFile(set->getPath() + "Song.MP3", "x");
    ASSERT_EQ(NewChart::fromMusic(selection, set, "", NewChart::kKey, 1700000301), NewChart::Status::Created);
    EXPECT_NE(charttest::readFile(set->getPath() + "1700000301.vc").find("Song.MP3"), std::string::npos);
}

TEST_F(NewChartTest, ChartsInASetNeedALibrarySet) {
    ChartSet* set = hubtest::addSong(source + "Other/", 1);
    ASSERT_NE(set, nullptr);
    VtChart* original = set->getCharts().front();
    // The new chart is a separate chart from the original, and the set now holds two. With a null
    // set and chart, inSet reports ChartFailed.
    EXPECT_EQ(NewChart::inSet(selection, set, original, NewChart::kKey, 1700000400), NewChart::Status::Created);
    EXPECT_NE(selection.chart, original);
    EXPECT_EQ(set->count(), 2u);
    EXPECT_EQ(NewChart::inSet(selection, nullptr, nullptr, NewChart::kKey, 1700000401), NewChart::Status::ChartFailed);
}

TEST_F(NewChartTest, EditableFamilies) {
    struct Case {
        uint32_t mask;
        bool editable;
    } const cases[] = {{0x01, true},  {0x02, true},  {0x10, true},  {0x20, true},   {0x40, true},  {0x80, true},
                       {0x100, true}, {0x04, false}, {0x08, false}, {0x200, false}, {0x400, false}};
    for (const Case& c : cases) {
        FakeChart chart(c.mask, 4);
        EXPECT_EQ(NewChart::isEditable(&chart), c.editable) << c.mask;
    }
    EXPECT_FALSE(NewChart::isEditable(nullptr));
}

}  // namespace
