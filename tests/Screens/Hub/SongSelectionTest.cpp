/*
 * Exercises SongSelection without files, using FakeChart values built from a mode mask and a
 * column count. The tests cover which of the six play modes a chart allows, how the current mode
 * is kept or replaced, and which mods each mode drops. They also check how a new PlayInfo takes
 * its values from GlobalConfigBase under configMutex, how a declined replay is forgotten, and how
 * ownership of the PlayInfo is handed out.
 */
#include "GlobalConfigBase.h"
#include "HubTestSupport.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "SongSelection.h"

#include <gtest/gtest.h>

#include <mutex>

using hubtest::FakeChart;

namespace {

// One table row: chart mode mask, column count, and whether the desktop layout is on.
struct PlayableCase {
    uint32_t mask;
    uint32_t columns;
    bool desktop;
    // Expected playability for key, step, DJ, catch, pad, taiko.
    bool modes[6];
};

// Index i of each modes array is play mode i, so mode 6 and mode -1 fall outside the table and
// must be false, as must a null chart. For example, mask 0x01 with 6 columns allows DJ only while
// desktopLayout is true.
TEST(SongSelectionTest, PlayableModesFollowMaskColumnsAndLayout) {
    const PlayableCase cases[] = {
        {0x40, 4, true, {true, true, false, false, false, false}},     // own key, 4 columns
        {0x40, 9, true, {true, false, false, false, false, false}},    // 9 columns: no step
        {0x01, 3, true, {true, false, false, false, false, false}},    // 3 columns: neither step nor DJ
        {0x10, 7, true, {true, true, false, false, false, false}},     // 7-column BMS: no DJ
        {0x10, 8, true, {true, true, true, false, false, false}},      // 8 columns: DJ on the desktop
        {0x01, 6, true, {true, true, true, false, false, false}},      // 6 columns: DJ on the desktop
        {0x01, 6, false, {true, true, false, false, false, false}},    // ... but not in the mobile layout
        {0x80, 0, true, {false, false, false, true, false, false}},    // own catch
        {0x02, 0, true, {false, false, false, true, false, false}},    // osu catch
        {0x400, 0, true, {false, false, false, false, false, true}},   // TJA
        {0x08, 0, true, {false, false, false, true, false, true}},     // osu standard: catch and taiko
        {0x100, 0, true, {false, false, false, false, true, false}},   // pad
        {0x180, 0, true, {false, false, false, false, false, false}},  // two bits: neither catch nor pad
        {0x04, 0, true, {false, false, false, false, false, true}},    // osu taiko
    };
    SongSelection selection;
    for (const PlayableCase& c : cases) {
        FakeChart chart(c.mask, c.columns);
        // The same selection serves every row, so the layout flag is set again for each case.
        selection.desktopLayout = c.desktop;
        for (int mode = 0; mode < 6; ++mode) {
            EXPECT_EQ(selection.isModePlayable(&chart, mode), c.modes[mode])
                << "mask " << c.mask << " columns " << c.columns << " mode " << mode;
        }
        EXPECT_FALSE(selection.isModePlayable(&chart, 6));
        EXPECT_FALSE(selection.isModePlayable(&chart, -1));
    }
    EXPECT_FALSE(selection.isModePlayable(nullptr, kModeKey));
}

// firstPlayableMode keeps the current mode when the chart allows it, so DJ stays on an 8-column
// key chart. Otherwise it gives the first allowed mode in mode order: catch on the standard chart,
// which allows catch and taiko. When no mode is allowed, it hands back the current mode unchanged.
TEST(SongSelectionTest, FirstPlayableModeKeepsAPlayableCurrentMode) {
    SongSelection selection;
    FakeChart keyChart(0x40, 8);
    FakeChart standard(0x08, 0);
    FakeChart nothing(0, 0);

    selection.info->mode = kModeDJ;
    EXPECT_EQ(selection.firstPlayableMode(&keyChart), kModeDJ);
    selection.info->mode = kModeKey;
    EXPECT_EQ(selection.firstPlayableMode(&standard), kModeCatch);
    selection.info->mode = kModePad;
    EXPECT_EQ(selection.firstPlayableMode(&nothing), kModePad);

    // fixMode acts only with a selected chart whose mode does not fit.
    selection.info->mode = kModeTaiko;
    // No chart is selected, so taiko stays.
    selection.fixMode();
    EXPECT_EQ(selection.info->mode, kModeTaiko);
    selection.chart = &keyChart;
    // The 8-column key chart does not allow taiko, so the mode becomes key, its first allowed
    // mode.
    selection.fixMode();
    EXPECT_EQ(selection.info->mode, kModeKey);
    // Drops the pointer to keyChart, which is destroyed before the selection.
    selection.clear();
}

// The table lists what remains from Auto, Hide, Const and Origin. Const survives only in DJ and
// key, and Origin only in pad and DJ, while Auto and Hide always remain. With no chart selected,
// the mods are left untouched.
TEST(SongSelectionTest, DropForbiddenModsClearsOnlyWhatTheModeRefuses) {
    struct Case {
        int mode;
        int32_t remaining;
    } const cases[] = {
        {kModeCatch, kModAuto | kModHide},
        {kModePad, kModAuto | kModHide | kModOrigin},
        {kModeDJ, kModAuto | kModHide | kModConst | kModOrigin},
        {kModeKey, kModAuto | kModHide | kModConst},
    };
    SongSelection selection;
    FakeChart chart(0x40, 8);
    for (const Case& c : cases) {
        selection.info->mode = c.mode;
        selection.info->mods = kModAuto | kModHide | kModConst | kModOrigin;
        selection.chart = nullptr;
        selection.dropForbiddenMods();
        EXPECT_EQ(selection.info->mods, kModAuto | kModHide | kModConst | kModOrigin) << "no chart, no change";
        selection.chart = &chart;
        selection.dropForbiddenMods();
        EXPECT_EQ(selection.info->mods, c.remaining) << "mode " << c.mode;
    }
    selection.clear();
}

TEST(SongSelectionTest, PlayInfoStartsFromTheConfiguration) {
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    // Holds the user's configured values so that they can be written back after the test.
    PlayInfo saved;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        saved.mode = config->userMode;
        saved.mods = config->userMods;
        saved.judgeLevel = config->userJudgeLevel;
        config->userMode = kModeTaiko;
        config->userMods = kModHide | kModSlow;
        config->userJudgeLevel = 4;
    }
    // Built after the configuration was changed, so its PlayInfo must carry taiko, Hide|Slow and
    // judge level 4, with a normal play type.
    SongSelection selection;
    EXPECT_EQ(selection.info->mode, kModeTaiko);
    EXPECT_EQ(selection.info->mods, kModHide | kModSlow);
    EXPECT_EQ(selection.info->judgeLevel, 4);
    EXPECT_EQ(selection.info->playType, kPlayNormal);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->userMode = saved.mode;
        config->userMods = saved.mods;
        config->userJudgeLevel = saved.judgeLevel;
    }
}

TEST(SongSelectionTest, ADeclinedReplayLeavesNoReplayBehind) {
    SongSelection selection;
    FakeChart chart(0x40, 4);
    selection.chart = &chart;
    selection.info->chart = &chart;
    // What the replay reader leaves in the record.
    selection.info->playType = kPlayReplay;
    selection.info->mode = kModeTaiko;
    selection.info->judgeLevel = 0;
    // Each replay record handed to setReplay is heap-allocated and owned by the selection
    // afterwards.
    selection.setReplay(new PlayRecord());
    selection.setReplay(new PlayRecord());  // replaces and frees the first

    selection.clear();
    EXPECT_EQ(selection.chart, nullptr);
    EXPECT_EQ(selection.info->chart, nullptr);
    // forgetReplay drops the record, resets the play type to normal, and puts mode and judge level
    // back to the configured values, undoing what the replay reader set above.
    selection.forgetReplay();
    EXPECT_EQ(selection.replay(), nullptr);
    EXPECT_EQ(selection.info->playType, kPlayNormal);
    // The configured values are read under the same lock that guards every write to them.
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    EXPECT_EQ(selection.info->mode, GlobalConfigBase::getInstance()->userMode);
    EXPECT_EQ(selection.info->judgeLevel, GlobalConfigBase::getInstance()->userJudgeLevel);
}

TEST(SongSelectionTest, TakingThePlayInfoLeavesNoSecondOwner) {
    SongSelection selection;
    // takePlayInfo hands the PlayInfo to the caller and leaves the selection without one, so the
    // caller must delete it and call resetPlayInfo before the selection is used again.
    PlayInfo* info = selection.takePlayInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(selection.info, nullptr);
    delete info;
    selection.resetPlayInfo();
    EXPECT_NE(selection.info, nullptr);
}

}  // namespace
