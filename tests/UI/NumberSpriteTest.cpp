/*
 * Tests NumberSprite, which draws formatted text with one sprite per character from frames named
 * after a prefix and index. It also tests DynamicNumberSprite, which rolls toward a target over a
 * duration. SetUp registers 10 x 20 frames 0 to 15 except 14, so the x character has no frame.
 * visibleDigits counts only visible children, because sprites that are not needed stay hidden for
 * reuse.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Widgets/NumberSprite.h"

using namespace cocos2d;

namespace {

// Digit frames "num-0.png" .. "num-15.png" of 10 x 20, except "x" (14).
class NumberSpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        for (int i = 0; i < 16; ++i) {
            if (i == 14) continue;
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::createWithTexture(texture, Rect(i * 10, 0, 10, 20)), "num-" + std::to_string(i) + ".png");
        }
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }
    int visibleDigits(NumberSprite* n) {
        int count = 0;
        for (Node* child : n->getChildren()) count += child->isVisible() ? 1 : 0;
        return count;
    }
    Texture2D* texture = nullptr;
};

TEST_F(NumberSpriteTest, DigitsLaidOutByAdvance) {
    auto* n = NumberSprite::create();
    // A height of 40 doubles the 10 x 20 frames to 20 wide.
    n->init("num", 40);
    n->setFormat("%d", kNumberInteger);
    n->setNumber(12345, 0);
    EXPECT_EQ(visibleDigits(n), 5);
    EXPECT_FLOAT_EQ(n->getContentSize().width, 5 * 20.0f) << "digits are 20 wide at height 40";
    // With an advance of 0.8, each digit after the first steps 0.8 of a width: 4 x 16 + 20 = 84,
    // which is 4.2 widths.
    n->_advance = 0.8f;
    n->setNumber(12345, 0);
    EXPECT_NEAR(n->getContentSize().width, 4.2f * 20.0f, 1e-3);
    n->setNumber(7, 0);
    EXPECT_EQ(visibleDigits(n), 1) << "sprites are reused and the rest hidden";
    // Showing 7 hides four sprites but keeps all five children.
    EXPECT_EQ(n->getChildrenCount(), 5);
}

TEST_F(NumberSpriteTest, MissingFramesTakeNoSpace) {
    auto* n = NumberSprite::create();
    n->init("num", 20);
    n->setFormat("x%d", kNumberInteger);
    n->setNumber(3, 0);
    EXPECT_EQ(n->getText(), "x3");
    EXPECT_EQ(visibleDigits(n), 1);
    // The x has no frame, so only the 3 shows and the width is one 10-wide digit.
    EXPECT_FLOAT_EQ(n->getContentSize().width, 10.0f);
}

TEST_F(NumberSpriteTest, ColourReachesEveryDigit) {
    auto* n = NumberSprite::create();
    n->init("num", 20);
    n->setFormat("%d", kNumberInteger);
    n->setNumber(42, 0);
    // Setting the colour before a third digit is needed checks that newly made sprites take the
    // colour as well.
    n->setColor(Color3B(255, 90, 158));
    n->setNumber(123, 0);
    for (Node* child : n->getChildren()) EXPECT_EQ(child->getColor(), Color3B(255, 90, 158));
}

TEST_F(NumberSpriteTest, RollsInFortyTwoMillisecondSteps) {
    auto* n = DynamicNumberSprite::create();
    n->init("num", 20);
    n->setFormat("%d", kNumberInteger);
    n->setDuration(420);
    // 1000 over 420 ms in 42 ms steps gives ten steps of 100; each 42.5 ms update moves one step.
    n->rollTo(false, 1000);
    std::vector<std::string> shown;
    for (int i = 0; i < 12; ++i) {
        n->update(0.0425f);
        shown.push_back(n->getText());
    }
    EXPECT_EQ(shown[0], "100");
    EXPECT_EQ(shown[1], "200");
    EXPECT_EQ(shown[9], "1000");
    EXPECT_EQ(shown[11], "1000") << "stops exactly at the target";
}

TEST_F(NumberSpriteTest, NewTargetRestartsFromTheShownValue) {
    auto* n = DynamicNumberSprite::create();
    n->init("num", 20);
    n->setFormat("%d", kNumberInteger);
    n->setDuration(420);
    n->rollTo(false, 1000);
    n->update(0.0425f);
    n->update(0.0425f);  // 200
    n->rollTo(true, 0);  // step -20 per tick, drawn at once
    EXPECT_EQ(n->getText(), "180");
    // reset shows 0 and also sets the target to 0.
    n->reset();
    EXPECT_EQ(n->getText(), "0");
    EXPECT_DOUBLE_EQ(n->getTarget(), 0.0);
}

TEST_F(NumberSpriteTest, DefaultDurationJumpsAtTheNextTick) {
    auto* n = DynamicNumberSprite::create();
    n->init("num", 20);
    n->setFormat("%d", kNumberInteger);
    // 20 ms shows nothing; the further 30 ms shows 77 at once.
    n->setNumber(77, 0, false);
    n->update(0.02f);
    EXPECT_EQ(n->getText(), "");
    n->update(0.03f);
    EXPECT_EQ(n->getText(), "77");
}

}  // namespace
