/*
 * Checks text widgets made by the UI factories: a text that renders at a global scale and snaps to
 * whole pixels, a multi-line field laid out at draw time, and a clipped scrolling text. The render
 * scale is global, so TearDown puts it back to 1 for later tests. Tests call visit,
 * snapParentTransform and scrollStep directly rather than running frames.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Text/FieldText.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "Util/TextScale.h"
#include "Util/UIUtilText.h"

using namespace cocos2d;

namespace {

class TextWidgetsTest : public HeadlessDirector {
protected:
    void TearDown() override {
        UIUtil::setTextRenderScale(1.0f);
        HeadlessDirector::TearDown();
    }
};

TEST_F(TextWidgetsTest, FactoriesRenderAtTheTextScale) {
    UIUtil::setTextRenderScale(2.0f);
    SharpText* text = UIUtil::createText(24);
    // Size 24 at scale 2 renders at 48, and the node scale 0.5 brings it back to 24 on screen.
    EXPECT_FLOAT_EQ(text->getFontSize(), 48.0f);
    EXPECT_FLOAT_EQ(text->getScale(), 0.5f);
    EXPECT_EQ(text->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
    UIUtil::setTextRenderScale(1.5f);
    // 18.5 x 1.5 = 27.75, which rounds to 28.
    EXPECT_FLOAT_EQ(UIUtil::createText(18.5f)->getFontSize(), 28.0f) << "round(27.75)";
}

TEST_F(TextWidgetsTest, SharpTextLandsOnWholePixels) {
    UIUtil::setTextRenderScale(2.0f);
    SharpText* text = UIUtil::createText(20);
    text->setString("Vireta");
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(10.3f, 20.6f);
    Node* root = Node::create();
    root->addChild(text);
    Mat4 parent = Mat4::IDENTITY;
    uint32_t flags = text->snapParentTransform(parent, FLAGS_TRANSFORM_DIRTY);
    EXPECT_TRUE(flags & FLAGS_TRANSFORM_DIRTY);
    Mat4 drawn = parent * text->getNodeToParentTransform();
    // At scale 2 the translation lands on whole render pixels: 10.3 x 2 = 20.6 rounds to 21 and
    // 20.6 x 2 = 41.2 to 41.
    EXPECT_FLOAT_EQ(drawn.m[12] * 2.0f, std::round(10.3f * 2.0f));
    EXPECT_FLOAT_EQ(drawn.m[13] * 2.0f, std::round(20.6f * 2.0f));
}

TEST_F(TextWidgetsTest, SharpTextSettlesAfterCleanVisits) {
    SharpText* text = SharpText::create();
    text->setPosition(5.5f, 5.5f);
    Mat4 parent = Mat4::IDENTITY;
    text->snapParentTransform(parent, FLAGS_TRANSFORM_DIRTY);
    text->visit();  // clears the node's dirty state
    Mat4 clean = Mat4::IDENTITY;
    uint32_t first = text->snapParentTransform(clean, 0);
    EXPECT_TRUE(first & FLAGS_TRANSFORM_DIRTY) << "the second clean visit snaps again (settle count 2)";
    Mat4 later = Mat4::IDENTITY;
    // A third call on a clean node neither snaps nor marks the transform dirty.
    EXPECT_EQ(text->snapParentTransform(later, 0), 0u);
}

TEST_F(TextWidgetsTest, FieldTextLaysOutOnceAtTheNextDraw) {
    FieldText* field = UIUtil::createFieldText(20);
    field->_maxLines = 3;
    field->_maxWidth = 60;
    field->setText("The quick brown fox jumps over the lazy dog");
    // setText only stores the text; lines and their children appear at the next visit.
    EXPECT_TRUE(field->getLines().empty()) << "nothing in the setter";
    field->visit();
    ASSERT_EQ(field->getLines().size(), 3u);
    EXPECT_EQ(field->getChildrenCount(), 3);
    EXPECT_NE(field->getLines()[2].find("\xE2\x80\xA6"), std::string::npos);
    field->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    field->visit();
    // A visit after a change replaces the three line children instead of adding three more.
    EXPECT_EQ(field->getChildrenCount(), 3) << "laid out again, not doubled";
    EXPECT_GT(field->getContentSize().height, 0.0f);
    EXPECT_LE(field->getContentSize().width, 60.0f);
}

TEST_F(TextWidgetsTest, FieldTextBottomAlignmentRaisesTheBlock) {
    FieldText* field = UIUtil::createFieldText(20);
    field->_maxLines = 3;
    field->_maxWidth = 60;
    field->setTextVerticalAlignment(TextVAlignment::BOTTOM);
    field->setText("The quick brown fox jumps over the lazy dog");
    field->visit();
    float step = 20.0f * 1.2f;
    ASSERT_EQ(field->getChildrenCount(), 3);
    // Lines step 20 x 1.2 = 24, so of three bottom-aligned lines the first sits at 48 and the last
    // at 0.
    EXPECT_FLOAT_EQ(field->getChildren().at(0)->getPositionY(), 2 * step);
    EXPECT_FLOAT_EQ(field->getChildren().at(2)->getPositionY(), 0.0f);
}

TEST_F(TextWidgetsTest, RollTextThatFitsNeitherClipsNorMoves) {
    RollText* roll = UIUtil::createRollText(20);
    roll->setSize(Size(400, 30));
    roll->setScrollMode(RollText::kMarquee);
    roll->setString("short");
    roll->scrollStep(0.05f);
    // The five characters fit the 400-wide box, so a step neither clips nor leaves the text dirty
    // for another frame.
    EXPECT_FALSE(roll->isClipActive());
    EXPECT_FALSE(roll->isDirty());
}

TEST_F(TextWidgetsTest, TheTextStandsAtTheAnchorOfItsBoxInItsColourAlsoInAClone) {
    RollText* roll = UIUtil::createRollText(20);
    roll->getInner()->setTextColor(Color4B(41, 166, 212, 255));
    roll->setAnchorPoint(Vec2(0, 0.5f));
    roll->setSize(Size(200, 40));
    roll->setString("requirement");
    // Anchor (0, 0.5) of a 200 x 40 box puts the text at (0, 20).
    EXPECT_EQ(roll->getInner()->getPosition(), Vec2(0, 20));
    // A clone takes the anchor before its size: the text still follows the box.
    auto* copy = static_cast<RollText*>(roll->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize(), Size(200, 40));
    EXPECT_EQ(copy->getInner()->getPosition(), Vec2(0, 20));
    EXPECT_EQ(copy->getInner()->getTextColor(), Color4B(41, 166, 212, 255)) << "and keeps its colour";
}

TEST_F(TextWidgetsTest, MarqueeTurnsAtBothEnds) {
    RollText* roll = UIUtil::createRollText(20);
    roll->setAnchorPoint(Vec2::ZERO);
    roll->setSize(Size(40, 30));
    roll->setScrollMode(RollText::kMarquee);
    roll->setString("A title far too long for its little box");
    SharpText* inner = roll->getInner();
    EXPECT_FLOAT_EQ(inner->getPositionX(), 0.0f);
    roll->scrollStep(0.05f);
    EXPECT_TRUE(roll->isClipActive());
    // A 0.05 step moves 0.5, a speed of 10 per second.
    EXPECT_FLOAT_EQ(inner->getPositionX(), 0.5f) << "the first step still goes right, then turns";
    float width = inner->getContentSize().width * inner->getScaleX();
    float lowest = 0.0f;
    // 4000 steps of 0.05 give 200 seconds of travel at that speed, enough for several turns.
    for (int i = 0; i < 4000; ++i) {
        roll->scrollStep(0.05f);
        lowest = std::min(lowest, inner->getPositionX());
    }
    // The leftmost position brings the text's right end to the box's right edge at 40, passing it
    // by one step of about 0.5 at most.
    EXPECT_LT(lowest, 40.0f - width + 1.0f) << "its right end came inside the box";
    EXPECT_GE(lowest, 40.0f - width - 1.0f) << "one further step in the old direction at most";
    EXPECT_TRUE(roll->isDirty()) << "it keeps moving";
}

}  // namespace
