// The start-up stage's opening frame in a real window from the game's
// package: the logo and the second title from its UI script over the splash.
// The frame is saved as a PNG to be looked at.
#include <gtest/gtest.h>

#include "PackageWindow.h"
#include "StageStart.h"

using namespace cocos2d;

namespace {

class StartScreenDisplayTest : public PackageWindowTest {};

TEST_F(StartScreenDisplayTest, TheScriptPlacesTheLogoAndTheTitle) {
    start([] { return StageStart::create(); });
    auto* stage = dynamic_cast<StageStart*>(main->getCurrentStage());
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->_logo, nullptr);
    ASSERT_NE(stage->_title, nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(stage->_logo), nullptr) << "a picture, not a placeholder";
    EXPECT_EQ(stage->_logo->getTag(), 10);
    EXPECT_EQ(stage->_title->getTag(), 11);
    EXPECT_EQ(stage->_logo->getPosition(), Vec2(640, 0.62f * 720));
    EXPECT_EQ(stage->_title->getPosition(), Vec2(640, 0.47f * 720));
    EXPECT_FLOAT_EQ(stage->_logo->getScaledSize().height, 160);
    EXPECT_FLOAT_EQ(stage->_title->getScaledSize().height, 48);
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/start-screen.png");
    // The logo's letters are the text colour somewhere on its middle row.
    int lit = 0;
    for (int x = 640 - 300; x < 640 + 300; ++x) lit += at(x, 446).r > 200 && at(x, 446).g > 200;
    EXPECT_GT(lit, 20) << "the logo is drawn";
}

}  // namespace
