/*
 * Tests the per-node AnimationGroup under a headless director. Time is moved by setting the global
 * interfaceClock and playClock, which feed the UI timeline and the play timeline. The tests cover
 * lazy creation, ordered insertion, relative start times, show/hide events, the replace flag,
 * from-current values and finish callbacks, including one that detaches its node. SetUp zeroes
 * both clocks and retains a fresh node, which TearDown releases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Engine/HeadlessDirector.h"
#include "Animation/AnimationClocks.h"
#include "Animation/AnimationGroup.h"

using namespace cocos2d;

namespace {

class AnimationGroupTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        interfaceClock = 0.0;
        playClock = 0.0;
        node = Node::create();
        // Node::create returns an autoreleased node in cocos2d, so the retain keeps it alive
        // across the test until TearDown.
        node->retain();
        group = node->getAnimationGroup();
    }
    void TearDown() override {
        node->release();
        HeadlessDirector::TearDown();
    }
    Node* node = nullptr;
    AnimationGroup* group = nullptr;
};

TEST_F(AnimationGroupTest, EveryNodeGetsOneGroupOnRequest) {
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getOwner(), node);
    EXPECT_EQ(node->getAnimationGroup(), group);
    // A freshly created node asked with false reports no response group.
    EXPECT_EQ(Node::create()->getResponseGroup(false), nullptr);
}

TEST_F(AnimationGroupTest, RelativeTimesAreShiftedByTheTruncatedClock) {
    interfaceClock = 12345.6;
    // addAnimation treats its times as relative to the clock, truncated to whole units: 12345.6
    // becomes 12345, so 0..500 becomes 12345..12845.
    group->addAnimation(new AnimationFloat(kPropOpacity, 0, 500, 0, 0.0f, 255.0f));
    ASSERT_EQ(group->uiTimeline().size(), 1u);
    EXPECT_EQ(group->uiTimeline()[0]->_startTime, 12345);
    EXPECT_EQ(group->uiTimeline()[0]->_endTime, 12845);
}

TEST_F(AnimationGroupTest, InsertKeepsStartOrderAndArrivalForEqualStarts) {
    // Each helper animation is zero-length at `start`, and its property serves as a tag for
    // reading the order back.
    auto add = [&](int start, int property) { group->insert(new AnimationFloat(property, start, start, 0, 0, 0)); };
    add(100, 2);
    add(50, 3);
    add(100, 4);
    add(70, 8);
    add(100, 9);
    add(0, 12);
    std::vector<int> properties;
    for (AnimationBase* a : group->uiTimeline()) properties.push_back(a->_property);
    // Sorted by start time; the three starting at 100 keep their arrival order 2, 4, 9.
    EXPECT_EQ(properties, (std::vector<int>{12, 3, 8, 2, 4, 9}));
}

TEST_F(AnimationGroupTest, ShowThenHideBothDueEndsHiddenAndBothAreRemoved) {
    group->insert(new AnimationNone(kPropShow, 100, 0));
    group->insert(new AnimationNone(kPropHide, 200, 0));
    EXPECT_TRUE(group->hasVisibilityEvents());
    interfaceClock = 250;
    // Both events are due by 250 and are applied in order, show then hide, so the node ends
    // hidden.
    node->visit();
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(group->uiTimeline().empty());
}

TEST_F(AnimationGroupTest, HiddenNodeIsShownByItsOwnTimelineInTheSameFrame) {
    node->setVisible(false);
    group->insert(new AnimationNone(kPropShow, 100, 0));
    group->insert(new AnimationFloat(kPropPositionX, 0, 200, 0, 0.0f, 200.0f));
    interfaceClock = 50;
    node->visit();
    EXPECT_FALSE(node->isVisible());
    // At 50 the show event is not yet due, so the still-hidden node's timeline is not advanced.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f) << "a hidden node is not advanced";
    interfaceClock = 150;
    node->visit();
    EXPECT_TRUE(node->isVisible());
    // At 150 the show applies first, and then the move runs in the same visit: 150 / 200 of the
    // way to 200 gives 150.
    EXPECT_FLOAT_EQ(node->getPositionX(), 150.0f);
}

TEST_F(AnimationGroupTest, ReplaceFlagDeletesOnlyTheSameTimeline) {
    group->insert(new AnimationFloat(kPropOpacity, 0, 100, 0, 0, 255));
    group->insert(new AnimationFloat(kPropOpacity, 0, 100, kAnimPlayClock, 0, 255));
    group->insert(new AnimationFloat(kPropPositionX, 0, 100, kAnimPlayClock, 0, 1));
    // The replace flag removes only the earlier opacity animation on the play timeline. The UI
    // opacity stays, and the play timeline keeps the position animation first, followed by the new
    // opacity.
    group->insert(new AnimationFloat(kPropOpacity, 0, 100, kAnimPlayClock | kAnimReplace, 255, 0));
    EXPECT_EQ(group->uiTimeline().size(), 1u);
    ASSERT_EQ(group->playTimeline().size(), 2u);
    EXPECT_EQ(group->playTimeline()[0]->_property, kPropPositionX);
}

TEST_F(AnimationGroupTest, FromCurrentReadsTheNodesValue) {
    node->setOpacity(80);
    group->fadeIn(100, kAnimFromCurrent);
    auto* fade = static_cast<AnimationFloat*>(group->uiTimeline()[0]);
    // kAnimFromCurrent takes the node's current opacity, 80, as the starting value.
    EXPECT_FLOAT_EQ(fade->_from, 80.0f);
    node->setPosition(3, 4);
    group->addMove(100, Vec2(), Vec2(10, 10), kAnimFromCurrent);
    // The Vec2() passed as the start is ignored in favour of the node's position (3, 4).
    EXPECT_EQ(static_cast<AnimationVec2*>(group->uiTimeline()[1])->_from, Vec2(3, 4));
}

TEST_F(AnimationGroupTest, FinishCallbackRunsOnceAfterTheFinalValue) {
    int calls = 0;
    float seen = -1;
    auto* a = new AnimationFloat(kPropPositionX, 0, 100, 0, 0.0f, 100.0f);
    a->_onFinish = [&] {
        ++calls;
        seen = node->getPositionX();
    };
    group->insert(a);
    interfaceClock = 50;
    group->update();
    EXPECT_EQ(calls, 0);
    interfaceClock = 120;
    group->update();
    group->update();
    // The callback ran once at 120, and the second update did not run it again.
    EXPECT_EQ(calls, 1);
    // By the time the callback runs, the final value 100 is already on the node.
    EXPECT_FLOAT_EQ(seen, 100.0f);
    EXPECT_TRUE(group->uiTimeline().empty());
}

TEST_F(AnimationGroupTest, DeletionsDoNotCallFinishCallbacks) {
    int calls = 0;
    for (int property : {kPropOpacity, kPropPositionX, kPropScaleX}) {
        auto* a = new AnimationFloat(property, 0, 100, 0, 0, 1);
        a->_onFinish = [&] { ++calls; };
        group->insert(a);
    }
    group->removeProperty(kPropOpacity);
    // removeProperty, removeSameProperty and stopAll each delete animations without calling their
    // finish callbacks.
    group->removeSameProperty(group->uiTimeline()[0]);
    group->stopAll();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(group->hasVisibilityEvents());
    group->insert(new AnimationNone(kPropShow, 0, 0));
    EXPECT_TRUE(group->hasVisibilityEvents()) << "set again by the insertion";
}

TEST_F(AnimationGroupTest, PlayClockTimelineRunsOnItsOwnClock) {
    playClock = 1000;
    node->setVisible(true);
    // The hide is placed 300 after the current play clock of 1000, so it is due at 1300, whatever
    // the interface clock reads.
    group->hideAfter(300, kAnimPlayClock);
    interfaceClock = 99999;
    playClock = 1299;
    node->visit();
    EXPECT_TRUE(node->isVisible());
    playClock = 1300;
    node->visit();
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(group->playTimeline().empty());
}

TEST_F(AnimationGroupTest, FutureAnimationsAreNotApplied) {
    // The times here are taken as given and not shifted by the clock. With the clock at 0, the
    // 100..200 span has not begun, so the node keeps the value set below.
    group->addFloatAt(kPropPositionY, 100, 200, 0, 5.0f, 10.0f);
    node->setPositionY(1.0f);
    group->update();
    EXPECT_FLOAT_EQ(node->getPositionY(), 1.0f);
    interfaceClock = 150;
    group->update();
    // At 150, halfway from 5 to 10 gives 7.5.
    EXPECT_FLOAT_EQ(node->getPositionY(), 7.5f);
}

}  // namespace

namespace {

TEST_F(AnimationGroupTest, FinishCallbackMayRemoveTheNodeFromItsParent) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // The fade and the move both end by time 20, so their finish runs inside the parent's visit.
    auto* fade = new AnimationFloat(kPropOpacity, 0, 10, 0, 255.0f, 0.0f);
    // This callback detaches the child while its own group is still updating.
    fade->_onFinish = [child] { child->removeFromParent(); };
    child->getAnimationGroup()->insert(fade);
    child->getAnimationGroup()->insert(new AnimationFloat(kPropPositionX, 0, 10, 0, 0.0f, 5.0f));
    interfaceClock = 20;
    parent->visit();  // the child is kept until the end of the frame
    // By the end of the visit the child has been removed from its parent.
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

}  // namespace
