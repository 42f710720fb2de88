#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "HPBar.h"
#include "HeadlessDirector.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

// A bar 30 x 600 with its bottom edge at y 40, its tile a 40 x 256 frame in
// the middle of a larger atlas.
struct HPBarTest : HeadlessDirector {
    static constexpr float kBottom = 40;
    static constexpr float kHeight = 600;
    const Rect frameRect{16, 32, 40, 256};

    void SetUp() override {
        HeadlessDirector::SetUp();
        std::vector<unsigned char> pixels(128 * 512 * 4, 255);
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 128, 512, Size(128, 512)));
        frame = SpriteFrame::createWithTexture(texture, frameRect);
        parent = Node::create();
        parent->retain();
    }
    void TearDown() override {
        parent->release();
        texture->release();
        HeadlessDirector::TearDown();
    }
    void build(HPBar& bar, const Vec2& anchor = Vec2(1, 0)) {
        ASSERT_TRUE(bar.init(frame, Vec2(300, kBottom), anchor, Size(30, kHeight), 0));
        bar.addTo(parent, 12);
    }
    // The lowest and highest y the visible tiles cover, and their summed height.
    struct Cover {
        float low = 1e9f;
        float high = -1e9f;
        float total = 0;
        int shown = 0;
    };
    static Cover cover(const HPBar& bar) {
        Cover c;
        for (int i = 0; i < 2; ++i) {
            Sprite* tile = bar.tile(i);
            if (!tile->isVisible()) continue;
            const float y = tile->getPositionY();
            const float h = tile->getContentSize().height * tile->getScaleY();
            c.low = std::min(c.low, y);
            c.high = std::max(c.high, y + h);
            c.total += h;
            ++c.shown;
        }
        return c;
    }

    Texture2D* texture = nullptr;
    SpriteFrame* frame = nullptr;
    Node* parent = nullptr;
};

// The shown value moves 1/2500 of the bar per ms toward the target and stops
// there: a drop from full to half takes 1250 ms. Targets are clamped to 0..1.
TEST_F(HPBarTest, TheShownValueEasesTowardTheTargetOverItsSweep) {
    HPBar bar;
    build(bar);
    const struct {
        float start;
        float target;
        float ms;
        float shown;
    } cases[] = {
        {1.0f, 0.5f, 625, 0.75f}, {1.0f, 0.5f, 1250, 0.5f},  {1.0f, 0.5f, 2000, 0.5f},  {0.2f, 0.6f, 500, 0.4f},
        {0.0f, 1.5f, 2500, 1.0f}, {0.5f, -0.2f, 1000, 0.1f}, {0.5f, -0.2f, 5000, 0.0f},
    };
    for (const auto& c : cases) {
        bar.setValue(c.start, true);
        bar.setValue(c.target, false);
        EXPECT_FLOAT_EQ(bar.getTarget(), std::clamp(c.target, 0.0f, 1.0f));
        // In frames of 25 ms, as the view passes them.
        for (float t = 0; t < c.ms; t += 25) bar.update(25);
        EXPECT_NEAR(bar.getShown(), c.shown, 1e-4) << c.start << " -> " << c.target << " after " << c.ms;
    }
}

// While the tiles scroll, the lit window always runs from the bottom edge to
// the shown value's height, cut exactly there, with no gap and no overlap.
TEST_F(HPBarTest, TheLitWindowFollowsTheShownValueWhileTheTilesScroll) {
    for (float value : {1.0f, 0.5f, 0.02f}) {
        HPBar bar;
        build(bar);
        bar.setValue(value, true);
        // Steps of 37 ms over more than one wrap (600 / 0.2 = 3000 ms).
        for (int step = 0; step < 120; ++step) {
            bar.update(37);
            const Cover c = cover(bar);
            ASSERT_GE(c.shown, 1) << value << " step " << step;
            EXPECT_NEAR(c.low, kBottom, 1e-2) << value << " step " << step;
            EXPECT_NEAR(c.high, kBottom + value * kHeight, 1e-2) << value << " step " << step;
            EXPECT_NEAR(c.total, value * kHeight, 1e-2) << value << " step " << step;
            // Only the frame's own pixels are shown, never its neighbours in the atlas.
            for (int i = 0; i < 2; ++i) {
                const Rect& rect = bar.tile(i)->getTextureRect();
                if (!bar.tile(i)->isVisible()) continue;
                EXPECT_GE(rect.getMinY(), frameRect.getMinY() - 1e-3);
                EXPECT_LE(rect.getMaxY(), frameRect.getMaxY() + 1e-3);
                EXPECT_FLOAT_EQ(rect.getMinX(), frameRect.getMinX());
                EXPECT_FLOAT_EQ(rect.size.width, frameRect.size.width);
            }
        }
    }
}

// The scroll moves the picture up 0.2 points per ms: the lower tile's top part
// shows the frame's top rows shifted by that much.
TEST_F(HPBarTest, TilesRiseTwoTenthsOfAPointPerMillisecond) {
    HPBar bar;
    build(bar);
    bar.update(0);
    const float before = bar.tile(1)->getPositionY();
    bar.update(100);
    EXPECT_NEAR(bar.tile(1)->getPositionY() - before, 20, 1e-3);
    // The bars are as wide as asked, on the side their anchor says.
    EXPECT_NEAR(bar.tile(1)->getBoundingBox().getMaxX(), 300, 1e-3);
    EXPECT_NEAR(bar.tile(1)->getBoundingBox().size.width, 30, 1e-3);
}

TEST_F(HPBarTest, AnEmptyBarHidesBothTilesAndABarWithoutFrameDrawsNothing) {
    HPBar bar;
    build(bar);
    bar.setValue(0, true);
    bar.update(16);
    EXPECT_FALSE(bar.tile(0)->isVisible());
    EXPECT_FALSE(bar.tile(1)->isVisible());
    bar.setValue(0.0005f, true);
    bar.update(16);
    EXPECT_EQ(cover(bar).shown, 0) << "below a thousandth the bar is empty";

    const auto children = parent->getChildrenCount();
    HPBar missing;
    EXPECT_FALSE(missing.init(nullptr, Vec2(0, 0), Vec2(0, 0), Size(30, 600), 0));
    missing.addTo(parent, 12);
    missing.update(16);
    EXPECT_EQ(missing.tile(0), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), children);
}

}  // namespace
