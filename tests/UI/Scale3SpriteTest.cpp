/*
 * Checks a three-slice sprite that cuts a sprite frame into a start cap, a stretched middle and an
 * end cap along one axis, and an image widget built on it. The fixture registers a 90 x 30 bar
 * frame and a 30 x 90 body frame on a texture with no pixels, and removes them after each test.
 * Tests set a size, call updatePositions and read each slice's scale, position and texture rect.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Widgets/Scale3Sprite.h"

using namespace cocos2d;

namespace {

class Scale3SpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        auto* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 90, 30)), "bar.png");
        cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(100, 0, 30, 90)), "body.png");
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }
    Texture2D* texture = nullptr;
};

TEST_F(Scale3SpriteTest, HorizontalThirdsStretchTheMiddle) {
    auto* bar = Scale3Sprite::create(false);
    ASSERT_TRUE(bar->initWithSpriteFrameName("bar.png", Vec2::ZERO));
    // With zero insets the caps fall back to thirds of 90, so the middle runs from 30 to 60.
    EXPECT_EQ(bar->getInsetsInUse(), Vec2(30, 60));
    bar->setContentSize(Size(300, 30));
    bar->updatePositions();
    // 300 - 30 - 30 = 240 of middle over a 30-wide source gives scale 8; the end cap starts at 300
    // - 30 = 270.
    EXPECT_FLOAT_EQ(bar->getSlice(1)->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(bar->getSlice(2)->getPositionX(), 270.0f);
    EXPECT_EQ(bar->getSlice(0)->getTextureRect(), Rect(0, 0, 30, 30));
    EXPECT_EQ(bar->getSlice(2)->getTextureRect(), Rect(60, 0, 30, 30));
}

TEST_F(Scale3SpriteTest, VerticalStartCapIsTheTop) {
    auto* body = Scale3Sprite::create(true);
    ASSERT_TRUE(body->initWithSpriteFrameName("body.png", Vec2::ZERO));
    EXPECT_EQ(body->getInsetsInUse(), Vec2(30, 60));
    body->setContentSize(Size(30, 200));
    body->updatePositions();
    // Height 200 leaves 200 - 60 = 140 for the middle; the start cap sits on top at 200 - 30 = 170
    // and shows the frame's first texture rows.
    EXPECT_FLOAT_EQ(body->getSlice(1)->getScaleY(), 140.0f / 30.0f);
    EXPECT_FLOAT_EQ(body->getSlice(2)->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(body->getSlice(0)->getPositionY(), 170.0f);
    EXPECT_EQ(body->getSlice(0)->getTextureRect(), Rect(100, 0, 30, 30));
    body->setContentSize(Size(30, 40));
    body->updatePositions();
    // At height 40 the middle is given 40 - 60 = -20, so its scale turns negative.
    EXPECT_LT(body->getSlice(1)->getScaleY(), 0.0f) << "smaller than both caps";
}

TEST_F(Scale3SpriteTest, InsetsRebuildAndKeepTheSize) {
    auto* bar = Scale3Sprite::create(false);
    bar->initWithSpriteFrameName("bar.png", Vec2(10, 80));
    bar->setPreferredSize(Size(200, 30));
    // New insets rebuild the slices but keep the 200 x 30 preferred size.
    bar->setCapInsets(Vec2(20, 70));
    EXPECT_EQ(bar->getContentSize(), Size(200, 30));
    EXPECT_EQ(bar->getCapInsets(), Vec2(20, 70));
    bar->setInsetStart(0);
    bar->setInsetEnd(0);
    EXPECT_EQ(bar->getInsetsInUse(), Vec2(30, 60)) << "back to thirds";
    EXPECT_FALSE(Scale3Sprite::create(false)->initWithSpriteFrameName("absent.png", Vec2::ZERO));
}

}  // namespace

#include "Widgets/Scale3Image.h"

namespace {

TEST_F(Scale3SpriteTest, ImageWidgetStretchesItsRenderer) {
    Scale3Image* image = Scale3Image::create("bar.png", false, ui::Widget::TextureResType::PLIST);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(90, 30)) << "adapts to the frame";
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(Size(300, 30));
    EXPECT_EQ(image->getRenderer()->getContentSize(), Size(300, 30));
    // The renderer sits at the middle of the 300 x 30 widget.
    EXPECT_EQ(image->getRenderer()->getPosition(), Vec2(150, 15));
    image->setFlippedX(true);
    EXPECT_FLOAT_EQ(image->getRenderer()->getScaleX(), -1.0f);
    auto* copy = dynamic_cast<Scale3Image*>(image->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRenderer()->getOriginalSize(), Size(90, 30));
}

}  // namespace
