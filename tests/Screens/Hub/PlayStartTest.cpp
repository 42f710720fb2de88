/*
 * Checks handOverPlay, which moves a SongSelection's PlayInfo, and its replay if one is set, into
 * GlobalCache's play items for the play stage. It also stores the chosen mode and mods in the
 * config. The chart is loaded first, and each load result maps to a PlayStartResult, with nothing
 * handed over on failure. The fixture saves userMode and userMods under configMutex and restores
 * them afterwards, together with clearing the play items, since each handover writes to both.
 */
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HubTestSupport.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "PlayStart.h"
#include "SongSelection.h"

#include <gtest/gtest.h>

#include <mutex>

using hubtest::FakeChart;

namespace {

class PlayStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        _savedMode = GlobalConfigBase::getInstance()->userMode;
        _savedMods = GlobalConfigBase::getInstance()->userMods;
    }
    void TearDown() override {
        GlobalCache::getInstance()->clearPlayItems();
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userMode = _savedMode;
        GlobalConfigBase::getInstance()->userMods = _savedMods;
    }

    static size_t handedOverCount() {
        size_t count = 0;
        GlobalCache::getInstance()->getPlayItem(0, &count);
        return count;
    }

    uint8_t _savedMode = 0;
    int _savedMods = 0;
};

// With no chart, the call reports NoChart and never touches the cache. The selection keeps its
// PlayInfo.
TEST_F(PlayStartTest, WithoutAChartNothingIsHandedOver) {
    SongSelection selection;
    GlobalCache::getInstance()->clearPlayItems();
    EXPECT_EQ(handOverPlay(selection, false), PlayStartResult::NoChart);
    EXPECT_NE(selection.info, nullptr);
    EXPECT_EQ(handedOverCount(), 0u);
}

// Each case loads the chart exactly once. NoNotes reports EmptyChart, while Unreadable and NoTempo
// both report LoadFailed. The PlayInfo stays with the selection, already pointing at the chart.
// selection.clear runs before the stack chart of that iteration goes away.
TEST_F(PlayStartTest, LoadFailuresKeepThePlayInfo) {
    struct Case {
        int loadResult;
        PlayStartResult expected;
    } const cases[] = {
        {ChartLoad::NoNotes, PlayStartResult::EmptyChart},
        {ChartLoad::Unreadable, PlayStartResult::LoadFailed},
        {ChartLoad::NoTempo, PlayStartResult::LoadFailed},
    };
    for (const Case& c : cases) {
        SongSelection selection;
        FakeChart chart(0x40, 4);
        chart.loadResult = c.loadResult;
        selection.chart = &chart;
        GlobalCache::getInstance()->clearPlayItems();
        EXPECT_EQ(handOverPlay(selection, false), c.expected);
        EXPECT_EQ(chart.loads, 1);
        ASSERT_NE(selection.info, nullptr);
        EXPECT_EQ(selection.info->chart, &chart);
        EXPECT_EQ(handedOverCount(), 0u);
        selection.clear();
    }
}

// The info goes to item 0 and the replay to item 1, and the selection releases both. The test
// deletes them itself because it now holds the only pointers.
TEST_F(PlayStartTest, HandsOverThePlayInfoThenTheReplay) {
    SongSelection selection;
    FakeChart chart(0x40, 4);
    selection.chart = &chart;
    selection.info->mode = kModeStep;
    selection.info->mods = kModHide | kModFlip;
    auto* replay = new PlayRecord();
    selection.setReplay(replay);
    PlayInfo* info = selection.info;

    ASSERT_EQ(handOverPlay(selection, false), PlayStartResult::HandedOver);
    size_t count = 0;
    EXPECT_EQ(GlobalCache::getInstance()->getPlayItem(0, &count), info);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(GlobalCache::getInstance()->getPlayItem(1), replay);
    // The selection owns neither any more.
    EXPECT_EQ(selection.info, nullptr);
    EXPECT_EQ(selection.replay(), nullptr);
    EXPECT_EQ(info->chart, &chart);
    EXPECT_FALSE(info->fool);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        EXPECT_EQ(GlobalConfigBase::getInstance()->userMode, kModeStep);
        EXPECT_EQ(GlobalConfigBase::getInstance()->userMods, kModHide | kModFlip);
    }
    delete info;
    delete replay;
}

// Passing true marks the PlayInfo's fool flag. With no replay set, only one item is handed over.
TEST_F(PlayStartTest, AnOrdinaryPlayHandsOverOneItemAndMarksTheFoolsDay) {
    SongSelection selection;
    FakeChart chart(0x40, 4);
    selection.chart = &chart;
    PlayInfo* info = selection.info;
    ASSERT_EQ(handOverPlay(selection, true), PlayStartResult::HandedOver);
    EXPECT_EQ(handedOverCount(), 1u);
    EXPECT_TRUE(info->fool);
    delete info;
}

}  // namespace
