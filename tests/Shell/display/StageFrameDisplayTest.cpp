// The frame every stage shows, drawn in a real 1280 x 720 window from the
// game's resource package: a message bar, the Yes/No dialog, the waiting
// spinner and the cursor over a plain stage. The frame is saved as a PNG to
// be looked at.
#include <gtest/gtest.h>

#include "2d/LayerColor.h"
#include "Artwork.h"
#include "GlobalConfigBase.h"
#include "PackageWindow.h"
#include "Stage.h"

using namespace cocos2d;

namespace {

const Color4B kBackdrop(0x10, 0x13, 0x1c, 255);  // the palette's background

// A stage with nothing of its own but the palette's background.
class PlainStage : public Stage {
public:
    static PlainStage* create() {
        auto* stage = new PlainStage();
        if (!stage->init()) {
            delete stage;
            return nullptr;
        }
        stage->autorelease();
        return stage;
    }
    bool init() override {
        if (!Stage::init()) return false;
        addChild(LayerColor::create(kBackdrop, _visibleSize.width, _visibleSize.height), -1);
        return true;
    }
};

class StageFrameDisplayTest : public PackageWindowTest {
protected:
    void SetUp() override {
        PackageWindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(Artwork::loadSheet("ui"));
        ASSERT_TRUE(Artwork::loadSheet("font-number"));
        start([] { return PlainStage::create(); });
    }
};

struct Point {
    int x, y;
    Color4B colour;
    int tolerance;
    const char* what;
};

TEST_F(StageFrameDisplayTest, MessageSpinnerCursorAndThenTheDialogOverAStage) {
    Stage* stage = main->getCurrentStage();
    ASSERT_NE(stage, nullptr);
    const float f = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    ASSERT_GT(f, 0);
    auto expectPoints = [this](std::initializer_list<Point> points) {
        for (const auto& p : points)
            EXPECT_TRUE(near(at(p.x, p.y), p.colour, p.tolerance))
                << p.what << " at " << p.x << "," << p.y << ": " << int(at(p.x, p.y).r) << " " << int(at(p.x, p.y).g)
                << " " << int(at(p.x, p.y).b);
    };

    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->showFps = true;
    }
    director->_measureFps = true;
    stage->refreshFps();
    stage->showWaiting(true);
    stage->showMessage("Screenshot has been saved to disk.", 0, 2.5f);
    view->onGLFWMouseMoveCallBack(nullptr, 1000, 720 - 560);
    frames(90);  // the bar has slid in, the spinner's ring has faded in
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/stage-frame-message.png");
    const int barHeight = static_cast<int>(1.5f * f);
    int lit = 0;  // the message's letters in the bar
    for (int x = 320; x < 960; ++x)
        for (int y = 0; y < barHeight; ++y) lit += at(x, y).r > 120;
    EXPECT_GT(lit, 200) << "the message is written in the bar";
    int digits = 0;  // the frame-rate counter's digits at the bottom-left corner
    for (int x = 0; x < 3 * f; ++x)
        for (int y = 0; y < f; ++y) digits += at(x, y).r > 160 && at(x, y).g > 160;
    EXPECT_GT(digits, 30) << "the frame rate is shown";
    expectPoints({
        {40, 360, kBackdrop, 4, "the stage"},
        {324, 2, Color4B(5, 6, 8, 255), 3, "the bar (black at 180) at the bottom, half the width"},
        {316, 2, kBackdrop, 4, "beside the bar"},
        {640, barHeight + 4, kBackdrop, 4, "above the bar"},
        {1000, 560, Color4B(0xe9, 0xed, 0xf5, 255), 30, "the cursor's centre"},
        {640, 72, Color4B(0x38, 0xc8, 0xff, 255), 40, "the spinner's ring"},
    });

    stage->showConfirmDialog("Leave the game?", 1);
    frames(10);
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/stage-frame-dialog.png");
    const int panelLeft = static_cast<int>(640 - 13.5f * f);
    expectPoints({
        {panelLeft - 6, 360, kBackdrop, 4, "beside the dialog"},
        {panelLeft + 6, 600, Color4B(2, 2, 3, 255), 3, "the dialog's panel (black at 220)"},
        {panelLeft + static_cast<int>(2.5f * f), static_cast<int>(0.4f * 720 - f), Color4B(0x24, 0x2c, 0x40, 255), 6,
         "the Yes button's base"},
    });
}

}  // namespace
