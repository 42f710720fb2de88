#include "BindingManager.h"
#include "CatchModeLayer.h"
#include "Dialogs/Masks.h"
#include "LaneModeLayer.h"
#include "StageFixture.h"
#include "StepModeLayer.h"
#include "TaikoModeLayer.h"

// The player's keys: a live play whose binding row is incomplete waits behind
// the overlay that asks for them, then plays with the keys the overlay stored.
namespace {

struct KeyBinding : StageFixture {
    struct Asked {
        int mode = -1, row = -1, keyCount = -1;
    };
    Asked asked;
    MaskBase* overlay = nullptr;

    void SetUp() override {
        StageFixture::SetUp();
        BindingManager::getInstance()->clearAll();
        PlayModeLayerBase::setKeyBindOverlayFactory([this](int mode, int row, int keyCount) {
            asked = {mode, row, keyCount};
            overlay = new MaskBase();
            overlay->init();
            overlay->autorelease();
            return overlay;
        });
    }
    void TearDown() override {
        PlayModeLayerBase::setKeyBindOverlayFactory(nullptr);
        BindingManager::getInstance()->clearAll();
        StageFixture::TearDown();
    }
    // What the overlay does when the player has pressed the keys: store them, close.
    void bind(int row, const std::vector<int>& codes) {
        for (size_t i = 0; i < codes.size(); ++i)
            BindingManager::getInstance()->setKey(row, static_cast<int>(i), codes[i]);
    }
    void close() {
        ASSERT_NE(overlay, nullptr);
        auto onClose = overlay->_onClose;
        overlay->removeFromParent();
        onClose(0);
    }
};

std::vector<int> codes(int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

TEST_F(KeyBinding, ALivePlayWaitsForTheKeysAndPlaysWithThem) {
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* play = start(info(chart.get(), 2, 0));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getState(), PlayState::Intro);
    EXPECT_EQ(asked.mode, kModeKey);
    EXPECT_EQ(asked.row, 0);  // four lanes
    EXPECT_EQ(asked.keyCount, 4);
    const double before = play->getJudgeTime();
    for (int i = 0; i < 10; ++i) frame(play);
    EXPECT_EQ(play->getJudgeTime(), before);  // nothing moves behind the overlay

    bind(0, codes(140, 4));
    close();
    EXPECT_EQ(play->getState(), PlayState::Running);
    auto& layer = *static_cast<LaneModeLayer*>(play->getLayer());
    EXPECT_EQ(layer.keyBinding(), codes(140, 4));
    EXPECT_TRUE(layer.onKey(142, true));  // the third lane's key plays
}

TEST_F(KeyBinding, AutoPlaysAndCompleteRowsAskForNothing) {
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* automatic = start(info(chart.get(), 2, kModAuto));
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->getState(), PlayState::Running);

    bind(0, codes(150, 4));
    StagePlay* live = start(info(chart.get(), 2, 0));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->getState(), PlayState::Running);
    EXPECT_EQ(overlay, nullptr);
    EXPECT_EQ(static_cast<LaneModeLayer*>(live->getLayer())->keyBinding(), codes(150, 4));
}

// Each mode's row, and what a complete row gives its lanes.
TEST_F(KeyBinding, EveryModeTakesItsOwnRow) {
    struct Case {
        const char* name;
        int32_t mode;
        int lanes;
        bool pad;
        int row;
        int keyCount;
    };
    const Case cases[] = {
        {"key 7", kModeKey, 7, false, 3, 7},
        {"step", kModeStep, 4, false, 9, 4},
        {"dj", kModeDJ, 8, false, 8, 8},
        {"pad", kModePad, 16, true, 12, 0},
    };
    for (const Case& c : cases) {
        asked = {};
        overlay = nullptr;
        auto chart = CodeChart::generated(c.lanes, 20, 150, c.pad);
        StagePlay* play = start(info(chart.get(), 2, 0, kPlayNormal, c.mode));
        ASSERT_NE(play, nullptr) << c.name;
        EXPECT_EQ(asked.mode, c.mode) << c.name;
        EXPECT_EQ(asked.row, c.row) << c.name;
        EXPECT_EQ(asked.keyCount, c.keyCount) << c.name;
        EXPECT_EQ(play->getState(), PlayState::Intro) << c.name;
    }
}

// The step row keeps a key per pad cell: the four arrows are cells 3, 7, 1
// and 5, and the cells no lane uses may stay empty.
TEST_F(KeyBinding, StepLanesPlayTheKeysOfTheirArrowCells) {
    BindingManager* bindings = BindingManager::getInstance();
    const int cells[] = {3, 7, 1, 5};
    for (int lane = 0; lane < 4; ++lane) bindings->setKey(9, cells[lane], 200 + lane);
    auto chart = CodeChart::generated(4, 20, 150);
    StagePlay* play = start(info(chart.get(), 2, 0, kPlayNormal, kModeStep));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getState(), PlayState::Running);
    EXPECT_EQ(static_cast<LaneModeLayer*>(play->getLayer())->keyBinding(), codes(200, 4));
}

// The turntable has two keys: places 0 and 8 of the row both play lane 0.
TEST_F(KeyBinding, BothTurntableKeysPlayTheTurntable) {
    bind(8, codes(160, 9));
    auto chart = CodeChart::generated(8, 20, 150);
    StagePlay* play = start(info(chart.get(), 2, 0, kPlayNormal, kModeDJ));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getState(), PlayState::Running);
    auto& layer = *static_cast<LaneModeLayer*>(play->getLayer());
    EXPECT_EQ(layer.keyBinding().size(), 9u);
    EXPECT_TRUE(layer.onKey(168, true));
    EXPECT_TRUE(layer.onKey(168, false));
}

}  // namespace
