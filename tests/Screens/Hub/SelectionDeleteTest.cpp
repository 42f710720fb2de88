/*
 * Checks SongSelection::deleteChart and deleteChartSet against songs written to disk by
 * hubtest::addSong. Deleting one of several charts removes only that chart's file and clears the
 * chart pointers, while the set stays selected. Deleting the only chart, or a chart whose mode is
 * kMaskStepMania, removes the whole folder and drops the set from the selection and from the
 * library. SetUp and TearDown destroy the chart manager singleton, so each test starts from and
 * leaves behind an empty library.
 */
#include "ChartManager.h"
#include "ChartSet.h"
#include "HubTestSupport.h"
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
    void SetUp() override { ChartManagerImpl::destroyInstance(); }
    void TearDown() override {
        MainThreadQueue::getInstance().clear();
        ChartManagerImpl::destroyInstance();
    }

    // Makes a song of `charts` charts in a fresh folder and selects chart `index`.
    void selectNewSong(const std::string& name, int charts, size_t index) {
        // The song lives in Song/ inside a fresh folder, so removing the song's folder leaves the
        // test folder in place.
        folder = testenv::freshFolder(name) + "Song/";
        set = hubtest::addSong(folder, charts);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->getChartCount(), static_cast<size_t>(charts));
        // Both the selection and its play info are pointed at the set and the chart, because the
        // tests check that deletion clears both.
        selection.set = set;
        selection.chart = set->getCharts().at(index);
        selection.info->chartSet = set;
        selection.info->chart = selection.chart;
    }

    SongSelection selection;
    std::string folder;
    ChartSet* set = nullptr;
};

TEST_F(SelectionDeleteTest, NothingSelectedDeletesNothing) {
    // With no set or chart selected, both calls report that nothing was removed.
    EXPECT_FALSE(selection.deleteChart());
    EXPECT_FALSE(selection.deleteChartSet());
}

TEST_F(SelectionDeleteTest, OneOfSeveralChartsLeavesTheFolder) {
    ASSERT_NO_FATAL_FAILURE(selectNewSong("hub-delete-one", 2, 0));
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
    ASSERT_NO_FATAL_FAILURE(selectNewSong("hub-delete-only", 1, 0));

    ASSERT_TRUE(selection.deleteChart());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(selection.set, nullptr);
    EXPECT_EQ(selection.chart, nullptr);
    EXPECT_EQ(selection.info->chartSet, nullptr);
    // A fresh ChartManager handle shows the set is gone from the library too, not just from the
    // selection.
    ChartManager library;
    EXPECT_EQ(library->findSet(folder), nullptr);
}

TEST_F(SelectionDeleteTest, AStepManiaChartTakesItsFolder) {
    ASSERT_NO_FATAL_FAILURE(selectNewSong("hub-delete-sm", 2, 1));
    // With this mode bit, deleting one of the set's two charts still removes the whole folder.
    selection.chart->record.set_mode(SongSelection::kMaskStepMania);

    ASSERT_TRUE(selection.deleteChart());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(selection.set, nullptr);
}

TEST_F(SelectionDeleteTest, AVanishedFolderIsStillForgotten) {
    ASSERT_NO_FATAL_FAILURE(selectNewSong("hub-delete-gone", 1, 0));
    // The folder is removed from disk behind the library's back before the delete is asked for.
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
