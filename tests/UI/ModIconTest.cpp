/*
 * Covers the selection overlay and closable state of ModIcon, and the frames ToggleImage shows
 * when on and off. SetUp registers five 40 x 40 frames on one empty texture so the widgets can
 * find their images. It then builds an icon with id 1 from mod-auto.png at size 80. TearDown
 * removes the frames before releasing the texture they point to.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Widgets/ModIcon.h"

using namespace cocos2d;

namespace {

class ModIconTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        for (const char* name : {"mod-auto.png", "mod-down.png", "button-close.png", "on.png", "off.png"})
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 40, 40)),
                                                            name);
        icon = ModIcon::create();
        icon->retain();
        // A size of 80 on a 40-wide frame gives the scale of 2 checked below.
        icon->setup("mod-auto.png", 1, 80);
    }
    void TearDown() override {
        icon->release();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }
    Texture2D* texture = nullptr;
    ModIcon* icon = nullptr;
};

TEST_F(ModIconTest, SelectionPopsOnce) {
    EXPECT_FLOAT_EQ(icon->getScale(), 2.0f);
    EXPECT_EQ(icon->getModId(), 1);
    // Selecting with animation shows the overlay at 1.2 and starts one action.
    icon->setSelected(true, true);
    EXPECT_TRUE(icon->getOverlay()->isVisible());
    EXPECT_FLOAT_EQ(icon->getOverlay()->getScale(), 1.2f);
    EXPECT_EQ(icon->getOverlay()->getNumberOfRunningActions(), 1);
    // The hand-set scale shows whether a repeated select starts the pop again; it must not.
    icon->getOverlay()->setScale(1.1f);
    icon->setSelected(true, true);
    EXPECT_FLOAT_EQ(icon->getOverlay()->getScale(), 1.1f) << "no second pop";
}

TEST_F(ModIconTest, ClosableIgnoresSelection) {
    icon->setSelected(true, false);
    // Closable dims the icon to 180 and freezes the selected flag.
    icon->setClosable(true);
    EXPECT_EQ(icon->getOpacity(), 180);
    icon->setSelected(false, false);
    EXPECT_TRUE(icon->isSelected()) << "no change while closable";
    icon->setClosable(false);
    EXPECT_FALSE(icon->getOverlay()->isVisible());
    EXPECT_TRUE(icon->isSelected()) << "the flag no longer matches the overlay";
}

TEST_F(ModIconTest, ToggleStartsOn) {
    ToggleImage* toggle = ToggleImage::create("on.png", "off.png");
    // A new toggle starts on and shows its first frame.
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->getTextureName(), "on.png");
    toggle->setOn(false);
    EXPECT_EQ(toggle->getTextureName(), "off.png");
}

}  // namespace
