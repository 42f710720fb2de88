#include <gtest/gtest.h>

#include "../../Engine/display/DisplayFixture.h"
#include "2d/LayerColor.h"
#include "2d/SpriteFrame.h"
#include "Draw/ShapeSprite.h"
#include "platform/CCFileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

const Color4B kBackground(16, 19, 28, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);

class ShapeDisplay : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        FileUtils::getInstance()->setSearchPaths({std::string(VIRETA_SOURCE_DIR) + "/Resources/"});
    }
    void TearDown() override { FileUtils::getInstance()->setSearchPaths({}); }

    // 32 x 8: the left half red, the right half blue.
    static SpriteFrame* halvesFrame() {
        std::vector<unsigned char> px(32 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x) {
                unsigned char* p = &px[(static_cast<size_t>(y) * 32 + x) * 4];
                p[0] = x < 16 ? 255 : 0;
                p[2] = x < 16 ? 0 : 255;
                p[3] = 255;
            }
        auto* image = new Image();
        image->initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), 32, 8, 8, false);
        auto* texture = new Texture2D();
        texture->initWithImage(image);
        image->release();
        auto* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 32, 8));
        texture->release();
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, "halves.png");
        return frame;
    }
};

TEST_F(ShapeDisplay, ColouredShapesAndAProjectiveTrapezoid) {
    halvesFrame();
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
