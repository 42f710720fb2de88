/*
 * Checks a tiled sprite that covers its content with a grid of copies of one 20 x 10 frame, and a
 * directional variant that stacks scaled copies along one axis and cuts the last to fit. The
 * fixture registers the frame on a texture with no pixels and removes it after each test.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Widgets/TileSprite.h"

using namespace cocos2d;

namespace {

class TileSpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 10)),
                                                        "tile.png");
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }
    Texture2D* texture = nullptr;
};

TEST_F(TileSpriteTest, GridCoversTheContent) {
    auto* exact = TileSprite::create();
    exact->setContentSize(Size(60, 20));
    exact->setTile("tile.png", 1.0f);
    // The grid rounds up: 60 x 20 takes 3 x 2 = 6 tiles, 61 wide takes 4 x 2 = 8, and 21 high
    // takes 3 x 3 = 9.
    EXPECT_EQ(exact->getChildrenCount(), 6);
    auto* wider = TileSprite::create();
    wider->setContentSize(Size(61, 20));
    wider->setTile("tile.png", 1.0f);
    EXPECT_EQ(wider->getChildrenCount(), 8);
    auto* taller = TileSprite::create();
    taller->setContentSize(Size(60, 21));
    taller->setTile("tile.png", 1.0f);
    EXPECT_EQ(taller->getChildrenCount(), 9);
    auto* missing = TileSprite::create();
    missing->setContentSize(Size(61, 20));
    missing->setTile("absent.png", 1.0f);
    EXPECT_EQ(missing->getChildrenCount(), 0);
    auto* absurd = TileSprite::create();
    absurd->setContentSize(Size(1e9f, 1e9f));
    absurd->setTile("tile.png", 1.0f);
    // A grid this large is refused outright and leaves no children.
    EXPECT_EQ(absurd->getChildrenCount(), 0);
}

TEST_F(TileSpriteTest, CentredAnchorGrowsRowsDownFromTheTop) {
    auto* tiles = TileSprite::create();
    tiles->setAnchorPoint(Vec2(0.5f, 0.5f));
    tiles->setContentSize(Size(40, 20));
    tiles->setTile("tile.png", 1.0f);
    auto* first = tiles->getChildren().at(0);
    // The first tile hangs from the content's top-left corner by its own top-left anchor, at (0,
    // 20) of 40 x 20.
    EXPECT_EQ(first->getPosition(), Vec2(0, 20));
    EXPECT_EQ(first->getAnchorPoint(), Vec2(0, 1));
}

TEST_F(TileSpriteTest, DirectionalCopiesCutTheLastOne) {
    auto* body = TileDirectionSprite::create();
    body->setFrame("tile.png");
    body->setContentSize(Size(40, 50));  // k = 2: copies 20 high
    body->layoutTiles();
    // Height 50 takes two copies of 20 and one cut to 10, half a copy, so the last shows five rows
    // of texture.
    ASSERT_EQ(body->getChildrenCount(), 3);
    EXPECT_FLOAT_EQ(body->tiles()[1]->getPositionY(), 20.0f);
    EXPECT_EQ(body->tiles()[0]->getTextureRect(), Rect(0, 0, 20, 10));
    EXPECT_EQ(body->tiles()[2]->getTextureRect(), Rect(0, 5, 20, 5)) << "the lower half of the image";
    body->setContentSize(Size(40, 10));
    body->layoutTiles();
    ASSERT_EQ(body->getChildrenCount(), 1);
    EXPECT_EQ(body->tiles()[0]->getTextureRect(), Rect(0, 5, 20, 5));
    // Shrinking to height 10 detaches the unneeded copies but keeps them.
    EXPECT_EQ(body->tiles().size(), 3u) << "copies are kept for reuse";
}

TEST_F(TileSpriteTest, DirectionalAlongXWithSpacingAndDegenerateSizes) {
    auto* row = TileDirectionSprite::create();
    row->setFrame("tile.png");
    row->_horizontal = true;
    row->_spacing = 5;
    row->setContentSize(Size(60, 10));  // k = 1: copies 20 wide, gap 5
    row->layoutTiles();
    ASSERT_EQ(row->getChildrenCount(), 3);
    // Copies 20 wide with gaps of 5 start at 0, 25 and 50; the third has only 10 left and shows
    // the frame's left half.
    EXPECT_FLOAT_EQ(row->tiles()[2]->getPositionX(), 50.0f);
    EXPECT_EQ(row->tiles()[2]->getTextureRect(), Rect(0, 0, 10, 10));
    row->setContentSize(Size(60, 0));  // copies of no length
    row->layoutTiles();
    EXPECT_EQ(row->getChildrenCount(), 0);
}

}  // namespace
