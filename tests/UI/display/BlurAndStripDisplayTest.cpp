/*
 * Renders two drawing effects into the shared UIDisplay frame and checks sampled pixels. A
 * BlurTexture given a PNG that is white on the left and black on the right must leave both far
 * sides at their colours while greying the seam between them. A ProgressSprite strip at half
 * percent must colour only the first half of its length. Each test puts its node over a background
 * LayerColor, draws one frame with drawFrame, then reads pixels through at and EXPECT_COLOUR.
 */
#include <gtest/gtest.h>

#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "Draw/BlurTexture.h"
#include "Draw/ProgressSprite.h"
#include "UIDisplayFixture.h"

using namespace cocos2d;

namespace {

const Color4B kStrip(239, 102, 102, 255);

// A 64 x 64 PNG: the left half white, the right half black.
std::string halvesImage() {
    Image* image = UIDisplay::makeImage(
        64, 64, [](int x, int) { return x < 32 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255); });
    std::string path = testenv::freshFolder("blur") + "halves.png";
    // Passing false to saveToFile keeps the alpha channel.
    image->saveToFile(path, false);
    image->release();
    return path;
}

TEST_F(UIDisplay, BlurSoftensTheEdgeAndKeepsTheFarSides) {
    auto* blur = BlurTexture::create(120, 120);
    ASSERT_NE(blur, nullptr);
    blur->setImage(halvesImage());
    blur->capture(nullptr, 6.0f);
    EXPECT_TRUE(blur->isCapturePending());
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, W, H), -1);
    root->addChild(blur);
    drawFrame(root);
    EXPECT_FALSE(blur->isCapturePending()) << "the capture was drawn";
    // The image covers 120 x 120 at scale 1.875: the edge runs down x = 60.
    EXPECT_COLOUR(10, 60, kWhite);
    EXPECT_COLOUR(110, 60, kBlack);
    Color4B edge = at(60, 60);
    // The limits only require a mix: pure white (255) or pure black (0) at x = 60 would mean no
    // blur.
    EXPECT_GT(edge.r, 40);
    EXPECT_LT(edge.r, 215) << "the edge is grey: " << edge;
    // x = 140 lies past the 120-wide image, so the background shows through.
    EXPECT_COLOUR(140, 60, kBackground);
}

TEST_F(UIDisplay, ProgressStripGrowsWithThePercent) {
    // The packed value 0xFF6666EF is expected to draw as kStrip (239, 102, 102), with 0xEF = 239
    // in the low byte.
    auto* strip = ProgressSprite::createWithColor(ProgressSprite::kStrip, 0xFF6666EFu);
    strip->_length = 120;
    strip->setPosition(20, 50);
    strip->setScaleY(4);  // 12 high, to sample it easily
    strip->setPercent(0.5f);
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, W, H), -1);
    root->addChild(strip);
    drawFrame(root);
    EXPECT_COLOUR(25, 55, kStrip);
    EXPECT_COLOUR(75, 55, kStrip);
    // Half of 120 is 60, so the strip ends at x = 80: x = 75 is inside and x = 85 is outside.
    EXPECT_COLOUR(85, 55, kBackground) << "half of 120 from x 20";
    EXPECT_COLOUR(25, 65, kBackground);
}

}  // namespace
