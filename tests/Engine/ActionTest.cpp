/*
 * Drives cocos2d actions on a node in a headless scene, one frame at a time through the
 * HeadlessDirector fixture's frame(dt). Each test starts actions with runAction, advances time,
 * and checks position, opacity, visibility, callbacks and how many actions remain. The first frame
 * after runAction applies progress 0, so elapsed time counts from the second frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"

using namespace cocos2d;

namespace {

class ActionTest : public HeadlessDirector {
protected:
    // Each test gets a running scene with an empty node in it, since actions only advance for
    // nodes in the running tree.
    void SetUp() override {
        HeadlessDirector::SetUp();
        scene = Scene::create();
        run(scene);
        node = Node::create();
        scene->addChild(node);
    }

    // One frame to start the actions (progress 0), then `seconds` in steps of 0.1 s.
    void play(double seconds) {
        frame(0.1);
        // Adding 0.5 rounds seconds × 10 to the nearest whole step count instead of cutting it
        // down, so 0.3 s gives 3 steps whichever way the product rounds.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) frame(0.1);
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, MoveToReachesTheTargetAndIsRemoved) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(1.0f, Vec2(100, 50)));
    frame(0.1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "the first step applies progress 0";
    frame(0.5);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    // Running past the 1 s duration ends the move exactly on the target and removes the finished
    // action.
    frame(0.6);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, MovesOfTwoActionsAddUp) {
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 100)));
    // Two MoveBy actions on one node each add their own delta, ending at (100, 100).
    play(1.0);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
}

TEST_F(ActionTest, SequenceRunsStepsInOrderWithCallbacks) {
    std::vector<std::string> log;
    node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { log.push_back("after delay"); }),
                                     FadeOut::create(0.2f), CallFunc::create([&] { log.push_back("faded"); }),
                                     Hide::create(), nullptr));
    frame(0.1);
    // Elapsed time is 0.1 s here, short of the 0.2 s delay; the 0.15 s frame takes it to 0.25 s
    // and fires the first callback.
    frame(0.1);
    EXPECT_TRUE(log.empty());
    frame(0.15);
    EXPECT_EQ(log, (std::vector<std::string>{"after delay"}));
    play(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"after delay", "faded"}));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, SpawnRunsTogetherForTheLongestDuration) {
    // The spawn lasts as long as its longest part, 1 s.
    node->runAction(Spawn::create(ScaleTo::create(0.5f, 2.0f), RotateBy::create(1.0f, 90.0f), nullptr));
    frame(0.1);
    frame(0.5);
    // After 0.5 s the scale has finished, while the rotation is halfway at 45 of 90 degrees.
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3);
    frame(0.5);
    EXPECT_NEAR(node->getRotation(), 90.0f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatAndRepeatForeverRestartTheirAction) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // Three rounds of 0.1 s fit within the second, so the callback runs exactly 3 times and Repeat
    // then ends.
    play(1.0);
    EXPECT_EQ(calls, 3);

    int forever = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++forever; }), nullptr)));
    // 1.05 s plays one starting frame and 11 steps, 1.1 s of time. The 0.25 s round completes at
    // 0.25, 0.5, 0.75 and 1.0 s, and only this action is still running.
    play(1.05);
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, CallbackMayStopAllActionsOfItsNode) {
    int after = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; }), nullptr));
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    play(1.0);
    // Stopping every action from the first callback cuts off the rest of the sequence and the move
    // started alongside it, leaving no action.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RemoveSelfReleasesTheNodeAfterTheFrame) {
    // The extra retain keeps the node alive after RemoveSelf takes it out of the scene, so its
    // count can be checked; once the frame's pool is cleared the count is back at 1.
    node->retain();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    play(0.2);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

TEST_F(ActionTest, TaggedActionsCanBeFoundAndStopped) {
    Action* action = node->runAction(FadeTo::create(1.0f, 0));
    action->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), action);
    // Stopping by tag before any frame means the fade never changes the opacity.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    play(1.0);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWait) {
    Node* loose = Node::create();
    loose->retain();  // survives the frames' pool clears while outside the tree
    loose->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    play(0.5);
    // While the node is outside the running tree, the move does not advance at all.
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    play(0.5);
    EXPECT_NEAR(loose->getPositionX(), 10, 1e-3);
    loose->release();
}

// One ease case: which ease to build, how far into the 1 s move to look, and the expected x.
struct EaseCase {
    const char* name;
    float t;
    float expected;
};

class EaseTable : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTable, ReshapesProgress) {
    const EaseCase& c = GetParam();
    auto* move = MoveBy::create(1.0f, Vec2(100, 0));
    ActionInterval* ease = nullptr;
    std::string name = c.name;
    // EaseIn raises progress to the rate and EaseOut to its inverse: 0.5² × 100 = 25 and
    // 0.25^(1/2) × 100 = 50. The elastic ease ends on 100 at t = 1.
    if (name == "in2") ease = EaseIn::create(move, 2.0f);
    if (name == "out2") ease = EaseOut::create(move, 2.0f);
    if (name == "elasticEnd") ease = EaseElasticIn::create(move);
    node->runAction(ease);
    frame(0.1);
    frame(c.t);
    EXPECT_NEAR(node->getPositionX(), c.expected, 0.05);
}

// Each generated test is named after its ease.
INSTANTIATE_TEST_SUITE_P(Eases, EaseTable,
                         ::testing::Values(EaseCase{"in2", 0.5f, 25.0f}, EaseCase{"out2", 0.25f, 50.0f},
                                           EaseCase{"elasticEnd", 1.0f, 100.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, TintAndBlinkRestoreAndReach) {
    node->runAction(TintTo::create(0.5f, 0, 128, 255));
    node->runAction(Blink::create(1.0f, 4));
    frame(0.1);
    EXPECT_FALSE(node->isVisible()) << "the first half of each blink is hidden";
    // 0.1875 s is three quarters of the way through the first 0.25 s blink, inside its visible
    // half.
    frame(0.1875);
    EXPECT_TRUE(node->isVisible());
    // When Blink ends the node is visible again, and the tint has reached its colour.
    play(1.0);
    EXPECT_EQ(node->getColor(), Color3B(0, 128, 255));
    EXPECT_TRUE(node->isVisible());
}

}  // namespace
