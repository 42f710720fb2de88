#include "JudgeBase.h"
#include "PlaySubOffset.h"
#include "StageFixture.h"

namespace {

struct OffsetPanelTest : StageFixture {
    void SetUp() override {
        StageFixture::SetUp();
        setShowOffset(true);
    }
    void TearDown() override {
        setShowOffset(false);
        StageFixture::TearDown();
    }
    static void setShowOffset(bool on) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->showOffset = on;
    }
    StagePlay* startKey(int32_t mods = kModAuto) {
        chart = CodeChart::generated(4, 60, 100);
        return start(info(chart.get(), 2, mods));
    }
    std::unique_ptr<CodeChart> chart;
};

TEST_F(OffsetPanelTest, TheStageBuildsTheStripForEveryModeButCatchAndOnlyWhenAsked) {
    const struct {
        int32_t mode;
        int lanes;
        bool pad;
        bool strip;
    } cases[] = {{kModeKey, 7, false, true},
                 {kModeStep, 4, false, true},
                 {kModeDJ, 8, false, true},
                 {kModePad, 16, true, true},
                 {kModeCatch, 1, false, false}};
    std::vector<std::unique_ptr<CodeChart>> charts;  // alive as long as their stages
    for (const auto& c : cases) {
        auto& made = charts.emplace_back();
        made = c.mode == kModeCatch ? std::make_unique<CodeChart>(1) : CodeChart::generated(c.lanes, 10, 200, c.pad);
        if (c.mode == kModeCatch) made->fruit(256, 1000);
        StagePlay* stage = start(info(made.get(), 2, kModAuto, kPlayNormal, c.mode));
        ASSERT_TRUE(stage) << c.mode;
        EXPECT_EQ(stage->getOffsetPanel() != nullptr, c.strip) << c.mode;
    }
    setShowOffset(false);
    auto plain = CodeChart::generated(4, 10, 200);
    StagePlay* stage = start(info(plain.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->getOffsetPanel(), nullptr);
}

// Offsets beyond ±50 ms stay on the ±50 lines; early (positive) is up.
TEST_F(OffsetPanelTest, OffsetsAreClampedToTheFiftyMillisecondLines) {
    StagePlay* stage = startKey();
    ASSERT_TRUE(stage);
    PlaySubOffset* strip = stage->getOffsetPanel();
    ASSERT_TRUE(strip);
    const float y0 = strip->zeroLine();
    const float a = strip->amplitude();
    ASSERT_GT(a, 10);
    const struct {
        int32_t offset;
        float y;
    } cases[] = {{80, y0 + a}, {-120, y0 - a}, {0, y0}, {25, y0 + a / 2}, {-50, y0 - a}, {50, y0 + a}};
    for (const auto& c : cases) {
        stage->getLayer()->judge().recordOffset(c.offset);
        strip->refresh();
        EXPECT_NEAR(strip->lastDot().y, c.y, 1e-3) << c.offset;
    }
    EXPECT_EQ(strip->dotCounter(), 6);
    EXPECT_EQ(strip->plottedCount(), stage->getLayer()->judge().getOffsets().size());
}

// A strip narrower than 1000 points has 75 columns, a wider one 100; the dot
// after the last column lands in the first column again.
TEST_F(OffsetPanelTest, DotsWrapToTheFirstColumnAtTheSlotCount) {
    StagePlay* stage = startKey();
    ASSERT_TRUE(stage);
    const struct {
        cocos2d::Size size;
        int slots;
    } cases[] = {{cocos2d::Size(960, 540), 75}, {cocos2d::Size(1280, 720), 100}};
    for (const auto& c : cases) {
        PlaySubOffset* strip = PlaySubOffset::create(c.size, stage->getLayer());
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->slotCount(), c.slots);
        JudgeBase& judge = stage->getLayer()->judge();
        judge.reset();
        strip->refresh();
        judge.recordOffset(0);
        strip->refresh();
        const float firstX = strip->lastDot().x;
        EXPECT_NEAR(firstX, strip->plotLeft() + 0.5f * (strip->plotRight() - strip->plotLeft()) / c.slots, 1e-3);
        for (int i = 1; i < c.slots; ++i) judge.recordOffset(10);
        strip->refresh();
        EXPECT_GT(strip->lastDot().x, firstX) << c.slots;
        EXPECT_LT(strip->lastDot().x, strip->plotRight());
        EXPECT_EQ(strip->dotCounter(), 0);
        judge.recordOffset(-10);
        strip->refresh();
        EXPECT_FLOAT_EQ(strip->lastDot().x, firstX) << c.slots;
        EXPECT_EQ(strip->dotCounter(), 1);
    }
}

// A retry clears the plot; the next refresh plots the new play's offsets from
// its first one, in the first column.
TEST_F(OffsetPanelTest, RestartClearsAndReplotsFromTheFirstOffset) {
    StagePlay* stage = startKey(0);
    ASSERT_TRUE(stage);
    PlaySubOffset* strip = stage->getOffsetPanel();
    ASSERT_TRUE(strip);
    JudgeBase& judge = stage->getLayer()->judge();
    for (int v : {5, -7, 12, 30}) judge.recordOffset(v);
    strip->refresh();
    ASSERT_EQ(strip->dotCounter(), 4);
    stage->restart();
    EXPECT_EQ(strip->dotCounter(), 0);
    EXPECT_TRUE(judge.getOffsets().empty());
    judge.recordOffset(-20);
    strip->refresh();
    EXPECT_EQ(strip->plottedCount(), 1u);
    EXPECT_EQ(strip->dotCounter(), 1);
    EXPECT_NEAR(strip->lastDot().y, strip->zeroLine() - 0.4f * strip->amplitude(), 1e-3);
    EXPECT_NEAR(strip->lastDot().x, strip->plotLeft() + 0.5f * (strip->plotRight() - strip->plotLeft()) / 100, 1e-3);
}

// The strip slides away while paused and comes back on resume, and it keeps
// plotting what was judged while it was away.
TEST_F(OffsetPanelTest, PauseHidesTheStripAndResumeShowsIt) {
    StagePlay* stage = startKey();
    ASSERT_TRUE(stage);
    PlaySubOffset* strip = stage->getOffsetPanel();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isShown());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FLOAT_EQ(strip->getPositionY(), 720);
    stage->togglePause();
    EXPECT_FALSE(strip->isShown());
    stage->getLayer()->judge().recordOffset(3);
    strip->refresh();
    EXPECT_EQ(strip->dotCounter(), 1);
    stage->togglePause();
    EXPECT_TRUE(strip->isShown());
    EXPECT_TRUE(strip->isVisible());
}

}  // namespace
