#include "BindingManager.h"
#include "CatchModeLayer.h"
#include "JudgeCodes.h"
#include "PointerFixture.h"

namespace {

using cocos2d::Vec2;

CatchModeLayer& catcher(StagePlay* stage) { return *static_cast<CatchModeLayer*>(stage->getLayer()); }

constexpr int kMouseLeft = 169;
constexpr int kMouseRight = 170;
constexpr int kCatchRow = 10;

// Fruits at the left edge, the right edge and the middle.
std::unique_ptr<CodeChart> edgeChart() {
    auto chart = std::make_unique<CodeChart>(1);
    chart->fruit(64, 1500);
    chart->fruit(448, 3500);
    chart->fruit(256, 5000);
    return chart;
}

// The mouse buttons bound as the catcher's left and right keys, dash on Shift.
struct CatchPointer : PointerFixture {
    void SetUp() override {
        PointerFixture::SetUp();
        BindingManager* bindings = BindingManager::getInstance();
        bindings->setKey(kCatchRow, 0, kMouseLeft);
        bindings->setKey(kCatchRow, 1, kMouseRight);
        bindings->setKey(kCatchRow, 2, static_cast<int>(cocos2d::EventKeyboard::KeyCode::KEY_LEFT_SHIFT));
    }
    void TearDown() override {
        BindingManager::getInstance()->clearRow(kCatchRow);
        PointerFixture::TearDown();
    }

    // Left button from 1000 ms for the 192 units to the left fruit (0.5 a ms),
    // right button from 2000 ms for the 384 units to the right one; the
    // middle fruit is left alone. The pointer sweeps over the field meanwhile.
    void mousePlay(StagePlay* stage) {
        playUntil(stage, 1000);
        press(stage, Vec2(640, 300));
        playUntil(stage, 1192);
        moveTo(stage, Vec2(100, 600));
        playUntil(stage, 1384);
        release();
        playUntil(stage, 2000);
        moveTo(stage, Vec2(1000, 200));
        button(GLFW_MOUSE_BUTTON_RIGHT, true);
        playUntil(stage, 2768);
        button(GLFW_MOUSE_BUTTON_RIGHT, false);
        playToEnd(stage);
    }
};

TEST_F(CatchPointer, MouseButtonsBoundAsKeysMoveTheCatcherAndIsReplayedToTheSameResult) {
    auto chart = edgeChart();
    StagePlay* live = enter(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
    ASSERT_TRUE(live);
    CatchModeLayer& layer = catcher(live);
    ASSERT_EQ(
        layer.keyBinding(),
        (std::vector<int>{kMouseLeft, kMouseRight, static_cast<int>(cocos2d::EventKeyboard::KeyCode::KEY_LEFT_SHIFT)}));
    mousePlay(live);
    ASSERT_EQ(live->getState(), PlayState::Ended);
    EXPECT_EQ(layer.codeOf(0), kJudgeBest);
    EXPECT_EQ(layer.codeOf(1), kJudgeBest);
    EXPECT_EQ(layer.codeOf(2), kJudgeMiss);
    EXPECT_NEAR(layer.catcherX(), 448, 16);

    auto loaded = writtenAndRead(layer.record(), kModeCatch);
    ASSERT_TRUE(loaded);
    StagePlay* replay = enter(info(chart.get(), 2, 0, kPlayReplay, kModeCatch), std::move(loaded));
    ASSERT_TRUE(replay);
    mousePlay(replay);  // the player's buttons change nothing in a replay
    EXPECT_EQ(catcher(replay).judgements(), layer.judgements());
    EXPECT_EQ(catcher(replay).catcherX(), layer.catcherX());
    EXPECT_EQ(catcher(replay).score().getDecimalScore().toString(), layer.score().getDecimalScore().toString());
    EXPECT_EQ(catcher(replay).score().getGauge(), layer.score().getGauge());
}

TEST_F(CatchPointer, TouchesDoNotMoveTheCatcher) {
    BindingManager::getInstance()->clearRow(kCatchRow);  // the layer's own keys: the mouse is no key
    auto chart = edgeChart();
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
    ASSERT_TRUE(stage);
    playUntil(stage, 1000);
    press(stage, Vec2(300, 100));
    for (int x = 300; x > 0; x -= 20) {
        frame(stage);
        moveTo(stage, Vec2(static_cast<float>(x), 100));
    }
    release();
    playToEnd(stage);
    EXPECT_EQ(catcher(stage).catcherX(), CatchModeLayer::kFieldWidth / 2);
    EXPECT_EQ(catcher(stage).codeOf(0), kJudgeMiss);
    EXPECT_EQ(catcher(stage).codeOf(2), kJudgeBest);
}

}  // namespace
