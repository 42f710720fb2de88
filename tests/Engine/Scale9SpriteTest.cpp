/*
 * Tests Scale9Sprite slicing against a 60 x 30 white texture whose right half is a 30 x 30 sprite
 * frame. Setting a preferred size rebuilds up to nine quads, and the edges helper reduces them to
 * the sorted distinct x or y vertex positions, so each test can check where column and row
 * boundaries land. Further cases cover texture coordinates of a corner slice, cascaded opacity and
 * colour, the placeholder for a missing frame, a ui::Layout scale-9 background with its colour
 * layer, and the intersection of nested scissor rectangles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessDirector.h"
#include "extension/Scale9Sprite.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using extension::Scale9Sprite;

namespace {

class Scale9SpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        std::vector<unsigned char> pixels(60 * 30 * 4, 255);
        texture = new Texture2D();
        texture->initWithData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                              60, 30, Size(60, 30));
        // A 30 x 30 frame in the right half of the texture.
        frame = SpriteFrame::createWithTexture(texture, Rect(30, 0, 30, 30));
        // Retained here and released in TearDown before the texture, so the frame outlives each
        // test body.
        frame->retain();
    }
    void TearDown() override {
        frame->release();
        texture->release();
        HeadlessDirector::TearDown();
    }

    // Distinct x (or y) vertex positions of the quads, sorted.
    static std::vector<float> edges(const std::vector<V3F_C4B_T2F_Quad>& quads, bool x) {
        std::vector<float> out;
        for (const auto& q : quads)
            for (const auto* v : {&q.bl, &q.tr}) out.push_back(x ? v->vertices.x : v->vertices.y);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    Texture2D* texture = nullptr;
    SpriteFrame* frame = nullptr;
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheCentreStretches) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 5, 10, 15));
    EXPECT_EQ(sprite->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
    sprite->setPreferredSize(Size(100, 50));
    EXPECT_EQ(sprite->getPreferredSize(), Size(100, 50));
    const auto& quads = sprite->getQuads();
    ASSERT_EQ(quads.size(), 9u);
    // Insets (10, 5, 10, 15) leave a left cap of 10 and a right cap of 30 - 10 - 10 = 10, so at
    // width 100 the columns end at 10, 90 and 100.
    EXPECT_EQ(edges(quads, true), (std::vector<float>{0, 10, 90, 100}));
    // Bottom inset 30 - 5 - 15 = 10, top inset 5.
    EXPECT_EQ(edges(quads, false), (std::vector<float>{0, 10, 45, 50}));
    // The bottom-left slice shows the frame's bottom-left corner.
    const V3F_C4B_T2F_Quad& corner = quads[0];
    // u spans the frame's x 30 to 40 in a 60-wide texture; v is 1 at the frame's bottom, and the
    // corner's top is 20 of 30 rows down, leaving the 10-row bottom inset.
    EXPECT_FLOAT_EQ(corner.bl.texCoords.u, 30.0f / 60);
    EXPECT_FLOAT_EQ(corner.tr.texCoords.u, 40.0f / 60);
    EXPECT_FLOAT_EQ(corner.bl.texCoords.v, 1.0f);
    EXPECT_FLOAT_EQ(corner.tr.texCoords.v, 20.0f / 30);
}

TEST_F(Scale9SpriteTest, SmallSizesShrinkTheCornersAndEmptyInsetsTakeTheMiddleThird) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame);
    sprite->setPreferredSize(Size(10, 40));
    const auto& quads = sprite->getQuads();
    // An empty inset rect makes the middle third the centre, 10 per side of 30. Width 10 is less
    // than the 20 the caps need, so each cap shrinks to 5 and the centre column gets 0 width.
    // Height 40 keeps 10-high caps and a centre row from 10 to 30.
    EXPECT_EQ(edges(quads, true), (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(edges(quads, false), (std::vector<float>{0, 10, 30, 40}));
    EXPECT_EQ(quads.size(), 6u) << "the empty centre column draws nothing";
    // With slicing off the whole frame is drawn as one quad.
    sprite->setScale9Enabled(false);
    EXPECT_EQ(sprite->getQuads().size(), 1u);
}

TEST_F(Scale9SpriteTest, OpacityAndColourReachEverySlice) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 10, 10, 10));
    parent->addChild(sprite);
    sprite->setPreferredSize(Size(60, 60));
    // Both cascades are enabled on the parent, so its opacity and colour reach each of the
    // sprite's quads and not only the sprite node.
    parent->setOpacity(102);
    parent->setColor(Color3B(255, 0, 255));
    for (const auto& quad : sprite->getQuads()) {
        // Straight alpha texture: colour and opacity as they are.
        EXPECT_EQ(quad.tl.colors, Color4B(255, 0, 255, 102));
        EXPECT_EQ(quad.br.colors, Color4B(255, 0, 255, 102));
    }
}

TEST_F(Scale9SpriteTest, MissingFramesShowThePlaceholder) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("no such frame", Rect(1, 1, 1, 1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), TextureCache::getPlaceholderTexture());
}

TEST_F(Scale9SpriteTest, LayoutBackgroundsFollowTheLayout) {
    // The frame is registered under "panel" so the PLIST resource type can find it by name;
    // removeSpriteFrames at the end clears the shared cache for later tests.
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "panel");
    ui::Layout* layout = ui::Layout::create();
    layout->setBackGroundImage("panel", ui::Widget::TextureResType::PLIST);
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImageCapInsets(Rect(10, 10, 10, 10));
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B(1, 2, 3));
    layout->setBackGroundColorOpacity(128);
    layout->setContentSize(Size(200, 80));
    // The reported size is the frame's 30 x 30, not the 60 x 30 texture.
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(30, 30));
    EXPECT_EQ(layout->getBackGroundImage()->getPreferredSize(), Size(200, 80));
    EXPECT_EQ(layout->getBackGroundImage()->getQuads().size(), 9u);
    // The solid colour layer is a protected child, so it is found by its type among
    // getProtectedChildren.
    Node* colour = nullptr;
    for (Node* child : layout->getProtectedChildren())
        if (dynamic_cast<LayerColor*>(child)) colour = child;
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getContentSize(), Size(200, 80));
    EXPECT_EQ(colour->getDisplayedOpacity(), 128);
    EXPECT_EQ(colour->getColor(), Color3B(1, 2, 3));
    layout->setOpacity(128);
    // Displayed opacity multiplies down the tree: 128 * 128 / 255 = 64.25, stored as 64.
    EXPECT_EQ(colour->getDisplayedOpacity(), 64) << "the layout's opacity cascades";
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

TEST_F(Scale9SpriteTest, NestedClippingRectanglesIntersect) {
    ui::Layout* outer = ui::Layout::create();
    outer->setContentSize(Size(100, 100));
    outer->setPosition(50, 50);
    outer->setClippingEnabled(true);
    outer->setClippingType(ui::Layout::ClippingType::SCISSOR);
    ui::Layout* inner = ui::Layout::create();
    inner->setContentSize(Size(100, 100));
    inner->setPosition(60, -20);
    inner->setClippingEnabled(true);
    inner->setClippingType(ui::Layout::ClippingType::SCISSOR);
    outer->addChild(inner);
    // Taking each position as a lower-left corner, outer spans x 50 to 150 and y 50 to 150, and
    // inner sits at 110 to 210 and 30 to 130. Their overlap is x 110 to 150 and y 50 to 130, which
    // gives Rect(110, 50, 40, 80).
    EXPECT_EQ(inner->getClippingRect(), Rect(110, 50, 40, 80));
}

}  // namespace
