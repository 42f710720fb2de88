/*
 * Tests single animations outside any group. It checks AnimationFloat values through repeats,
 * loops, ping-pong and gaps, the apply() state machine and its return values, byte truncation for
 * opacity and colour, and zero-length and inverted spans. It also covers easing precedence, the
 * UnitBezier solver, dispatch of each property to the Node, show/hide events, clone() semantics,
 * and AnimationFrame stepping through sprite frames and their reference counts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Animation/AnimationBase.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

struct FloatCase {
    const char* name;
    int flags;
    int repeatCount;
    int repeatGap;
    int time;
    float expected;
};

// 0 -> 100 between 0 and 1000 ms, with the repeat settings of each row.
TEST(Animation, FloatValuesThroughRepeatsAndPauses) {
    // With a repeat count of 2 and a 500 gap, passes start at 0, 1500 and 3000: 1200 falls in the
    // first gap and shows the end value, 1750 is 250 into the second pass giving 25, and 4000 is
    // past the last pass. With ping-pong, 1250 is 250 into a backward pass giving 75, and 2250 is
    // 250 into a forward third pass giving 25. Without loop flags a repeat count of 3 is ignored.
    const FloatCase cases[] = {
        {"half way", 0, 0, 0, 500, 50.0f},
        {"end", 0, 0, 0, 1000, 100.0f},
        {"after the end", 0, 0, 0, 5000, 100.0f},
        {"before the start", 0, 0, 0, -10, 0.0f},
        {"loop: inside the first pause", kAnimLoop, 2, 500, 1200, 100.0f},
        {"loop: a quarter into the first repeat", kAnimLoop, 2, 500, 1750, 25.0f},
        {"loop: second repeat starts", kAnimLoop, 2, 500, 3000, 0.0f},
        {"loop: after the last repeat", kAnimLoop, 2, 500, 4000, 100.0f},
        {"ping-pong: first repeat runs backwards", kAnimPingPong, 1, 0, 1250, 75.0f},
        {"ping-pong: after the repeat shows the end", kAnimPingPong, 1, 0, 2000, 100.0f},
        {"ping-pong wins over loop", kAnimPingPong | kAnimLoop, 1, 0, 1250, 75.0f},
        {"ping-pong second repeat runs forwards", kAnimPingPong, 2, 0, 2250, 25.0f},
        {"repeat count without loop flags", 0, 3, 0, 1500, 100.0f},
    };
    for (const auto& c : cases) {
        AnimationFloat a(kPropOpacity, 0, 1000, c.flags, 0.0f, 100.0f);
        a._repeatCount = c.repeatCount;
        a._repeatGap = c.repeatGap;
        // interpolate() takes the endpoints as arguments and maps the time onto them, so the table
        // can pass 0 and 100 directly.
        EXPECT_FLOAT_EQ(a.interpolate(c.time, 0.0f, 100.0f), c.expected) << c.name;
    }
}

TEST(Animation, FinishedOnlyAfterTheLastRepeat) {
    AnimationFloat a(kPropOpacity, 0, 1000, kAnimLoop, 0.0f, 100.0f);
    a._repeatCount = 2;
    a._repeatGap = 500;
    EXPECT_FALSE(a.isFinished(999));
    EXPECT_FALSE(a.isFinished(3999));
    // The end is 3 passes of 1000 plus 2 gaps of 500, which is 4000.
    EXPECT_TRUE(a.isFinished(4000));
    AnimationFloat once(kPropOpacity, 0, 1000, 0, 0.0f, 100.0f);
    EXPECT_FALSE(once.isFinished(999));
    EXPECT_TRUE(once.isFinished(1000));
}

TEST(Animation, AppliesOnceMoreAfterTheEndThenStops) {
    Node* node = Node::create();
    AnimationFloat a(kPropPositionX, 0, 1000, 0, 0.0f, 100.0f);
    // apply() returns whether it touched the node; before the start it does nothing and the state
    // stays kNeverApplied.
    EXPECT_FALSE(a.apply(-1, node));
    EXPECT_EQ(a._state, AnimationBase::kNeverApplied);
    EXPECT_TRUE(a.apply(500, node));
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(a._state, AnimationBase::kRunning);
    EXPECT_TRUE(a.apply(1000, node));
    // Reaching the end still applies, and one more application past it moves the state to
    // kSettled; after that apply() returns false.
    EXPECT_TRUE(a.apply(1010, node));
    EXPECT_EQ(a._state, AnimationBase::kSettled);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FALSE(a.apply(1020, node));
}

TEST(Animation, RepeatPauseSettlesThenResumes) {
    Node* node = Node::create();
    AnimationFloat a(kPropPositionX, 0, 1000, kAnimLoop, 0.0f, 100.0f);
    a._repeatCount = 1;
    a._repeatGap = 500;
    // The first call, inside the gap at 1100, writes the end value once and settles.
    EXPECT_TRUE(a.apply(1100, node));  // inside the pause: one application of the end value
    EXPECT_EQ(a._state, AnimationBase::kSettled);
    EXPECT_FALSE(a.apply(1200, node));
    // A time inside the next pass (1750, which is 250 into it) switches the state back to
    // kRunning.
    EXPECT_TRUE(a.apply(1750, node));  // the repeat pass runs again
    EXPECT_EQ(a._state, AnimationBase::kRunning);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
}

TEST(Animation, OpacityAndColourKeepTheLowByteOfTheTruncatedValue) {
    Node* node = Node::create();
    AnimationFloat up(kPropOpacity, 0, 0, 0, 0.0f, 255.9f);
    up.apply(0, node);
    // The value is truncated to an int and only its low byte kept: 255.9 gives 255, -1 gives 255,
    // and 300 gives 300 - 256 = 44.
    EXPECT_EQ(node->getOpacity(), 255);
    AnimationFloat down(kPropOpacity, 0, 0, 0, 0.0f, -1.0f);
    down.apply(0, node);
    EXPECT_EQ(node->getOpacity(), 255);
    AnimationFloat wide(kPropOpacity, 0, 0, 0, 0.0f, 300.0f);
    wide.apply(0, node);
    EXPECT_EQ(node->getOpacity(), 44);
    AnimationColor3 colour(kPropColor, 0, 100, Color3B(0, 0, 0), Color3B(200, 100, 50), 0);
    colour.apply(50, node);
    // Halfway through, each colour component is half of its target.
    EXPECT_EQ(node->getColor(), Color3B(100, 50, 25));
}

TEST(Animation, ZeroLengthAppliesTheEndValueAtItsStart) {
    Node* node = Node::create();
    AnimationFloat a(kPropPositionY, 300, 300, 0, 10.0f, 20.0f);
    // A zero-length span does nothing before its time and applies its end value exactly at it.
    EXPECT_FALSE(a.apply(299, node));
    EXPECT_TRUE(a.apply(300, node));
    EXPECT_FLOAT_EQ(node->getPositionY(), 20.0f);
}

TEST(Animation, EndBeforeStartNeverRepeatsAndNeverDividesByZero) {
    AnimationFloat a(kPropPositionX, 1000, 500, kAnimLoop, 0.0f, 100.0f);
    a._repeatCount = 3;
    a._repeatGap = 500;  // dur + gap == 0
    // A span of -500 with a gap of 500 makes the repeat period zero. Before the start the value is
    // the start value; from the start onward it is the end value, and the repeats are ignored.
    EXPECT_FLOAT_EQ(a.interpolate(999, 0.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(a.interpolate(1000, 0.0f, 100.0f), 100.0f);
    EXPECT_FLOAT_EQ(a.interpolate(5000, 0.0f, 100.0f), 100.0f);
    Node* node = Node::create();
    EXPECT_TRUE(a.apply(2000, node));
    // The inverted span applies once and then reports nothing more to do.
    EXPECT_FALSE(a.apply(2001, node));
}

TEST(Animation, EaseInWinsOverEaseOut) {
    AnimationFloat both(kPropPositionX, 0, 1000, kAnimEaseIn | kAnimEaseOut, 0.0f, 100.0f);
    AnimationFloat in(kPropPositionX, 0, 1000, kAnimEaseIn, 0.0f, 100.0f);
    AnimationFloat out(kPropPositionX, 0, 1000, kAnimEaseOut, 0.0f, 100.0f);
    float mid = both.interpolate(500, 0.0f, 100.0f);
    // With both flags set, the curve matches plain ease-in.
    EXPECT_FLOAT_EQ(mid, in.interpolate(500, 0.0f, 100.0f));
    EXPECT_LT(mid, 50.0f) << "ease-in starts slowly";
    EXPECT_GT(out.interpolate(500, 0.0f, 100.0f), 50.0f) << "ease-out starts fast";
    EXPECT_FLOAT_EQ(both.interpolate(1000, 0.0f, 100.0f), 100.0f);
}

TEST(Animation, BezierMatchesTheCssCurve) {
    // CSS "ease" is cubic-bezier(0.25, 0.1, 0.25, 1); at x = 0.5 y is about 0.8024.
    UnitBezier ease(0.25, 0.1, 0.25, 1.0);
    EXPECT_NEAR(ease.solve(0.5, 1e-6), 0.8024, 1e-3);
    // The curve passes exactly through both ends.
    EXPECT_NEAR(ease.solve(0.0, 1e-6), 0.0, 1e-6);
    EXPECT_NEAR(ease.solve(1.0, 1e-6), 1.0, 1e-6);
    UnitBezier linear(0.0, 0.0, 1.0, 1.0);
    EXPECT_NEAR(linear.solve(0.3, 1e-6), 0.3, 1e-5);
    // An x below 0 is clamped, giving curve parameter 0.
    EXPECT_DOUBLE_EQ(linear.solveCurveX(-0.5, 1e-9), 0.0);
}

TEST(Animation, PropertiesReachTheNode) {
    Node* node = Node::create();
    // Content 50 x 20, so the scaled size reveals the scale factors set by the size properties
    // below.
    node->setContentSize(Size(50, 20));
    AnimationVec2(kPropPosition, 0, 0, Vec2(), Vec2(3, 4), 0).apply(0, node);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    AnimationVec2(kPropScale, 0, 0, Vec2(), Vec2(2, 3), 0).apply(0, node);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    AnimationFloat(kPropWidth, 0, 0, 0, 0.0f, 200.0f).apply(0, node);
    EXPECT_FLOAT_EQ(node->getScaledSize().width, 200.0f);
    // Width sets only scaleX (200 / 50 = 4); scaleY stays 3 from the scale animation, so the
    // height is 20 * 3.
    EXPECT_FLOAT_EQ(node->getScaledSize().height, 60.0f) << "height kept";
    AnimationVec2(kPropSize, 0, 0, Vec2(), Vec2(100, 10), 0).apply(0, node);
    EXPECT_FLOAT_EQ(node->getScaledSize().width, 100.0f);
    // Size sets both scales: 100 / 50 = 2 and 10 / 20 = 0.5.
    EXPECT_FLOAT_EQ(node->getScaledSize().height, 10.0f);
    node->setRotation3D(Vec3(10, 20, 0));
    AnimationFloat(kPropRotation, 0, 0, 0, 0.0f, 45.0f).apply(0, node);
    // Rotation writes only the z angle and zeroes the 10 and 20 set on x and y.
    EXPECT_EQ(node->getRotation3D(), Vec3(0, 0, 45));
    AnimationVec2(kPropSkew, 0, 0, Vec2(), Vec2(5, 6), 0).apply(0, node);
    EXPECT_FLOAT_EQ(node->getSkewX(), 5.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 6.0f);
    AnimationInt(kPropEventTag, 0, 100, 1, 42, 0).apply(0, node);
    EXPECT_EQ(node->getEventTag(), 42) << "an int animation jumps to its end value";
    AnimationInt(kPropTag, 0, 100, 1, 7, 0).apply(0, node);
    EXPECT_EQ(node->getTag(), 7);
    // A class asked for a property it does not handle changes nothing but reports success.
    EXPECT_TRUE(AnimationFloat(kPropPosition, 0, 0, 0, 0.0f, 9.0f).apply(0, node));
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

TEST(Animation, ShowAndHideAtTheirTimeEveryTimeAsked) {
    Node* node = Node::create();
    AnimationNone hide(kPropHide, 100, 0);
    EXPECT_FALSE(hide.apply(99, node));
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(hide.apply(100, node));
    EXPECT_FALSE(node->isVisible());
    // Unlike a float animation, a show or hide event applies again on every call at or after its
    // time.
    EXPECT_TRUE(hide.apply(5000, node));
    EXPECT_EQ(hide._endTime, 100);
    // The end time equals the event time, and no interpolation curve is attached.
    EXPECT_EQ(hide._interpolation, nullptr);
}

TEST(Animation, CloneCopiesValuesAndCurveButNotStateOrCallback) {
    AnimationFloat a(kPropOpacity, 10, 20, kAnimEaseOut, 1.0f, 2.0f);
    a._repeatCount = 4;
    a._repeatGap = 5;
    a._state = AnimationBase::kRunning;
    a._onFinish = [] {};
    std::unique_ptr<AnimationBase> copy(a.clone());
    auto* c = dynamic_cast<AnimationFloat*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->_startTime, 10);
    EXPECT_EQ(c->_endTime, 20);
    EXPECT_EQ(c->_repeatCount, 4);
    EXPECT_EQ(c->_repeatGap, 5);
    EXPECT_EQ(c->_flags, kAnimEaseOut);
    EXPECT_FLOAT_EQ(c->_to, 2.0f);
    // The copy keeps timing, repeats, flags and values, but its state restarts at kNeverApplied
    // and it has no finish callback.
    EXPECT_EQ(c->_state, AnimationBase::kNeverApplied);
    EXPECT_FALSE(c->_onFinish);
    ASSERT_NE(c->_interpolation, nullptr);
    // The copy owns a separate curve object that yields the same values.
    EXPECT_NE(c->_interpolation, a._interpolation);
    EXPECT_FLOAT_EQ(c->interpolate(15, 0.0f, 1.0f), a.interpolate(15, 0.0f, 1.0f));
}

class AnimationFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture = new Texture2D();
        // Four 1x1 frames at x = 0..3 of one texture, so a sprite's texture-rect x tells which
        // frame it shows.
        for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::createWithTexture(texture, Rect(i, 0, 1, 1)));
    }
    // The texture was made with new, so this release balances its initial reference.
    void TearDown() override { texture->release(); }
    Texture2D* texture = nullptr;
    std::vector<SpriteFrame*> frames;
};

TEST_F(AnimationFrameTest, FramesShareTheDurationAndTheLastStays) {
    Sprite* sprite = Sprite::create();
    AnimationFrame a;
    a._endTime = 400;
    for (SpriteFrame* f : frames) a.addFrame(f);
    // 400 ms over 4 frames gives 100 ms per frame: 0 to 99 shows frame 0, 100 shows frame 1, 299
    // shows frame 2, and 300 to 399 shows frame 3.
    const std::pair<int, int> expectations[] = {{0, 0}, {99, 0}, {100, 1}, {299, 2}, {300, 3}, {399, 3}};
    for (auto [time, frame] : expectations) {
        EXPECT_TRUE(a.apply(time, sprite)) << time;
        EXPECT_EQ(sprite->getTextureRect().origin.x, frame) << time;
    }
    EXPECT_FALSE(a.apply(400, sprite)) << "index n applies nothing";
    EXPECT_EQ(sprite->getTextureRect().origin.x, 3);
    // A target that is not a Sprite gets nothing applied.
    EXPECT_FALSE(a.apply(100, Node::create())) << "not a sprite";
}

TEST_F(AnimationFrameTest, CloneRetainsTheFramesAgain) {
    AnimationFrame a;
    a.addFrame(frames[0]);
    unsigned before = frames[0]->getReferenceCount();
    {
        std::unique_ptr<AnimationBase> copy(a.clone());
        // Cloning retains each frame once more.
        EXPECT_EQ(frames[0]->getReferenceCount(), before + 1);
        // The copy starts with no current frame (-1).
        EXPECT_EQ(static_cast<AnimationFrame*>(copy.get())->_currentIndex, -1);
    }
    // Destroying the copy releases the frames it retained.
    EXPECT_EQ(frames[0]->getReferenceCount(), before);
}

}  // namespace
