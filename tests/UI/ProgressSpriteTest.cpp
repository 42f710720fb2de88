/*
 * Tests ProgressSprite in two forms: the strip form takes its colour from a packed integer and
 * sets its length from the percent; the image form turns an image with the percent and still works
 * when the frame is missing.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Draw/BlurTexture.h"
#include "Draw/ProgressSprite.h"

using namespace cocos2d;

namespace {

using ProgressSpriteTest = HeadlessDirector;

TEST_F(ProgressSpriteTest, StripLengthFollowsThePercentOnce) {
    auto* strip = ProgressSprite::createWithColor(ProgressSprite::kStrip, 0xFF6666EFu);
    // The checks read the packed colour's lowest byte as red and its top byte as opacity.
    EXPECT_EQ(strip->getColor(), Color3B(239, 102, 102));
    EXPECT_EQ(strip->getOpacity(), 255);
    EXPECT_FLOAT_EQ(strip->getColors()[0], 239.0f / 255.0f);
    strip->_length = 420;
    strip->setPercent(0.25f);
    // _length 420 times 0.25 gives a width of 105; the strip stays 3 high.
    EXPECT_EQ(strip->getContentSize(), Size(105, 3));
    strip->setPercent(0.5f);
    // Setting the same percent again changes nothing, so there are two geometry updates in all.
    strip->setPercent(0.5f);
    EXPECT_EQ(strip->getGeometryUpdates(), 2);
}

TEST_F(ProgressSpriteTest, ImageTurnsWithThePercent) {
    auto* texture = new Texture2D();
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)),
                                                    "waiting.png");
    auto* waiting = ProgressSprite::createWithImage(ProgressSprite::kImage, "waiting.png");
    ASSERT_NE(waiting->getImage(), nullptr);
    EXPECT_FALSE(waiting->getImage()->isVisible());
    waiting->showImage();
    waiting->setPercent(0.5f);
    EXPECT_TRUE(waiting->getImage()->isVisible());
    // Half of a full turn is 180 degrees about z.
    EXPECT_FLOAT_EQ(waiting->getImage()->getRotation3D().z, 180.0f);
    auto* missing = ProgressSprite::createWithImage(ProgressSprite::kImage, "absent.png");
    missing->setPercent(0.3f);
    // With no frame there is no image, but the percent is still stored.
    EXPECT_EQ(missing->getImage(), nullptr);
    EXPECT_FLOAT_EQ(missing->getPercent(), 0.3f);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    texture->release();
}

}  // namespace
