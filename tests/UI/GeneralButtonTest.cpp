/*
 * Checks GeneralButton without a window: its event tag and touch flag, the highlight fade on hover
 * and leave, the flash-then-fade highlight, the reused centred label, and a ResponseTooltip that
 * is placed in the scene and hidden on leave. The fixture sets interfaceClock to 0 and builds a
 * 200 x 40 button. highlightAt moves that clock and updates the highlight's animation group, so
 * each opacity is read at a chosen time instead of by running frames.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Animation/AnimationClocks.h"
#include "Animation/AnimationGroup.h"
#include "Input/EventDelegate.h"
#include "Response/ResponseGroup.h"
#include "Response/ResponseTooltip.h"
#include "Text/SharpText.h"
#include "Widgets/GeneralButton.h"
#include "extension/Scale9Sprite.h"

using namespace cocos2d;

namespace {

class GeneralButtonTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        interfaceClock = 0;
        button = GeneralButton::create();
        // The button is never added to a scene, so retain keeps it alive for the whole test;
        // TearDown's release balances it.
        button->retain();
        button->initWithSize(Size(200, 40), 20);
    }
    void TearDown() override {
        button->release();
        HeadlessDirector::TearDown();
    }
    // Applies the highlight's timeline at the time.
    uint8_t highlightAt(double ms) {
        // The update that follows reads the timeline at this clock value.
        interfaceClock = ms;
        button->getHighlight()->getAnimationGroup()->update();
        return button->getHighlight()->getOpacity();
    }
    GeneralButton* button = nullptr;
};

TEST_F(GeneralButtonTest, TaggedAndRespondingToHover) {
    EXPECT_EQ(button->getEventTag(), kTagGeneralButton);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getHighlight()->getOpacity(), 0);
    button->getResponseGroup(false)->onHover();
    // Hover fades the highlight in, and it stands at half strength 75 ms after time 0.
    EXPECT_EQ(highlightAt(75), 127);
    button->getResponseGroup(false)->onHover();  // again: restarts from the current opacity
    // A second hover leaves a single timeline entry rather than stacking two; the fade from 127
    // reaches full 150 ms later.
    EXPECT_EQ(button->getHighlight()->getAnimationGroup()->uiTimeline().size(), 1u);
    EXPECT_EQ(highlightAt(75 + 150), 255);
    button->getResponseGroup(false)->onLeave();
    // Leave fades from full back to 0 within 100 ms, starting from 225.
    EXPECT_EQ(highlightAt(225 + 100), 0);
}

TEST_F(GeneralButtonTest, HighlightFlashesThenFades) {
    // setHighlighted starts from the current clock, so the checks read 79 ms (full), 400 ms
    // (fading) and 680 ms (gone) after 1000.
    interfaceClock = 1000;
    button->setHighlighted(true);
    EXPECT_EQ(highlightAt(1079), 255);
    EXPECT_LT(highlightAt(1400), 255);
    EXPECT_EQ(highlightAt(1680), 0);
    button->setHighlighted(false);
    EXPECT_EQ(button->getHighlight()->getOpacity(), 0);
}

TEST_F(GeneralButtonTest, LabelIsMadeOnceAndCentred) {
    button->setText("Play");
    SharpText* label = button->getLabel();
    ASSERT_NE(label, nullptr);
    // The label sits at the centre of the 200 x 40 button.
    EXPECT_EQ(label->getPosition(), Vec2(100, 20));
    button->setText("Stop");
    EXPECT_EQ(button->getLabel(), label);
    EXPECT_EQ(label->getString(), "Stop");
}

TEST_F(GeneralButtonTest, TooltipFollowsThePointerAndHidesOnLeave) {
    Scene* scene = Scene::create();
    run(scene);
    Node* owner = Node::create();
    owner->setPosition(100, 100);
    owner->setContentSize(Size(50, 50));
    scene->addChild(owner);
    // setTooltip takes ownership of tip, so the test never deletes it.
    auto* tip = new ResponseTooltip("Hello", 16, 200);
    owner->getResponseGroup(true)->setTooltip(tip);
    owner->getResponseGroup(false)->onMove(Vec2(110, 120));
    LayerColor* box = tip->getBox();
    EXPECT_EQ(box->getParent(), scene) << "added to the topmost ancestor";
    EXPECT_EQ(box->getLocalZOrder(), ResponseTooltip::kBoxZOrder);
    EXPECT_TRUE(box->isVisible());
    // The pointer at (110, 120) is expected to place the box at (115, 115).
    EXPECT_EQ(box->getPosition(), Vec2(115, 115));
    owner->getResponseGroup(false)->onLeave();
    EXPECT_FALSE(box->isVisible());
    owner->removeFromParent();
}

}  // namespace
