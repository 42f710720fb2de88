/*
 * Tests EventDelegate, which hit-tests from the scene root, captures the tagged node under a press
 * and reports pointer codes to handlers registered per event tag. record registers a handler that
 * logs each call and returns a chosen answer; a false answer refuses the press, which then reaches
 * the touch listener at fixed priority 5 counted in touchesBehind. codes leaves out hover enter
 * and leave unless asked, so most tests compare gesture sequences only. Tests cover clicks, drags,
 * repeats and hold, tag rules, focus loss, disabling, removal mid-gesture, wheel, right press and
 * hover with ResponseGroup responses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTest.h"
#include "Input/EventDelegate.h"
#include "Response/ResponseGroup.h"

using namespace cocos2d;

namespace {

// One handler call: the code, the target node and the point as passed.
struct Call {
    int code;
    Node* node;
    Vec2 point;
};

// Counts the runs of a response slot.
class CountingResponse : public ResponseBase {
public:
    explicit CountingResponse(int* runs) : _runs(runs) {}
    void run() override { ++*_runs; }
    int* _runs;
};

// A scene of 1280x720 with the dispatcher rooted at it; points are GL
// coordinates (the window's y is flipped).
class EventDelegateTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        delegate = new EventDelegate();
        delegate->setRoot(scene);
        behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            ++touchesBehind;
            // Returning false lets the press fall through; the counter shows whether the delegate
            // stopped it.
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 5);
    }
    void TearDown() override {
        // The fixture owns the delegate and deletes it before removing the listener behind.
        delete delegate;
        director->getEventDispatcher()->removeEventListener(behind);
        SceneTest::TearDown();
    }

    Node* box(Node* parent, float x, float y, float w, float h, int tag) {
        Node* n = Node::create();
        n->setPosition(x, y);
        n->setContentSize(Size(w, h));
        // The event tag chooses the handler; kTagSwallow, kTagNoTarget and kTagExcluded are
        // special tags used below.
        n->setEventTag(tag);
        parent->addChild(n);
        return n;
    }
    void record(int tag, bool result = true) {
        // result is the handler's answer, and false refuses a press.
        delegate->registerDelegate(tag, [this, result](int code, Node* node, Vec2 p) {
            calls.push_back({code, node, p});
            return result;
        });
    }
    // The gesture codes; hover codes only when asked for.
    std::vector<int> codes(bool withHover = false) const {
        std::vector<int> out;
        for (const Call& c : calls)
            if (withHover || (c.code != kPointerHoverEnter && c.code != kPointerHoverLeave)) out.push_back(c.code);
        return out;
    }

    void wait(double seconds) {
        // Steps 0.02 s frames until seconds is reached; the 1e-9 keeps float rounding from adding
        // one more frame, so 1.0 gives 50 frames.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) frame(0.02);
    }

    EventDelegate* delegate = nullptr;
    EventListenerTouchOneByOne* behind = nullptr;
    int touchesBehind = 0;
    std::vector<Call> calls;
};

TEST_F(EventDelegateTest, PressAndReleaseInPlaceIsAClickWithResponses) {
    Node* button = box(scene, 100, 100, 50, 50, 7);
    int pressed = 0, released = 0;
    button->getResponseGroup(true)->setPress(new CountingResponse(&pressed));
    button->getResponseGroup(true)->setRelease(new CountingResponse(&released));
    record(7);
    press(120, 120);
    // The press captures the node, and the capture is cleared on release.
    EXPECT_EQ(delegate->getCaptured(), button);
    release();
    EXPECT_EQ(codes(), (std::vector<int>{kPointerPress, kPointerRelease, kPointerClick}));
    EXPECT_EQ(calls[1].node, button);
    // The release point is in GL coordinates, the same 120, 120 as the press.
    EXPECT_EQ(calls[1].point, Vec2(120, 120));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(touchesBehind, 0) << "a taken press is stopped";
    EXPECT_EQ(delegate->getCaptured(), nullptr);
}

TEST_F(EventDelegateTest, SwallowTagConsumesThePressWithoutAHandler) {
    // Even with a handler registered for kTagSwallow nothing is reported, and nothing behind sees
    // the press.
    box(scene, 100, 100, 50, 50, kTagSwallow);
    record(kTagSwallow);
    press(120, 120);
    release();
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(touchesBehind, 0);
}

TEST_F(EventDelegateTest, RefusedPressReachesTheListenersBehind) {
    box(scene, 100, 100, 50, 50, 7);
    record(7, false);
    press(120, 120);
    release();
    // The refused press is reported once; no release or click follows, and nothing is captured.
    EXPECT_EQ(codes(), (std::vector<int>{kPointerPress}));
    EXPECT_EQ(touchesBehind, 1);
    EXPECT_EQ(delegate->getCaptured(), nullptr);
}

TEST_F(EventDelegateTest, DragBeyondTenPointsIsNoClickNoHoldNoRepeat) {
    box(scene, 0, 0, 500, 500, 7);
    record(7);
    press(100, 100);
    // Both moves are reported. At 11 points from the press the gesture passes ten, which cancels
    // click, repeat and hold for the rest of it, even after a second of holding.
    moveMouse(106, 100);
    moveMouse(111, 100);
    wait(1.0);
    release();
    EXPECT_EQ(codes(), (std::vector<int>{kPointerPress, kPointerMove, kPointerMove, kPointerRelease}));
}

TEST_F(EventDelegateTest, HoldingStillRepeatsEveryFifthOfASecondAndHoldsOnce) {
    box(scene, 0, 0, 500, 500, 7);
    record(7);
    press(100, 100);
    wait(1.1);
    release();
    // press, repeats 1..5 at 0.2 s steps with the hold at 0.6 s, release, click
    std::vector<int> expected = {kPointerPress,  kPointerRepeat, kPointerRepeat,  kPointerHold, kPointerRepeat,
                                 kPointerRepeat, kPointerRepeat, kPointerRelease, kPointerClick};
    EXPECT_EQ(codes(), expected);
    // Each repeat carries its count in point.x, from 1 to 5.
    float n = 0;
    for (const Call& c : calls)
        if (c.code == kPointerRepeat) EXPECT_EQ(c.point, Vec2(++n, 0));
}

TEST_F(EventDelegateTest, RepeatingContinuesWhileMovingOnceStarted) {
    box(scene, 0, 0, 500, 500, 7);
    record(7);
    press(100, 100);
    // The repeat at 0.2 s starts repeating, after which a 50-point move no longer stops it, so a
    // second repeat follows.
    wait(0.25);
    moveMouse(150, 100);
    wait(0.2);
    release();
    EXPECT_EQ(codes(),
              (std::vector<int>{kPointerPress, kPointerRepeat, kPointerMove, kPointerRepeat, kPointerRelease}));
}

TEST_F(EventDelegateTest, UntaggedChildCountsForItsTaggedAncestor) {
    Node* outer = box(scene, 100, 100, 200, 200, 7);
    // The kTagNoTarget child under the press is passed over and the hit goes to its tagged parent,
    // outer.
    box(outer, 10, 10, 20, 20, kTagNoTarget);
    record(7);
    press(115, 115);
    ASSERT_FALSE(calls.empty());
    for (const Call& c : calls) EXPECT_EQ(c.node, outer);
}

TEST_F(EventDelegateTest, HiddenOrTransparentSiblingsOnTopDoNotCover) {
    Node* below = box(scene, 100, 100, 50, 50, 7);
    // Hidden, zero-opacity and kTagExcluded boxes on top do not take the hit, so the press reaches
    // the box underneath.
    box(scene, 100, 100, 50, 50, 8)->setVisible(false);
    box(scene, 100, 100, 50, 50, 9)->setOpacity(0);
    box(scene, 100, 100, 50, 50, kTagExcluded);
    record(7);
    record(8);
    record(9);
    press(120, 120);
    ASSERT_EQ(codes(), (std::vector<int>{kPointerPress}));
    for (const Call& c : calls) EXPECT_EQ(c.node, below);
}

TEST_F(EventDelegateTest, LosingFocusEndsTheGestureAndTheHover) {
    Node* button = box(scene, 100, 100, 50, 50, 7);
    int left = 0;
    button->getResponseGroup(true)->setLeave(new CountingResponse(&left));
    record(7);
    press(120, 120);
    EXPECT_EQ(delegate->getHovered(), button);
    // Losing focus ends the captured gesture and the hover: the leave response runs and the later
    // release reports nothing.
    view->onGLFWWindowFocusCallback(nullptr, 0);
    release();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(codes(true), (std::vector<int>{kPointerHoverEnter, kPointerPress}));
    calls.clear();
    // After focus loss the next press starts afresh, with a new hover enter.
    press(121, 121);
    release();
    EXPECT_EQ(codes(true), (std::vector<int>{kPointerHoverEnter, kPointerPress, kPointerRelease, kPointerClick}));
}

TEST_F(EventDelegateTest, DisabledIgnoresNewInputButFinishesTheGesture) {
    box(scene, 0, 0, 500, 500, 7);
    record(7);
    press(100, 100);
    calls.clear();
    // Disabled mid-gesture: the running gesture still reports move, release and click, but the
    // scroll is ignored and the next press goes behind.
    delegate->_enabled = false;
    moveMouse(103, 100);
    view->onGLFWMouseScrollCallback(nullptr, 0, 1);
    release();
    EXPECT_EQ(codes(), (std::vector<int>{kPointerMove, kPointerRelease, kPointerClick}));
    calls.clear();
    press(100, 100);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(touchesBehind, 1);
}

TEST_F(EventDelegateTest, CapturedNodeRemovedDuringTheGestureStaysValid) {
    Node* button = box(scene, 100, 100, 50, 50, 7);
    bool removed = false;
    delegate->registerDelegate(7, [&](int code, Node* node, Vec2) {
        calls.push_back({code, node, Vec2()});
        if (code == kPointerPress && !removed) {
            removed = true;
            button->removeFromParent();  // the scene's reference is gone
        }
        return true;
    });
    press(120, 120);
    release();
    ASSERT_EQ(codes(true), (std::vector<int>{kPointerHoverEnter, kPointerPress, kPointerRelease, kPointerClick}));
    // The click still names the button removed during the press.
    EXPECT_EQ(calls[3].node, button);
}

TEST_F(EventDelegateTest, HandlerResettingDuringReleaseSkipsTheClick) {
    box(scene, 100, 100, 50, 50, 7);
    delegate->registerDelegate(7, [&](int code, Node* node, Vec2) {
        calls.push_back({code, node, Vec2()});
        // Calling reset from inside the release handler drops the gesture, so no click follows.
        if (code == kPointerRelease) delegate->reset();
        return true;
    });
    press(120, 120);
    release();
    EXPECT_EQ(codes(), (std::vector<int>{kPointerPress, kPointerRelease}));
}

TEST_F(EventDelegateTest, WheelAndRightPressGoToTheNodeUnderTheCursor) {
    Node* target = box(scene, 100, 100, 50, 50, 7);
    record(7);
    moveMouse(120, 120);
    calls.clear();
    // A scroll of -2 goes to the hovered node with its amount in point.y, and the right press
    // carries the cursor position.
    view->onGLFWMouseScrollCallback(nullptr, 0, -2);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    ASSERT_EQ(codes(), (std::vector<int>{kPointerWheel, kPointerRightPress}));
    EXPECT_EQ(calls[0].node, target);
    EXPECT_FLOAT_EQ(std::abs(calls[0].point.y), 2.0f);
    EXPECT_EQ(calls[1].point, Vec2(120, 120));
}

TEST_F(EventDelegateTest, HoverEntersLeavesAndRunsResponses) {
    Node* a = box(scene, 100, 100, 50, 50, 7);
    Node* b = box(scene, 300, 100, 50, 50, 8);
    int hoverA = 0, leaveA = 0;
    a->getResponseGroup(true)->setHover(new CountingResponse(&hoverA));
    a->getResponseGroup(true)->setLeave(new CountingResponse(&leaveA));
    record(7);
    moveMouse(120, 120);
    moveMouse(121, 120);
    EXPECT_EQ(delegate->getHovered(), a);
    moveMouse(320, 120);  // b has no handler: hover is tracked anyway
    EXPECT_EQ(delegate->getHovered(), b);
    moveMouse(700, 700);
    EXPECT_EQ(delegate->getHovered(), nullptr);
    // Only a has a handler, so its enter and leave are the only hover codes logged. The second
    // move inside a does not enter again, so each response runs once.
    EXPECT_EQ(codes(true), (std::vector<int>{kPointerHoverEnter, kPointerHoverLeave}));
    EXPECT_EQ(hoverA, 1);
    EXPECT_EQ(leaveA, 1);
}

}  // namespace
