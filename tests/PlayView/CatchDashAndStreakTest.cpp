// The catch mode's hyper dash and slide streaks, played through the stage.
#include <cmath>

#include "CatchModeLayer.h"
#include "DrivenLayer.h"
#include "JudgeCodes.h"
#include "StageFixture.h"

namespace {

// A catch chart that also has catch slides.
class SlideChart : public CodeChart {
public:
    SlideChart() : CodeChart(1) {}
    void slide(int32_t x, int32_t endX, int32_t start, int32_t end) {
        auto* note = new HitObjectCatchSlide();
        note->x = x;
        note->endX = endX;
        note->start.time = start;
        note->end.time = end;
        note->flags = NoteFlag::CatchSlide;
        notes.push_back(note);
        lastNoteEnd = std::max(lastNoteEnd, end);
        firstNoteTime = notes.front()->start.time;
    }
};

CatchModeLayer& catcher(StagePlay* stage) { return *static_cast<CatchModeLayer*>(stage->getLayer()); }

struct CatchDash : StageFixture {
    // Holds the keys (indices into the layer's binding: 0 left, 1 right, 2 dash).
    void press(StagePlay* stage, std::initializer_list<int> keys, bool down) {
        for (int key : keys) {
            const int code = catcher(stage).keyBinding()[key];
            down ? stage->pressKey(code) : stage->releaseKey(code);
        }
    }
    // Frames until the object is judged.
    void playUntilJudged(StagePlay* stage, size_t object) {
        for (int i = 0; i < 10000 && !catcher(stage).isJudged(object); ++i) frame(stage);
    }
};

// A fruit at the left edge at 1000 ms, then one at the far right 200 ms
// later: 470 units apart, a plain dash (1 unit per ms) covers 200.
std::unique_ptr<SlideChart> leapChart(int32_t gap) {
    auto chart = std::make_unique<SlideChart>();
    chart->fruit(30, 1000);
    chart->fruit(500, 1000 + gap);
    return chart;
}

TEST_F(CatchDash, HyperDashReachesATargetAPlainDashCannot) {
    // Level 2: catcher 96 wide, slack 36 x sqrt 2 ms.
    //   0 ms        left + dash to the edge
    //   ~894 ms     the first fruit meets the plate: caught, the dash armed
    //   then        right + dash: carried ahead, then a plain dash into the target
    struct Case {
        bool dash;
        int expected;
    } cases[] = {{true, kJudgeBest}, {false, kJudgeMiss}};
    for (const Case& c : cases) {
        auto chart = leapChart(200);
        StagePlay* stage = start(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
        ASSERT_TRUE(stage);
        CatchModeLayer& layer = catcher(stage);
        press(stage, {0, 2}, true);
        playUntilJudged(stage, 0);
        EXPECT_EQ(layer.codeOf(0), kJudgeBest);
        ASSERT_EQ(layer.hyperDashTarget(), &layer.objects()[1]);
        const double slack = CatchModeLayer::hyperDashSlack(2);
        EXPECT_DOUBLE_EQ(layer.hyperDashFactor(), (48.0 + 470) / (200 - slack));
        press(stage, {0}, false);
        if (!c.dash) press(stage, {2}, false);
        press(stage, {1}, true);
        playToEnd(stage);
        EXPECT_EQ(layer.codeOf(1), c.expected) << "dash " << c.dash;
    }
}

TEST_F(CatchDash, HyperDashHandsOverToAPlainDashThatArrivesOnTime) {
    auto chart = leapChart(200);
    StagePlay* stage = start(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
    ASSERT_TRUE(stage);
    CatchModeLayer& layer = catcher(stage);
    press(stage, {0, 2}, true);
    playUntilJudged(stage, 0);
    ASSERT_GT(layer.hyperDashFactor(), 1.0);
    press(stage, {0}, false);
    press(stage, {1}, true);
    // While armed the catcher runs ahead of a plain dash (one unit per ms);
    // it never passes the point from which a plain dash meets the target at
    // its time, and once there it moves at the plain speed.
    bool carried = false;
    for (int i = 0; i < 200 && !layer.isJudged(1); ++i) {
        const double from = layer.catcherX();
        const double before = layer.judgeTime();
        const bool armed = layer.hyperDashFactor() > 1.0;
        frame(stage);
        const double plain = layer.judgeTime() - before;
        const double moved = layer.catcherX() - from;
        const double limit = 500 - (layer.objects()[1].start - layer.judgeTime());
        EXPECT_LE(layer.catcherX(), std::max(limit, from + plain) + 1e-6) << layer.judgeTime();
        if (armed && moved > 1.5 * plain) carried = true;
        if (!armed) EXPECT_LE(moved, plain + 1e-6) << layer.judgeTime();
    }
    EXPECT_TRUE(carried);
    EXPECT_EQ(layer.hyperDashFactor(), 1.0);
    EXPECT_EQ(layer.codeOf(1), kJudgeBest);
}

TEST_F(CatchDash, ATargetCloserThanTheSlackKeepsTheCatcherOnTheField) {
    // 40 ms between the fruits: no finite factor; the catcher jumps to the
    // limit and stays a number inside the field.
    auto chart = leapChart(40);
    StagePlay* stage = start(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
    ASSERT_TRUE(stage);
    CatchModeLayer& layer = catcher(stage);
    press(stage, {0, 2}, true);
    playUntilJudged(stage, 0);
    EXPECT_EQ(layer.hyperDashFactor(), CatchModeLayer::kHyperDashCap);
    press(stage, {0}, false);
    press(stage, {1}, true);
    playToEnd(stage);
    EXPECT_TRUE(std::isfinite(layer.catcherX()));
    EXPECT_GE(layer.catcherX(), 0);
    EXPECT_LE(layer.catcherX(), CatchModeLayer::kFieldWidth);
}

// A slide from the middle to the right edge, 1000..2000 ms.
std::unique_ptr<SlideChart> slideChart() {
    auto chart = std::make_unique<SlideChart>();
    chart->slide(256, 500, 1000, 2000);
    return chart;
}

TEST_F(CatchDash, AStreakLeftByTheCatcherBreaksTheComboOnce) {
    auto chart = slideChart();
    StagePlay* stage = start(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
    ASSERT_TRUE(stage);
    CatchModeLayer& layer = catcher(stage);
    ASSERT_EQ(layer.streaks().size(), 1u);
    // The catcher stays in the middle: the head is caught, then slides away.
    playToEnd(stage);
    EXPECT_EQ(countCode(layer.judgements(), kJudgeComboBreak), 1);
    EXPECT_TRUE(layer.streaks()[0].broken);
    EXPECT_EQ(layer.codeOf(0), kJudgeBest);
    EXPECT_EQ(countCode(layer.judgements(), kJudgeMiss), 1);  // the end fruit at the edge
}

TEST_F(CatchDash, AutoPlayRidesTheStreakWithoutABreak) {
    auto chart = slideChart();
    StagePlay* stage = start(info(chart.get(), 2, kModAuto, kPlayNormal, kModeCatch));
    ASSERT_TRUE(stage);
    CatchModeLayer& layer = catcher(stage);
    bool seenRunning = false;
    for (int i = 0; i < 100000 && stage->getState() != PlayState::Ended; ++i) {
        frame(stage);
        const CatchModeLayer::Streak& streak = layer.streaks()[0];
        if (streak.shown && streak.headY <= layer.plate()) {
            seenRunning = true;
            EXPECT_NEAR(streak.headX, layer.catcherX(), layer.catcherWidth() / 2);
        }
    }
    EXPECT_TRUE(seenRunning);
    EXPECT_EQ(countCode(layer.judgements(), kJudgeComboBreak), 0);
    EXPECT_FALSE(layer.streaks()[0].broken);
    EXPECT_TRUE(layer.score().isFullCombo());
}

}  // namespace

namespace {

using Placed = DrivenLayer<CatchModeLayer>;

TEST(CatchPlacement, ChartXIsClampedToTheFieldAndMirroredWithFlip) {
    struct Case {
        int32_t chartX;
        double plain, flipped;
    } cases[] = {{-20, 0, 512}, {0, 0, 512}, {100, 100, 412}, {512, 512, 0}, {600, 512, 0}};
    CodeChart chart(1);
    for (size_t i = 0; i < std::size(cases); ++i) chart.fruit(cases[i].chartX, 1000 + static_cast<int32_t>(i) * 500);
    Placed plain(chart, kModeCatch);
    Placed flipped(chart, kModeCatch, kModAuto | kModFlip);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(plain.layer.trueX(i), cases[i].plain) << cases[i].chartX;
        EXPECT_EQ(plain.layer.startX(i), cases[i].plain) << cases[i].chartX;
        EXPECT_EQ(flipped.layer.trueX(i), cases[i].flipped) << cases[i].chartX;
    }
}

TEST(CatchPlacement, LuckStartsObjectsWithinABandAndAReplaySeesTheSameStarts) {
    CodeChart chart(1);
    for (int i = 0; i < 30; ++i) chart.fruit(64 + (i * 97) % 384, 1000 + i * 300);
    Placed live(chart, kModeCatch, kModLuck);
    const int32_t band = 2 * 64 + 128;  // judge level 2
    int moved = 0;
    for (size_t i = 0; i < live.layer.objects().size(); ++i) {
        EXPECT_EQ(live.layer.trueX(i), live.layer.objects()[i].object->x);
        EXPECT_LE(std::abs(live.layer.startX(i) - live.layer.trueX(i)), band / 2);
        moved += live.layer.startX(i) != live.layer.trueX(i);
    }
    EXPECT_GT(moved, 20);
    Placed replay(chart, kModeCatch, kModLuck, &live.layer.record());
    for (size_t i = 0; i < live.layer.objects().size(); ++i) EXPECT_EQ(replay.layer.startX(i), live.layer.startX(i));
}

TEST(CatchPlacement, FallTimeFollowsTheApproachRateAndStaysPositive) {
    struct Case {
        double approachRate, fallTime;
    } cases[] = {{0, 1800 * 0.91}, {5, 1200 * 0.91}, {10, 450 * 0.91}, {30, CatchModeLayer::kShortestFall}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CatchModeLayer::fallTimeForApproachRate(c.approachRate), c.fallTime) << c.approachRate;
}

TEST_F(CatchDash, AutoPlayCatchesEverythingWithFlipAndLuck) {
    for (int32_t mods : {kModAuto | kModFlip, kModAuto | kModLuck}) {
        CodeChart chart(1);
        for (int i = 0; i < 30; ++i) chart.fruit(16 + (i * 97) % 480, 1000 + i * 300);
        StagePlay* stage = start(info(&chart, 2, mods, kPlayNormal, kModeCatch));
        ASSERT_TRUE(stage);
        playToEnd(stage);
        EXPECT_EQ(countCode(catcher(stage).judgements(), kJudgeBest), 30) << mods;
    }
}

}  // namespace
