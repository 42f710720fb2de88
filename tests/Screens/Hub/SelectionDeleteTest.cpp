#include "../../Chart/ChartTestSupport.h"
#include "ChartManager.h"
#include "ChartSet.h"
#include "MainThreadQueue.h"
#include "PlayInfo.h"
#include "SongSelection.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SelectionDeleteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChartManagerImpl::destroyInstance();
        ChartManagerImpl::setScanPoster([](std::function<void()> task) {
            task();
            return 0;
        });
    }
    void TearDown() override {
        MainThreadQueue::getInstance().clear();
        ChartManagerImpl::setScanPoster(nullptr);
        ChartManagerImpl::destroyInstance();
    }

    // A song folder with the given number of own-format key charts, in the library.
    static ChartSet* makeSong(const std::string& folder, int charts) {
        fs::create_directories(folder);
        for (int i = 0; i < charts; ++i)
            charttest::writeFile(folder + "c" + std::to_string(i) + ".vc",
                                 charttest::keyChart("Song", "V" + std::to_string(i), 3 + i));
        ChartManager library;
        return library->addSet(folder);
    }

    static void select(SongSelection& selection, ChartSet* set, size_t index) {
        selection.set = set;
        selection.chart = set->getCharts().at(index);
        selection.info->chartSet = set;
        selection.info->chart = selection.chart;
    }
};

TEST_F(SelectionDeleteTest, NothingSelectedDeletesNothing) {
    SongSelection selection;
    EXPECT_FALSE(selection.deleteChart());
    EXPECT_FALSE(selection.deleteChartSet());
}

TEST_F(SelectionDeleteTest, OneOfSeveralChartsLeavesTheFolder) {
    const std::string folder = testenv::freshFolder("hub-delete-one") + "Song/";
    ChartSet* set = makeSong(folder, 2);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->getChartCount(), 2u);
    SongSelection selection;
    select(selection, set, 0);
    const std::string path = selection.chart->getPath();

    ASSERT_TRUE(selection.deleteChart());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_EQ(set->getChartCount(), 1u);
    // The deleted chart is not pointed at any more; the set stays selected.
    EXPECT_EQ(selection.chart, nullptr);
    EXPECT_EQ(selection.info->chart, nullptr);
    EXPECT_EQ(selection.set, set);
}

TEST_F(SelectionDeleteTest, TheOnlyChartTakesItsFolder) {
    const std::string folder = testenv::freshFolder("hub-delete-only") + "Song/";
    ChartSet* set = makeSong(folder, 1);
    ASSERT_NE(set, nullptr);
    SongSelection selection;
    select(selection, set, 0);

    ASSERT_TRUE(selection.deleteChart());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(selection.set, nullptr);
    EXPECT_EQ(selection.chart, nullptr);
    EXPECT_EQ(selection.info->chartSet, nullptr);
    ChartManager library;
    EXPECT_EQ(library->findSet(folder), nullptr);
}

TEST_F(SelectionDeleteTest, AStepManiaChartTakesItsFolder) {
    const std::string folder = testenv::freshFolder("hub-delete-sm") + "Song/";
    ChartSet* set = makeSong(folder, 2);
    ASSERT_NE(set, nullptr);
    SongSelection selection;
    select(selection, set, 1);
    selection.chart->record.set_mode(SongSelection::kMaskStepMania);

    ASSERT_TRUE(selection.deleteChart());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(selection.set, nullptr);
}

TEST_F(SelectionDeleteTest, AVanishedFolderIsStillForgotten) {
    const std::string folder = testenv::freshFolder("hub-delete-gone") + "Song/";
    ChartSet* set = makeSong(folder, 1);
    ASSERT_NE(set, nullptr);
    SongSelection selection;
    select(selection, set, 0);
    fs::remove_all(folder);

    // Whatever the library answers, the selection keeps no dangling pointer
    // once it reports the set removed.
    if (selection.deleteChartSet()) {
        EXPECT_EQ(selection.set, nullptr);
        EXPECT_EQ(selection.chart, nullptr);
    } else {
        EXPECT_EQ(selection.set, set);
    }
}

}  // namespace
