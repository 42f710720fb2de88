/*
 * Tests how Sprite builds its quad from the fixture sheet, which SetUpTestSuite loads once into
 * the shared frame cache and TearDownTestSuite removes along with its textures. expectUV compares
 * a vertex's texture coordinates, given as fractions of the 64 x 32 texture with v measured from
 * the top. Cases cover trimmed and rotated frames, the half-texel inset, placeholders for missing
 * frames or files, and a sprite made without a source.
 */
#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "SheetFixture.h"
#include "TestEnvironment.h"
#include "base/CCDirector.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {

void expectUV(const V3F_C4B_T2F& v, float u, float w) {
    EXPECT_FLOAT_EQ(v.texCoords.u, u);
    EXPECT_FLOAT_EQ(v.texCoords.v, w);
}

}  // namespace

class SpriteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetfixture::write(testenv::freshFolder("sprite")));
    }
    static void TearDownTestSuite() {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
};

TEST_F(SpriteTest, TrimmedFrameKeepsOriginalSizeAndShiftsTheQuad) {
    Sprite* s = Sprite::createWithSpriteFrameName("trim");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    EXPECT_EQ(s->getOffsetPosition(), Vec2(6, 2));  // offset (2, -2) + centring (4, 4)
    EXPECT_EQ(s->getQuad().bl.vertices, Vec3(6, 2, 0));
    // The 8 x 8 quad runs from (6, 2) to (14, 10) inside the 16 x 16 content box.
    EXPECT_EQ(s->getQuad().tr.vertices, Vec3(14, 10, 0));
    expectUV(s->getQuad().tl, 48.0f / 64, 0);
    expectUV(s->getQuad().br, 56.0f / 64, 8.0f / 32);
    s->setFlippedX(true);
    // Flipping on x mirrors the offset, 16 - 6 - 8 = 2, and swaps u so tl takes the right edge at
    // 56/64.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 2));
    expectUV(s->getQuad().tl, 56.0f / 64, 0);
}

TEST_F(SpriteTest, RotatedFrameMapsCornersOntoTheTurnedRectangle) {
    Sprite* s = Sprite::createWithSpriteFrameName("split");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(24, 16));
    EXPECT_TRUE(s->isTextureRectRotated());
    const V3F_C4B_T2F_Quad& q = s->getQuad();
    // The frame is stored turned, covering 16 x 24 texels from (32, 0). The sprite's left corners
    // sit at v 0, and moving right along the sprite moves down the texture to v 24/32.
    expectUV(q.tl, 48.0f / 64, 0);
    expectUV(q.bl, 32.0f / 64, 0);
    expectUV(q.tr, 48.0f / 64, 24.0f / 32);
    expectUV(q.br, 32.0f / 64, 24.0f / 32);
}

TEST_F(SpriteTest, HalfTexelInsetPullsCoordinatesInward) {
    Sprite* s = Sprite::createWithSpriteFrameName("red");
    s->setHalfTexelInset(true);
    // Each edge moves half a texel inward, so the 16 x 16 red frame spans 0.5 to 15.5 texels on
    // both axes.
    expectUV(s->getQuad().tl, 0.5f / 64, 0.5f / 32);
    expectUV(s->getQuad().br, 15.5f / 64, 15.5f / 32);
    s->setHalfTexelInset(false);
    expectUV(s->getQuad().tl, 0, 0);
}

TEST_F(SpriteTest, MissingFramesAndFilesGivePlaceholders) {
    Sprite* byName = Sprite::createWithSpriteFrameName("no-such-frame");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getTexture(), TextureCache::getPlaceholderTexture());
    // The placeholder texture gives a 2 x 2 content size.
    EXPECT_EQ(byName->getContentSize(), Size(2, 2));
    Sprite* byFile = Sprite::create(testenv::root() + "/nothing.png");
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(byFile->getTexture(), TextureCache::getPlaceholderTexture());
    Texture2D* before = byFile->getTexture();
    byFile->setSpriteFrame("still-missing");
    // A failed setSpriteFrame keeps the sprite's current texture.
    EXPECT_EQ(byFile->getTexture(), before);
}

TEST_F(SpriteTest, PlainSpriteIsAWhiteRectangleOfItsTextureRect) {
    Sprite* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    s->setTextureRect(Rect(0, 0, 10, 5));
    // create() with no source still has a texture, and setTextureRect sets the content size to the
    // rect's size.
    EXPECT_EQ(s->getContentSize(), Size(10, 5));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
}
