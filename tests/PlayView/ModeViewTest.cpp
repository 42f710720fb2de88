// What the catch, pad and taiko views show, frame by frame, on the headless view.
#include "CatchModeLayer.h"
#include "CatchView.h"
#include "CodeChart.h"
#include "DrivenLayer.h"
#include "HeadlessDirector.h"
#include "JudgeCodes.h"
#include "PadModeLayer.h"
#include "PadView.h"
#include "Score.h"
#include "Widgets/NumberSprite.h"
#include "TaikoModeLayer.h"
#include "TaikoView.h"

namespace {

class ModeView : public HeadlessDirector {
protected:
    void TearDown() override {
        for (cocos2d::Node* view : views) view->release();
        views.clear();
        HeadlessDirector::TearDown();
    }
    // Keeps a view alive for the test's length.
    template<class T> T* keep(T* view) {
        EXPECT_TRUE(view);
        if (view) {
            view->retain();
            views.push_back(view);
        }
        return view;
    }
    static constexpr float W = 1280, H = 720;
    std::vector<cocos2d::Node*> views;
};

constexpr int kLeft = 0, kRight = 1, kDash = 2;

TEST_F(ModeView, AfterimagesTrailADashAndFadeWithinItsTime) {
    CodeChart chart(1);
    chart.fruit(256, 20000);
    DrivenLayer<CatchModeLayer> play(chart, kModeCatch, 0);
    CatchView* view = keep(CatchView::create(&play.layer, cocos2d::Size(W, H)));
    play.playTo(0, view);
    EXPECT_EQ(view->visibleTrails(), 0);
    //   0 ms  left + dash held: one afterimage a frame, each fading over 150 ms
    // 160 ms  dash let go: the last ones fade, none is added
    play.key(kLeft, true);
    play.key(kDash, true);
    play.playTo(160, view);
    EXPECT_GE(view->visibleTrails(), static_cast<int>(CatchView::kFade / 16) - 1);
    play.key(kDash, false);
    play.playTo(240, view);
    EXPECT_GT(view->visibleTrails(), 0);
    play.playTo(320, view);
    EXPECT_EQ(view->visibleTrails(), 0);
    // Standing still with dash held leaves afterimages too.
    play.key(kLeft, false);
    play.key(kDash, true);
    play.playTo(400, view);
    EXPECT_GT(view->visibleTrails(), 0);
}

TEST_F(ModeView, AHyperDashTrailsInRed) {
    CodeChart chart(1);
    chart.fruit(30, 1000);
    chart.fruit(500, 1200);
    DrivenLayer<CatchModeLayer> play(chart, kModeCatch, 0);
    CatchView* view = keep(CatchView::create(&play.layer, cocos2d::Size(W, H)));
    play.key(kLeft, true);
    play.key(kDash, true);
    play.playTo(500, view);
    for (int i = 0; i < CatchView::kTrails; ++i)
        if (view->isTrailHyper(i)) ADD_FAILURE() << "a plain dash trailed in red";
    while (!play.layer.isJudged(0)) play.playTo(play.now + 16, view);
    play.key(kLeft, false);
    play.key(kRight, true);
    play.playTo(play.now + 48, view);
    ASSERT_GT(play.layer.hyperDashFactor(), 1.0);
    int hyper = 0;
    for (int i = 0; i < CatchView::kTrails; ++i) hyper += view->isTrailHyper(i);
    EXPECT_GE(hyper, 2);
}

TEST_F(ModeView, CatchObjectsStandWhereTheirTimeAndXPutThem) {
    CodeChart chart(1);
    chart.fruit(0, 1000);
    chart.fruit(512, 1600);
    DrivenLayer<CatchModeLayer> play(chart, kModeCatch);
    CatchView* view = keep(CatchView::create(&play.layer, cocos2d::Size(W, H)));
    play.playTo(400, view);
    // The field is 4:3 and centred: 960 wide at 720 lines, from 160 to 1120.
    EXPECT_FLOAT_EQ(view->toScreen(0, 0).x, 160);
    EXPECT_FLOAT_EQ(view->toScreen(512, 0).x, 1120);
    EXPECT_FLOAT_EQ(view->toScreen(600, 384).y, H);
    EXPECT_FLOAT_EQ(view->toScreen(600, 384).x, 1120);
}

TEST_F(ModeView, ABigNoteSecondHitShowsTheBigSplashAndEachStrikeFlashesItsDrumPart) {
    CodeChart chart(1);
    chart.drum(3, 1000);
    chart.drum(2, 1400);
    DrivenLayer<TaikoModeLayer> play(chart, kModeTaiko, 0);
    TaikoView* view = keep(TaikoView::create(&play.layer, cocos2d::Size(W, H)));
    play.playTo(992, view);
    EXPECT_FALSE(view->splash()->isVisible());
    struct Step {
        int key;
        int splashCode;  // the code whose splash shows after the strike
        float scale;     // of the splash against a first hit's
    } steps[] = {{1, kJudgeBest, 1.0f}, {2, kJudgeSecondBest, 1.2f}};
    float firstHeight = 0;
    for (const Step& step : steps) {
        play.key(step.key, true);
        play.playTo(play.now + 16, view);
        EXPECT_TRUE(view->splash()->isVisible());
        EXPECT_EQ(view->splash()->getTag(), step.splashCode);
        const float height = view->splash()->getBoundingBox().size.height;
        if (firstHeight == 0) firstHeight = height;
        EXPECT_NEAR(height / firstHeight, step.scale, 0.01f);
        EXPECT_TRUE(view->drumFlash(step.key)->isVisible());
    }
    play.playTo(play.now + TaikoView::kDrumFlash, view);
    for (int part = 0; part < 4; ++part) EXPECT_FALSE(view->drumFlash(part)->isVisible()) << part;
}

TEST_F(ModeView, TaikoNotesComeFromTheRightAndFlyOffWhenStruck) {
    CodeChart chart(1);
    chart.drum(1, 1000);
    chart.drum(2, 1500);
    DrivenLayer<TaikoModeLayer> play(chart, kModeTaiko);
    TaikoView* view = keep(TaikoView::create(&play.layer, cocos2d::Size(W, H)));
    play.playTo(500, view);
    const auto& records = play.layer.positions();
    // Half a second at 120 BPM is one beat: one beat space on the lane.
    const float beat = view->headX(*records[1]) - view->headX(*records[0]);
    const double ahead = (1000 - play.layer.judgeTime()) / 500;
    EXPECT_NEAR(view->headX(*records[0]) - view->judgePoint().x, beat * ahead, 1);
    EXPECT_EQ(view->shownNotes(), 2);
    // Struck in auto play at 1000 ms: the don leaves the lane upwards.
    play.playTo(1200, view);
    bool flying = false;
    for (int slot = 0; slot < view->shownNotes(); ++slot) flying |= view->noteHead(slot)->getPositionY() > 0;
    EXPECT_TRUE(flying);
    play.playTo(1000 + TaikoView::kFlight + 50, view);
    EXPECT_EQ(view->shownNotes(), 1);
}

TEST_F(ModeView, PadMarkersComeInTheirCellsAndJudgedCellsBurstInTheJudgementColour) {
    CodeChart chart(16, true);
    chart.tap(5, 2000);
    chart.tap(10, 3000);
    DrivenLayer<PadModeLayer> play(chart, kModePad);
    PadView* view = keep(PadView::create(&play.layer, cocos2d::Size(W, H)));
    const double approach = play.layer.approachTime();
    play.playTo(2000 - approach - 32, view);
    for (int cell = 0; cell < PadView::kCells; ++cell) EXPECT_FALSE(view->marker(cell)->isVisible()) << cell;
    play.playTo(2000 - approach / 2, view);
    EXPECT_TRUE(view->marker(5)->isVisible());
    EXPECT_FALSE(view->marker(10)->isVisible());
    const float halfWay = view->marker(5)->getBoundingBox().size.width;
    play.playTo(1990, view);
    EXPECT_GT(view->marker(5)->getBoundingBox().size.width, halfWay);
    EXPECT_LE(view->marker(5)->getBoundingBox().size.width, 0.9f * view->cellSize() + 0.5f);
    // Auto play presses at 2000 ms: the cell bursts in the best colour.
    play.playTo(2050, view);
    EXPECT_FALSE(view->marker(5)->isVisible());
    EXPECT_TRUE(view->burst(5)->isVisible());
    EXPECT_EQ(view->burst(5)->getColor(), PadView::judgementColour(kJudgeBest));
    play.playTo(2050 + PadView::kBurst, view);
    EXPECT_FALSE(view->burst(5)->isVisible());
    // The grid is centred and four cells high.
    EXPECT_FLOAT_EQ(view->cellSize(), H / 4);
    EXPECT_FLOAT_EQ(view->cellCentre(0).x + view->cellCentre(3).x, W);
    EXPECT_FLOAT_EQ(view->cellCentre(12).y, H / 8);
}

TEST_F(ModeView, ThePadApproachFollowsTheChartSpeed) {
    struct Case {
        int level, approach;
    } cases[] = {{20, 600}, {-20, 1050}, {-30, 1140}, {0, 840}};
    for (const Case& c : cases) EXPECT_EQ(PadModeLayer::approachForSpeed(c.level), c.approach) << c.level;
}

}  // namespace

namespace {

TEST_F(ModeView, ARollCountsItsStrikesAndABalloonCountsDownInItsCircle) {
    CodeChart chart(1);
    chart.drum(5, 1000, 1600);
    chart.drum(7, 2500, 3500, 5);
    DrivenLayer<TaikoModeLayer> play(chart, kModeTaiko);
    TaikoView* view = keep(TaikoView::create(&play.layer, cocos2d::Size(W, H)));
    play.playTo(990, view);
    EXPECT_FALSE(view->isCounterShown());
    // Auto play drums the roll: the counter follows its strikes.
    play.playTo(1300, view);
    ASSERT_TRUE(view->isCounterShown());
    EXPECT_EQ(view->counterValue(), play.layer.positions()[0]->note->hitsTaken);
    EXPECT_GT(view->counterValue(), 2);
    EXPECT_FALSE(view->balloonCircle()->isVisible());
    // It stays half a second after the roll's end, then goes.
    play.playTo(2050, view);
    EXPECT_TRUE(view->isCounterShown());
    play.playTo(2120, view);
    EXPECT_FALSE(view->isCounterShown());
    // The balloon shows the strikes left in its circle until it pops.
    const HitObjectTaiko* balloon = play.layer.positions()[1]->note;
    for (int i = 0; i < 400 && balloon->hitsTaken < 2; ++i) play.playTo(play.now + 16, view);
    ASSERT_EQ(balloon->hitsTaken, 2);
    EXPECT_TRUE(view->isCounterShown());
    EXPECT_TRUE(view->balloonCircle()->isVisible());
    EXPECT_EQ(view->counterValue(), 3);
    for (int i = 0; i < 400 && balloon->hitsTaken < balloon->hits; ++i) play.playTo(play.now + 16, view);
    play.playTo(play.now + 16, view);
    EXPECT_FALSE(view->isCounterShown());
    EXPECT_FALSE(view->balloonCircle()->isVisible());
}

}  // namespace

namespace {

// The combo the view's numbers head for, and whether the bar marked a judgement.
int shownCombo(const ModeHud& hud) { return static_cast<int>(hud.hud()->getCombo()->getTarget()); }

TEST_F(ModeView, EachFieldsNumbersFollowTheScoreAndARetryStartsThemAtZero) {
    CodeChart fruits(1), cells(16, true), drums(1);
    for (int i = 0; i < 20; ++i) {
        fruits.fruit(64 + (i * 97) % 384, 1000 + i * 200);
        cells.tap(i % 16, 1000 + i * 200);
        drums.drum(1 + i % 2, 1000 + i * 200);
    }
    DrivenLayer<CatchModeLayer> catchPlay(fruits, kModeCatch);
    DrivenLayer<PadModeLayer> padPlay(cells, kModePad);
    DrivenLayer<TaikoModeLayer> taikoPlay(drums, kModeTaiko);
    CatchView* catchView = keep(CatchView::create(&catchPlay.layer, cocos2d::Size(W, H)));
    PadView* padView = keep(PadView::create(&padPlay.layer, cocos2d::Size(W, H)));
    TaikoView* taikoView = keep(TaikoView::create(&taikoPlay.layer, cocos2d::Size(W, H)));
    catchPlay.playTo(2500, catchView);
    padPlay.playTo(2500, padView);
    taikoPlay.playTo(2500, taikoView);
    struct Field {
        const char* name;
        const ModeHud& hud;
        Score& score;
    } fields[] = {{"catch", catchView->hud(), catchPlay.layer.score()},
                  {"pad", padView->hud(), padPlay.layer.score()},
                  {"taiko", taikoView->hud(), taikoPlay.layer.score()}};
    for (const Field& field : fields) {
        EXPECT_GE(field.score.getCombo(), 7u) << field.name;
        EXPECT_EQ(shownCombo(field.hud), static_cast<int>(field.score.getCombo())) << field.name;
        EXPECT_TRUE(field.hud.barFilled()) << field.name;
    }
    catchPlay.layer.restart();
    padPlay.layer.restart();
    taikoPlay.layer.restart();
    catchView->update(0);
    padView->update(0);
    taikoView->update(0);
    for (const Field& field : fields) {
        EXPECT_EQ(shownCombo(field.hud), 0) << field.name;
        EXPECT_EQ(field.hud.hud()->getCombo()->getValue(), 0) << field.name << " at once, not rolling";
    }
}

}  // namespace

namespace {

TEST_F(ModeView, WithHideNotesFadeOutOnTheirWayIn) {
    // (ms before the note, opacity): far away fully shown, close by gone.
    CodeChart fruits(1), cells(16, true), drums(1);
    fruits.fruit(256, 3000);
    cells.tap(6, 3000);
    drums.drum(1, 3000);
    DrivenLayer<CatchModeLayer> catchPlay(fruits, kModeCatch, kModAuto | kModHide);
    DrivenLayer<PadModeLayer> padPlay(cells, kModePad, kModAuto | kModHide);
    DrivenLayer<TaikoModeLayer> taikoPlay(drums, kModeTaiko, kModAuto | kModHide);
    CatchView* catchView = keep(CatchView::create(&catchPlay.layer, cocos2d::Size(W, H)));
    PadView* padView = keep(PadView::create(&padPlay.layer, cocos2d::Size(W, H)));
    TaikoView* taikoView = keep(TaikoView::create(&taikoPlay.layer, cocos2d::Size(W, H)));
    const double fall = catchPlay.layer.fallTime(), approach = padPlay.layer.approachTime();
    // The pad marker grows from 80 to 255 over the approach; with Hide it is
    // gone from 60 % of the approach on.
    struct Step {
        double catchAhead, padAhead, taikoAhead;
        int opacity, padOpacity;
    } steps[] = {{0.9 * fall, 0.9 * approach, 2000, 255, 80 + 175 / 10}, {0.2 * fall, 0.2 * approach, 400, 0, 0}};
    for (const Step& step : steps) {
        catchPlay.playTo(3000 - step.catchAhead, catchView);
        padPlay.playTo(3000 - step.padAhead, padView);
        taikoPlay.playTo(3000 - step.taikoAhead, taikoView);
        EXPECT_NEAR(catchView->objectSprite(0)->getOpacity(), step.opacity, 12) << "catch";
        EXPECT_TRUE(padView->marker(6)->isVisible());
        EXPECT_NEAR(padView->marker(6)->getOpacity(), step.padOpacity, 6) << "pad";
        EXPECT_NEAR(taikoView->noteHead(0)->getOpacity(), step.opacity, 12) << "taiko";
    }
}

}  // namespace

namespace {

TEST_F(ModeView, APressedPadCellLooksDownUntilTwentyMillisecondsAfterItsRelease) {
    CodeChart cells(16, true);
    cells.tap(5, 5000);
    DrivenLayer<PadModeLayer> play(cells, kModePad, 0);
    PadView* view = keep(PadView::create(&play.layer, cocos2d::Size(W, H)));
    play.playTo(1000, view);
    EXPECT_EQ(view->key(5)->getColor(), cocos2d::Color3B::WHITE);
    //  1000 ms  cell 5 pressed      down
    //  1200 ms  released            still down
    //  1210 ms                      still down
    //  1230 ms                      up
    play.key(5, true);
    view->update(0);
    EXPECT_TRUE(play.layer.isCellDown(5));
    EXPECT_NE(view->key(5)->getColor(), cocos2d::Color3B::WHITE);
    EXPECT_FALSE(play.layer.isCellDown(6));
    play.playTo(1200, view);
    play.key(5, false);
    play.setTime(1210);
    EXPECT_TRUE(play.layer.isCellDown(5));
    play.setTime(1230);
    EXPECT_FALSE(play.layer.isCellDown(5));
    view->update(0);
    EXPECT_EQ(view->key(5)->getColor(), cocos2d::Color3B::WHITE);
    // A pause lets go of every held cell.
    play.key(9, true);
    play.layer.setPaused(true);
    play.setTime(2000);
    EXPECT_FALSE(play.layer.isCellDown(9));
}

}  // namespace
