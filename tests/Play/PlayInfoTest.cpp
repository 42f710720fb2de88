/*
 * Tests PlayInfo: validate needs a chart, clamps the start gauge and turns an auto-mod replay into
 * an unranked auto play. It also checks that setMod clears a mod's exclusive group, that a chain
 * of follow-up infos is deleted from its head, and the edit defaults. It finishes with the
 * vocabulary lookups for names, colours and chart-type modes.
 */
#include <gtest/gtest.h>

#include "ChartMode.h"
#include "GameVocabulary.h"
#include "PlayInfo.h"

namespace {

// Any non-null pointer stands for a loaded chart; validate never reads it.
VtChart* someChart() { return reinterpret_cast<VtChart*>(0x1000); }

// Without a chart, validate fails before touching the gauge.
TEST(PlayInfo, ValidateNeedsAChart) {
    PlayInfo info;
    info.startGauge = -5;
    EXPECT_FALSE(info.validate());
    EXPECT_EQ(info.startGauge, -5);
}

// The start gauge is clamped to 0 to 100; values inside are left as they are.
TEST(PlayInfo, ValidateClampsTheStartGauge) {
    const int cases[][2] = {{-5, 0}, {150, 100}, {0, 0}, {100, 100}, {42, 42}};
    for (const auto& [given, expected] : cases) {
        PlayInfo info;
        info.chart = someChart();
        info.startGauge = given;
        EXPECT_TRUE(info.validate());
        EXPECT_EQ(info.startGauge, expected) << given;
    }
}

TEST(PlayInfo, AutoModTurnsAReplayIntoAnUnrankedAutoPlay) {
    PlayInfo info;
    info.chart = someChart();
    info.mods = kModAuto;
    info.playType = kPlayReplay;
    ASSERT_TRUE(info.validate());
    EXPECT_EQ(info.playType, kPlayAuto);
    EXPECT_TRUE(info.unranked);
}

// setMod returns the other bits of the new mod's group, whether set or not, and clears them. With
// mods 0x111 and bit 0x020, the group mask 0x110 is cleared, giving 0x001 | 0x020 = 0x021. Here
// 0x010, 0x020 and 0x100 exclude each other, as do 0x002 and 0x004, while 0x040 has no group (mask
// 0).
TEST(PlayInfo, SetModClearsTheExclusiveGroup) {
    struct Case {
        int32_t mods, bit, expectedMods, expectedMask;
    };
    const Case cases[] = {
        {0x111, 0x020, 0x021, 0x110}, {0x000, 0x040, 0x040, 0},     {0x004, 0x002, 0x002, 0x004},
        {0x002, 0x004, 0x004, 0x002}, {0x020, 0x010, 0x010, 0x120}, {0x030, 0x100, 0x100, 0x030},
        {0x000, 0x010, 0x010, 0x120},
    };
    for (const Case& c : cases) {
        PlayInfo info;
        info.mods = c.mods;
        EXPECT_EQ(info.setMod(c.bit), c.expectedMask) << std::hex << c.bit;
        EXPECT_EQ(info.mods, c.expectedMods) << std::hex << c.bit;
    }
    PlayInfo info;
    info.mods = 0x41;
    // clearMod removes only the given bit.
    info.clearMod(0x40);
    EXPECT_EQ(info.mods, 0x01);
}

TEST(PlayInfo, FollowUpIsDeletedWithItsOwner) {
    // Static, so the local struct's destructor can reach it.
    static int destroyed = 0;
    struct Counted : PlayInfo {
        ~Counted() override { ++destroyed; }
    };
    auto* first = new Counted;
    first->next = new Counted;
    first->next->next = new Counted;
    // Deleting the head deletes each following info through next, so three destructors run.
    delete first;
    EXPECT_EQ(destroyed, 3);
}

// An edit play starts with no hints, judge level 1 and a full gauge; a plain PlayInfo has hints
// on.
TEST(PlayInfo, EditInfoHasNoStartHints) {
    PlayEditInfo edit;
    EXPECT_FALSE(edit.startHints);
    EXPECT_EQ(edit.judgeLevel, 1);
    EXPECT_EQ(edit.startGauge, 100);
    EXPECT_TRUE(PlayInfo().startHints);
}

// Indices below or above a table are clamped rather than read out of range, as -1, 9 and 99 show.
TEST(GameVocabulary, LookupsClampTheirIndex) {
    EXPECT_STREQ(getModeName(7), "Taiko");
    EXPECT_STREQ(getModeName(-1), "Key");
    EXPECT_STREQ(getModeName(2), "DJ");
    EXPECT_STREQ(getModName(8), "Slow");
    EXPECT_STREQ(getJudgeLevelName(3), "Dancer");
    EXPECT_STREQ(getJudgementName(9), "MISS");
    EXPECT_STREQ(getJudgementName(1), "COOL");
    EXPECT_EQ(getJudgementColor(-3), (RgbColor{239, 102, 102}));
    EXPECT_EQ(getJudgeLevelColor(0), (RgbColor{103, 240, 171}));
    EXPECT_EQ(getJudgeLevelColor(99), (RgbColor{239, 102, 102}));
}

TEST(GameVocabulary, ModeOfChartType) {
    // Mixed masks such as 0x101 and 0xC0 give mode 0, while 0x300 gives the same mode as 0x200.
    const int cases[][2] = {{0x100, 4}, {0x101, 0}, {0x300, 5}, {0, 6}, {0x40, 0}, {0x80, 3}, {0xC0, 0}, {0x200, 5}};
    for (const auto& [mask, mode] : cases) EXPECT_EQ(getModeOfChartType(mask), mode) << std::hex << mask;
}

}  // namespace
