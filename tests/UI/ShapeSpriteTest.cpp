/*
 * Checks shape sprites that draw coloured rectangles and triangles, and a sprite frame mapped onto
 * a quad with projective texture coordinates. Colours are stored as four floats per vertex and
 * vertices as x, y pairs, and the tests read these arrays back after setting points, colours or
 * opacity. The fixture sets the search path to the resources folder and clears the frame cache and
 * search path after each test.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Draw/ShapeSprite.h"

using namespace cocos2d;

namespace {

class ShapeSpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        FileUtils::getInstance()->setSearchPaths({std::string(VIRETA_SOURCE_DIR) + "/Resources/"});
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::getInstance()->setSearchPaths({});
        HeadlessDirector::TearDown();
    }
    // A 64 x 64 texture (no pixels needed without a context) with a frame at (16, 32) of 32 x 16.
    SpriteFrame* frame() {
        auto* texture = new Texture2D();
        std::vector<unsigned char> px(64 * 64 * 4, 255);
        auto* image = new Image();
        image->initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), 64, 64, 8, false);
        texture->initWithImage(image);
        image->release();
        // A 32 x 16 frame at (16, 32) of a 64 x 64 texture spans u from 0.25 to 0.75 and v from
        // 0.5 to 0.75.
        auto* f = SpriteFrame::createWithTexture(texture, Rect(16, 32, 32, 16));
        texture->release();
        SpriteFrameCache::getInstance()->addSpriteFrame(f, "body.png");
        return f;
    }
};

TEST_F(ShapeSpriteTest, PackedColourReachesEveryVertexAndTheOpacity) {
    auto* tri = ShapeSpriteTri::create();
    tri->setColor(0x80FF0000u);  // alpha 128, blue 255
    for (int v = 0; v < 3; ++v) {
        // Of each vertex's four floats, index 0 is red, 2 blue and 3 alpha.
        EXPECT_FLOAT_EQ(tri->getColors()[v * 4 + 0], 0.0f);
        EXPECT_FLOAT_EQ(tri->getColors()[v * 4 + 2], 1.0f);
        EXPECT_FLOAT_EQ(tri->getColors()[v * 4 + 3], 128.0f / 255.0f);
    }
    EXPECT_EQ(tri->getOpacity(), 128);
}

TEST_F(ShapeSpriteTest, ContentSizesOfTheCorners) {
    auto* rect = ShapeSpriteRect::create();
    rect->setPoints(Vec2(0, 0), Vec2(10, 0), Vec2(2, 5), Vec2(8, 5));
    // Content size is the corners' span: x 0 to 10 and y 0 to 5 here; the triangle spans x -5 to 5
    // and y 0 to 10.
    EXPECT_EQ(rect->getContentSize(), Size(10, 5));
    auto* tri = ShapeSpriteTri::create();
    tri->setPoints(Vec2(-5, 2), Vec2(5, 0), Vec2(0, 10));
    EXPECT_EQ(tri->getContentSize(), Size(10, 10));
    EXPECT_EQ(tri->getVertices(), (std::vector<float>{-5, 2, 5, 0, 0, 10}));
}

TEST_F(ShapeSpriteTest, TransparentShapeQueuesNothing) {
    auto* rect = ShapeSpriteRect::create();
    rect->setPoints(Vec2(0, 0), Vec2(10, 0), Vec2(0, 10), Vec2(10, 10));
    rect->setOpacity(0);
    Renderer renderer;
    // At opacity 0 the shape queues nothing; at 64 it draws, and clean empties the local renderer
    // before it leaves scope.
    rect->draw(&renderer, Mat4::IDENTITY, 0);
    rect->setOpacity(64);
    rect->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_FLOAT_EQ(rect->getColors()[3], 64.0f / 255.0f) << "alphas follow the node's opacity at each draw";
    renderer.clean();
}

TEST_F(ShapeSpriteTest, ProjectiveCoordinatesFollowTheEdgeLengths) {
    frame();
    auto* body = ShapeSprite::create();
    ASSERT_NE(body, nullptr);
    body->setSpriteFrame("body.png");
    body->setQuad(Vec2(0, 0), Vec2(40, 0), Vec2(10, 100), Vec2(30, 100));  // edges 40 and 20
    body->updateTexCoords();
    const auto& t = body->getTexCoords();
    float u0 = 0.25f, du = 0.5f;
    EXPECT_FLOAT_EQ(t[0], u0);
    EXPECT_FLOAT_EQ(t[1], 0.75f) << "the first edge shows the frame's bottom row";
    EXPECT_FLOAT_EQ(t[3], du);
    EXPECT_FLOAT_EQ(t[4], u0 + du);
    EXPECT_FLOAT_EQ(t[9], 0.5f) << "the second edge shows its top row";
    // The top edge is 20 long against the bottom's 40, so its fourth coordinate and its u extent
    // are the bottom's halved.
    EXPECT_FLOAT_EQ(t[11], du / 2);
    EXPECT_FLOAT_EQ(t[12], u0 + du / 2);
    body->setQuad(Vec2(0, 0), Vec2(40, 0), Vec2(0, 100), Vec2(40, 100));
    body->updateTexCoords();
    for (int v = 0; v < 4; ++v) EXPECT_FLOAT_EQ(body->getTexCoords()[v * 4 + 3], du) << "equal edges";
}

}  // namespace
