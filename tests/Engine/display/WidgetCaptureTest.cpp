/*
 * Renders small widget trees through the DisplayTest fixture and checks single pixel colours in
 * the captured frame. The tests cover nine-slice scaling, nested scissor clipping, stencil
 * clipping under rotation, and how many vertex uploads one frame needs. Each test builds children
 * under the root node that SetUp creates, calls drawFrame once and then reads colours with
 * EXPECT_COLOUR. SetUp puts a background layer behind everything, so a pixel that no widget covers
 * reads kBackground.
 */
#include <gtest/gtest.h>

#include <vector>

#include "2d/LayerColor.h"
#include "2d/SpriteFrame.h"
#include "DisplayFixture.h"
#include "renderer/Texture2D.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;

namespace {

// A 30 x 30 frame: a 10-pixel red border around a green centre.
SpriteFrame* borderedFrame() {
    // Four bytes per pixel in RGBA order; pixel (x, y) starts at byte (y * 30 + x) * 4, so (15,
    // 15) starts at byte 1860 and lies in the green centre, while (5, 15) falls in the red border.
    std::vector<unsigned char> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
            unsigned char* p = &px[(y * 30 + x) * 4];
            p[0] = border ? 255 : 0;
            p[1] = border ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    auto* texture = new Texture2D();
    texture->initWithData(px.data(), static_cast<ptrdiff_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 30, 30,
                          Size(30, 30));
    texture->autorelease();
    return SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30));
}

// Returns an autoreleased layout that clips its children to a w by h box placed at (x, y) in its
// parent; the tests that keep the default anchor treat that point as the box's lower-left corner.
ui::Layout* clippingLayout(ui::Layout::ClippingType type, float x, float y, float w, float h) {
    ui::Layout* layout = ui::Layout::create();
    layout->setContentSize(Size(w, h));
    layout->setPosition(x, y);
    layout->setClippingEnabled(true);
    layout->setClippingType(type);
    return layout;
}

}  // namespace

class WidgetCapture : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // When the fixture skipped, root stays null, and TearDown checks for that before
        // releasing.
        if (IsSkipped()) return;
        root = Node::create();
        // create returns an autoreleased node; the retain keeps root alive through drawFrame until
        // TearDown releases it.
        root->retain();
        // Z order -10 keeps the background behind every child the tests add at the default order.
        root->addChild(LayerColor::create(kBackground, W, H), -10);
    }
    void TearDown() override {
        if (root) root->release();
        // Drops the bordered frame that some tests register, so the next test starts with an empty
        // cache.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    Node* root = nullptr;
};

TEST_F(WidgetCapture, NineSliceButtonKeepsItsBorderAtAnySize) {
    SpriteFrameCache::getInstance()->addSpriteFrame(borderedFrame(), "bordered");
    ui::Button* button = ui::Button::create("bordered", "", "", ui::Widget::TextureResType::PLIST);
    button->setScale9Enabled(true);
    // The insets mark the 10 by 10 centre of the 30 by 30 frame, leaving a 10-pixel band on each
    // side that keeps its size while the centre stretches.
    button->setCapInsets(Rect(10, 10, 10, 10));
    button->setContentSize(Size(120, 50));
    button->setAnchorPoint(Vec2::ZERO);
    // With a zero anchor the button spans x 20..140 and y 30..80, and each probe below is an
    // offset from those edges: x 135 is 5 pixels inside the right edge. Plain scaling by 4
    // horizontally would make the side bands 40 wide and turn x 110 red.
    button->setPosition(20, 30);
    root->addChild(button);
    drawFrame(root);
    EXPECT_COLOUR(22, 32, kRed);    // corner
    EXPECT_COLOUR(80, 35, kRed);    // bottom edge, 5 in
    EXPECT_COLOUR(80, 45, kGreen);  // centre stretched
    EXPECT_COLOUR(25, 55, kRed);    // left edge
    EXPECT_COLOUR(135, 55, kRed);   // right edge: still 10 wide
    EXPECT_COLOUR(110, 55, kGreen);
    EXPECT_COLOUR(80, 75, kRed);  // top edge
    EXPECT_COLOUR(80, 85, kBackground);
    EXPECT_COLOUR(10, 55, kBackground);
}

TEST_F(WidgetCapture, NestedScissorsDrawOnlyWhereBothAllow) {
    // Outer covers 10..70 on both axes of the root; inner sits at (40, 40) inside outer, so it
    // covers 50..110, and only the square 50..70 passes both scissors.
    ui::Layout* outer = clippingLayout(ui::Layout::ClippingType::SCISSOR, 10, 10, 60, 60);
    outer->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    outer->setBackGroundColor(Color3B(0, 0, 255));
    ui::Layout* inner = clippingLayout(ui::Layout::ClippingType::SCISSOR, 40, 40, 60, 60);
    // Unclipped, this 200 by 200 red layer would reach far past (120, 100), so that probe stays
    // background only because of the scissors.
    inner->addChild(LayerColor::create(kRed, 200, 200));
    outer->addChild(inner);
    root->addChild(outer);
    // Drawn after the clipping: the scissor is gone again.
    root->addChild(LayerColor::create(kWhite, 10, 10));
    // The white square covers x 140..150 and y 100..110, so the probe at (145, 105) lands in its
    // middle.
    root->getChildren().back()->setPosition(140, 100);
    drawFrame(root);
    EXPECT_COLOUR(60, 60, kRed);         // inside both
    EXPECT_COLOUR(30, 30, kBlue);        // the outer only
    EXPECT_COLOUR(80, 60, kBackground);  // the inner only
    EXPECT_COLOUR(60, 80, kBackground);
    EXPECT_COLOUR(120, 100, kBackground);
    EXPECT_COLOUR(145, 105, kWhite);
}

TEST_F(WidgetCapture, StencilClippingFollowsATurnedLayout) {
    // Centred on (80, 60) and turned 45 degrees, the 40 by 40 square becomes a diamond where |dx|
    // + |dy| is at most 20 * sqrt(2), about 28.3. (98, 78) gives 18 + 18 = 36 and falls outside
    // even though it lies in the unturned square; (80, 92) gives 32.
    ui::Layout* turned = clippingLayout(ui::Layout::ClippingType::STENCIL, 80, 60, 40, 40);
    turned->setAnchorPoint(Vec2(0.5f, 0.5f));
    turned->setRotation(45);
    ui::Layout* cover = ui::Layout::create();
    cover->setContentSize(Size(200, 200));
    // The cover extends far past the layout on every side, so only the stencil decides which
    // pixels turn green.
    cover->setPosition(-80, -80);
    cover->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(Color3B(0, 255, 0));
    turned->addChild(cover);
    root->addChild(turned);
    root->addChild(LayerColor::create(kWhite, 10, 10));
    root->getChildren().back()->setPosition(140, 100);
    drawFrame(root);
    // A diamond of half-diagonal 28 around (80, 60).
    EXPECT_COLOUR(80, 60, kGreen);
    EXPECT_COLOUR(80, 85, kGreen);
    EXPECT_COLOUR(104, 60, kGreen);
    EXPECT_COLOUR(98, 78, kBackground);  // a corner of the unturned square
    EXPECT_COLOUR(62, 42, kBackground);
    EXPECT_COLOUR(80, 92, kBackground);
    EXPECT_COLOUR(145, 105, kWhite);
}

TEST_F(WidgetCapture, OneVertexUploadPerFrame) {
    // Batches broken by textures and a clipping step between them.
    SpriteFrameCache::getInstance()->addSpriteFrame(borderedFrame(), "bordered");
    for (int i = 0; i < 3; ++i) {
        ui::ImageView* image = ui::ImageView::create("bordered", ui::Widget::TextureResType::PLIST);
        image->setPosition(20 + 40 * i, 20);
        root->addChild(image);
    }
    // The scissor box covers x 0..80 and y 60..100, so the blue layer shows at (40, 80) but not at
    // (90, 80).
    ui::Layout* clip = clippingLayout(ui::Layout::ClippingType::SCISSOR, 0, 60, 80, 40);
    clip->addChild(LayerColor::create(kBlue, 100, 100));
    root->addChild(clip);
    root->addChild(LayerColor::create(kWhite, 10, 10));
    drawFrame(root);
    // The images and the clipping split the frame into at least three batches, yet all their
    // vertices must go up in a single upload.
    EXPECT_GE(renderer()->getDrawnBatches(), 3u);
    EXPECT_EQ(renderer()->getVertexUploads(), 1u);
    EXPECT_COLOUR(20, 20, kGreen);
    EXPECT_COLOUR(40, 80, kBlue);
    EXPECT_COLOUR(90, 80, kBackground);
}
