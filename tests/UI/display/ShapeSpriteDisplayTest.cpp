#include <gtest/gtest.h>

#include "2d/LayerColor.h"
#include "Draw/ShapeSprite.h"
#include "UIDisplayFixture.h"

using namespace cocos2d;

namespace {

// Left half red, right half blue.
Color4B halves(int x, int) { return x < 16 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); }

TEST_F(UIDisplay, ShapeSpritesColouredAndAProjectiveTrapezoid) {
    makeFrame("halves.png", 32, 8, halves);
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, W, H), -1);
    auto* rect = ShapeSpriteRect::create();
    rect->setPoints(Vec2(4, 4), Vec2(40, 4), Vec2(4, 30), Vec2(40, 30));
    rect->setColor(0xFF00FF00u);  // opaque green
    root->addChild(rect);
    auto* tri = ShapeSpriteTri::create();
    tri->setPoints(Vec2(4, 40), Vec2(40, 40), Vec2(4, 76));
    tri->setColor(0xFF0000FFu);  // opaque red
    root->addChild(tri);
    // A trapezoid 100 wide at the bottom and 20 at the top: both edges show
    // the whole frame, red on the left half and blue on the right.
    auto* body = ShapeSprite::create();
    ASSERT_NE(body, nullptr);
    body->setSpriteFrame("halves.png");
    body->setQuad(Vec2(50, 10), Vec2(150, 10), Vec2(90, 110), Vec2(110, 110));
    root->addChild(body);
    drawFrame(root);

    EXPECT_COLOUR(20, 15, kGreen);
    EXPECT_COLOUR(10, 45, kRed);
    EXPECT_COLOUR(35, 70, kBackground) << "outside the triangle";
    EXPECT_COLOUR(70, 14, kRed);
    EXPECT_COLOUR(130, 14, kBlue);
    EXPECT_COLOUR(95, 105, kRed);
    EXPECT_COLOUR(105, 105, kBlue);
    // Halfway up, the split runs down the middle of the shape (x = 100), not along a diagonal.
    EXPECT_COLOUR(96, 60, kRed);
    EXPECT_COLOUR(104, 60, kBlue);
    EXPECT_COLOUR(45, 60, kBackground);
    body->setOpacity(0);
    drawFrame(root);
    EXPECT_COLOUR(70, 14, kBackground) << "a transparent shape is not drawn";
}

}  // namespace
