/*
 * Tests cubicEaseOut and Fling, which carries a drag on after release, and the line and dot
 * progress bars. Fling starts only when the last drag step is larger than 20. It then gives a step
 * per frame that shrinks and stops within 0.8 s. The ProgressBar fixture registers two 10 x 20 dot
 * frames and a 200 x 10 line frame on one texture. setPercent with true jumps to the clamped
 * target, while false eases the shown value toward it.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Lists/Fling.h"
#include "Widgets/ProgressBar.h"

using namespace cocos2d;

namespace {

TEST(Fling, CubicEaseOutIsClamped) {
    // Progress outside 0 to 1 is clamped: -1 gives the start value 5 and 2 gives the end value 0.
    EXPECT_DOUBLE_EQ(cubicEaseOut(-1, 5, 0), 5);
    EXPECT_DOUBLE_EQ(cubicEaseOut(2, 5, 0), 0);
    // Half way through, cubic ease-out has covered 1 - 0.5^3 = 7/8 of the way from 0 to 8, which
    // is 7.
    EXPECT_DOUBLE_EQ(cubicEaseOut(0.5, 0, 8), 7);
}

TEST(Fling, OnlyFastDragsCoastAndTheyStopWithin800ms) {
    Fling slow;
    slow.startFrom(20.0f);
    EXPECT_FALSE(slow.isActive());
    Fling fast;
    fast.startFrom(21.0f);
    EXPECT_TRUE(fast.isActive());
    double first = fast.step(1.0 / 60.0);
    EXPECT_NEAR(first, 21.0, 1.5) << "starts near the last drag step";
    double elapsed = 1.0 / 60.0;
    double previous = first;
    // While the fling is active, each step is smaller than the last and at least 1; the final
    // step, after which it stops, is not checked.
    while (fast.isActive()) {
        double v = fast.step(1.0 / 60.0);
        elapsed += 1.0 / 60.0;
        if (fast.isActive()) {
            EXPECT_LT(std::abs(v), std::abs(previous));
            EXPECT_GE(std::abs(v), 1.0);
        }
        previous = v;
    }
    EXPECT_LE(elapsed, 0.8);
    Fling backwards;
    backwards.startFrom(-30.0f);
    // A negative speed flings the other way.
    EXPECT_LT(backwards.step(0.016), -25.0);
}

class ProgressBarTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 20)),
                                                        "dot-0.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(10, 0, 10, 20)),
                                                        "dot-1.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 20, 200, 10)),
                                                        "line.png");
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }
    Texture2D* texture = nullptr;
};

TEST_F(ProgressBarTest, TargetIsClampedAndEased) {
    auto* bar = ProgressBarLine::create();
    // The frame is missing, but the bar still tracks its values.
    bar->init("absent.png");
    bar->setPercent(false, 1.2f);
    EXPECT_FLOAT_EQ(bar->getTarget(), 1.0f);
    bar->setPercent(false, -1.0f);
    EXPECT_FLOAT_EQ(bar->getTarget(), 0.0f);
    bar->setPercent(true, 0.5f);
    EXPECT_FLOAT_EQ(bar->getShown(), 0.5f);
    bar->setPercent(false, 0.6f);
    for (int i = 0; i < 25; ++i) bar->ProgressBar::update(0.01f);
    EXPECT_NEAR(bar->getShown(), 0.6f, 1e-5) << "a change of 0.1 takes 0.25 s";
    bar->setPercent(true, 0.0f);
    bar->setPercent(false, 1.0f);
    // The rate is 0.1 per 0.25 s, so 0 to 1 takes 2.5 s; 2.4 s falls short, and 0.2 s more reaches
    // 1 without passing it.
    bar->ProgressBar::update(2.4f);
    EXPECT_LT(bar->getShown(), 1.0f);
    bar->ProgressBar::update(0.2f);
    EXPECT_FLOAT_EQ(bar->getShown(), 1.0f) << "and stops at the target";
    EXPECT_EQ(bar->getLine(), nullptr) << "a missing frame draws nothing";
}

TEST_F(ProgressBarTest, DotsLightFromTheRight) {
    auto* bar = ProgressBarDot::create();
    bar->setContentSize(Size(10, 40));
    ASSERT_TRUE(bar->init("dot", 10, 0.0f));
    ASSERT_EQ(bar->getDots().size(), 10u);
    // The dots are scaled by 2 to fit the 40-high content with 20-high frames.
    EXPECT_FLOAT_EQ(bar->getDots()[0]->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(bar->getDots()[1]->getPositionX(), 40.0f) << "gap = content width x scale, times the scale";
    bar->setPercent(true, 0.55f);
    bar->update(0.0f);
    // 0.55 of 10 dots lights 5; the lit dots, from index 5 on, show dot-0 at x 0 and the rest show
    // dot-1 at x 10.
    EXPECT_EQ(bar->getLitCount(), 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bar->getDots()[i]->getTextureRect().origin.x, i >= 5 ? 0.0f : 10.0f) << i;
}

TEST_F(ProgressBarTest, LineShowsTheLeftPartOfItsImage) {
    auto* bar = ProgressBarLine::create();
    bar->setContentSize(Size(400, 10));
    ASSERT_TRUE(bar->init("line.png"));
    ASSERT_NE(bar->getLine(), nullptr);
    // A scale of 2 stretches the 200-wide frame across the 400 width.
    EXPECT_FLOAT_EQ(bar->getLine()->getScaleX(), 2.0f);
    bar->setPercent(true, 0.25f);
    bar->update(0.0f);
    // 25 percent keeps the left 50 of the frame's 200 and keeps its origin at (0, 20).
    EXPECT_EQ(bar->getLine()->getTextureRect(), Rect(0, 20, 50, 10));
    EXPECT_FLOAT_EQ(bar->getLine()->getContentSize().width, 50.0f) << "drawn from the left end";
}

}  // namespace
