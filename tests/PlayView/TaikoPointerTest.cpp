#include "Hud/PausePanel.h"
#include "Hud/StageHud.h"
#include "JudgeCodes.h"
#include "PointerFixture.h"
#include "TaikoModeLayer.h"

namespace {

using cocos2d::Vec2;

TaikoModeLayer& drums(StagePlay* stage) { return *static_cast<TaikoModeLayer*>(stage->getLayer()); }

// Points of the 1280 x 720 field around the touch drum's centre (640, 0).
const Vec2 kLeftFace(390, 0);        // 0.35 heights left: face, one hand
const Vec2 kRightRim(1200, 100);     // 0.78 heights right: rim, one hand
const Vec2 kCentre(600, 40);         // 0.08 heights: face, both hands
const Vec2 kRightInnerRim(1040, 0);  // 0.56 heights: rim, both hands

using TaikoPointer = PointerFixture;

TEST_F(TaikoPointer, ATouchStrikesTheDrumPartUnderItWithOneOrBothHands) {
    auto chart = std::make_unique<CodeChart>(1);
    chart->drum(1, 1000);
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModeTaiko));
    ASSERT_TRUE(stage);
    struct Case {
        Vec2 point;
        int part;
        bool both;
    };
    const Case cases[] = {
        {kLeftFace, 1, false},  {kCentre, 1, true},    {{640, 100}, 2, true},     {{890, 50}, 2, false},
        {{640, 340}, 2, false}, {{640, 346}, 3, true}, {kRightInnerRim, 3, true}, {{240, 0}, 0, true},
        {{140, 300}, 0, false}, {kRightRim, 3, false}, {{1270, 710}, 3, false},
    };
    for (const Case& c : cases) {
        const TaikoModeLayer::DrumTouch touch = drums(stage).drumTouchAt(c.point);
        EXPECT_EQ(touch.part, c.part) << c.point.x << "," << c.point.y;
        EXPECT_EQ(touch.both, c.both) << c.point.x << "," << c.point.y;
    }
}

// A don, a kat, a don struck on the rim, a big don struck with both hands, a
// big kat struck twice, a roll, a balloon of 5 and a last don.
std::unique_ptr<CodeChart> touchChart() {
    auto chart = std::make_unique<CodeChart>(1);
    chart->drum(1, 1000);
    chart->drum(2, 1400);
    chart->drum(1, 1800);
    chart->drum(3, 2400);
    chart->drum(4, 3000);
    chart->drum(5, 3600, 4400);
    chart->drum(7, 5000, 6000, 5);
    chart->drum(1, 6500);
    return chart;
}

// The touches of the chart above: (time, point).
std::vector<std::pair<int32_t, Vec2>> touchInput() {
    std::vector<std::pair<int32_t, Vec2>> input = {{1000, kLeftFace}, {1400, kRightRim}, {1800, kRightRim},
                                                   {2400, kCentre},   {3000, kRightRim}, {3010, kRightRim}};
    for (int32_t t = 3650; t < 4400; t += 100) input.emplace_back(t, kLeftFace);
    for (int32_t t = 5100; t < 5600; t += 100) input.emplace_back(t, kCentre);
    input.emplace_back(6500, kRightInnerRim);  // a rim strike on a don: nothing
    return input;
}

void touchPlay(TaikoPointer& test, StagePlay* stage) {
    for (const auto& [time, point] : touchInput()) {
        test.playUntil(stage, time);
        test.click(stage, point);
    }
    test.playToEnd(stage);
}

TEST_F(TaikoPointer, TouchesStrikeNotesByAreaAndAreReplayedToTheSameResult) {
    auto chart = touchChart();
    StagePlay* live = enter(info(chart.get(), 2, 0, kPlayNormal, kModeTaiko));
    ASSERT_TRUE(live);
    touchPlay(*this, live);
    TaikoModeLayer& layer = drums(live);
    std::vector<int> codes;
    for (const auto& [time, code] : layer.judgements()) codes.push_back(code);
    const std::vector<int> expected = {
        kJudgeBest,       kJudgeBest,                                                           // don, kat
        kJudgeMiss,                                                                             // don struck on the rim
        kJudgeBest,       kJudgeSecondBest,                                                     // big don, both hands
        kJudgeBest,       kJudgeSecondBest,                                                     // big kat, two strikes
        kJudgeRollHit,    kJudgeRollHit,    kJudgeRollHit,    kJudgeRollHit,    kJudgeRollHit,  // the roll
        kJudgeRollHit,    kJudgeRollHit,    kJudgeRollHit,                                      //
        kJudgeBalloonHit, kJudgeBalloonHit, kJudgeBalloonHit, kJudgeBalloonHit, kJudgeBalloonPop,
        kJudgeMiss,  // the last don, struck on the rim only
    };
    EXPECT_EQ(codes, expected);
    // One strike a touch; the both-hands ones carry it in their lane byte.
    const auto& cells = layer.record().getCells();
    ASSERT_EQ(cells.size(), touchInput().size());
    EXPECT_EQ(static_cast<const PlayRecord::RecordCellKey*>(cells[0])->flag, 1);
    EXPECT_EQ(static_cast<const PlayRecord::RecordCellKey*>(cells[3])->flag, 1 | TaikoModeLayer::kBothHands);
    EXPECT_EQ(static_cast<const PlayRecord::RecordCellKey*>(cells.back())->flag, 3 | TaikoModeLayer::kBothHands);

    auto loaded = writtenAndRead(layer.record(), kModeTaiko);
    ASSERT_TRUE(loaded);
    StagePlay* replay = enter(info(chart.get(), 2, 0, kPlayReplay, kModeTaiko), std::move(loaded));
    ASSERT_TRUE(replay);
    touchPlay(*this, replay);  // the player's touches change nothing in a replay
    EXPECT_EQ(drums(replay).judgements(), layer.judgements());
    EXPECT_EQ(drums(replay).score().getDecimalScore().toString(), layer.score().getDecimalScore().toString());
    EXPECT_EQ(drums(replay).score().getMaxCombo(), layer.score().getMaxCombo());
    EXPECT_EQ(drums(replay).score().getGauge(), layer.score().getGauge());
}

TEST_F(TaikoPointer, ClicksOnThePauseButtonAndPanelStrikeNothing) {
    // Every point of the field strikes the drum, so a click the stage keeps shows in the record.
    auto chart = touchChart();
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModeTaiko));
    ASSERT_TRUE(stage);
    Vec2 pauseButton, dimUp;
    ASSERT_TRUE(findPoint(
        stage, [&](const Vec2& p) { return stage->getHud()->hitsPauseButton(p); }, pauseButton));
    playUntil(stage, 1000);
    click(stage, kLeftFace);
    EXPECT_EQ(drums(stage).record().getCells().size(), 1u);
    click(stage, pauseButton);
    ASSERT_EQ(stage->getState(), PlayState::Countdown);
    for (int i = 0; i < 2; ++i) director->getActionManager()->update(1.0f);  // the panel slides in
    ASSERT_TRUE(findPoint(
        stage, [&](const Vec2& p) { return stage->getPausePanel()->hit(p) == PausePanel::Action::DimUp; }, dimUp));
    const int dim = stage->getHud()->getDim()->getOpacity();
    click(stage, dimUp);
    EXPECT_EQ(stage->getHud()->getDim()->getOpacity(), dim + 10);
    click(stage, pauseButton);
    EXPECT_EQ(stage->getState(), PlayState::Resuming);
    for (int i = 0; i < 120 && stage->getState() != PlayState::Running; ++i) frame(stage);
    // A touch that began on the pause button stays the stage's while it is dragged onto the drum.
    press(stage, pauseButton);
    moveTo(stage, kLeftFace);
    release();
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    EXPECT_EQ(drums(stage).record().getCells().size(), 1u);
}

TEST_F(TaikoPointer, AutoPlayIgnoresTouches) {
    auto chart = touchChart();
    StagePlay* plain = enter(info(chart.get(), 2, kModAuto, kPlayNormal, kModeTaiko));
    StagePlay* touched = enter(info(chart.get(), 2, kModAuto, kPlayNormal, kModeTaiko));
    ASSERT_TRUE(plain && touched);
    playToEnd(plain);
    touchPlay(*this, touched);
    EXPECT_EQ(drums(touched).judgements(), drums(plain).judgements());
}

}  // namespace
