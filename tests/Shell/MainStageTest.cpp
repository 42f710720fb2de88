/*
 * Tests how MainStage switches between ProbeStage stages from the shell fixture. Probe stages log
 * calls such as "start 6" to ProbeStage::calls and count their live instances in
 * ProbeStage::alive. An immediate switch takes the old stage out of the scene at once but keeps it
 * alive until the next frame. A two-step switch places a pending stage next to the current one,
 * and finishSwitch makes it current. Z order follows a counter: a forward switch goes one step up,
 * and a switch back goes one step down.
 */
#include "Animation/AnimationClocks.h"
#include "ShellFixture.h"

namespace {

using Calls = std::vector<std::string>;

TEST_F(ShellTest, TheFirstStageIsCurrentAtZOrderOne) {
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->_id, kStageStart);
    EXPECT_EQ(current()->getLocalZOrder(), 1);
    EXPECT_EQ(current()->_owner, main);
    EXPECT_EQ(ProbeStage::calls, Calls{"start 6"});
}

TEST_F(ShellTest, ImmediateSwitchReleasesTheLeftStageOneFrameLater) {
    ProbeStage* first = current();
    main->switchTo(kStageResult);
    EXPECT_EQ(current()->_id, kStageResult);
    // One step above the first stage's 1.
    EXPECT_EQ(current()->getLocalZOrder(), 2);
    // Out of the scene at once, alive until the next frame.
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(ProbeStage::alive, 2);
    // The leaving stage gets stop and then exit, both before the new stage starts.
    EXPECT_EQ(ProbeStage::calls, (Calls{"start 6", "stop 6", "exit 6", "start 3"}));
    frame();
    EXPECT_EQ(ProbeStage::alive, 1);
}

TEST_F(ShellTest, SwitchBackPutsTheNewStageOneZStepBelow) {
    main->switchTo(kStageOptions, kSwitchBack);
    // A switch back from 1 gives 0, and the next forward switch goes back up to 1.
    EXPECT_EQ(current()->getLocalZOrder(), 0);
    main->switchTo(kStageResult);
    EXPECT_EQ(current()->getLocalZOrder(), 1);
}

TEST_F(ShellTest, TwoSwitchesInOneFrameAreReleasedTogether) {
    main->switchTo(kStageResult);
    main->switchTo(kStageOptions);
    // The current stage plus the two stages it replaced; both left stages are released on the same
    // frame.
    EXPECT_EQ(ProbeStage::alive, 3);
    frame();
    EXPECT_EQ(ProbeStage::alive, 1);
    EXPECT_EQ(current()->_id, kStageOptions);
}

TEST_F(ShellTest, TwoStepSwitchPreparesBehindAndFinishes) {
    ProbeStage* first = current();
    main->prepareSwitch(kStageSongSelect, kSwitchBack);
    Stage* hub = main->getPendingStage();
    ASSERT_NE(hub, nullptr);
    // A pending stage is already a child of main, one step below, while the first stage stays
    // current; so far it has only been stopped, not exited.
    EXPECT_EQ(hub->getLocalZOrder(), 0);
    EXPECT_EQ(hub->getParent(), main);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(ProbeStage::calls, (Calls{"start 6", "stop 6"}));

    main->finishSwitch();
    EXPECT_EQ(main->getCurrentStage(), hub);
    EXPECT_EQ(main->getPendingStage(), nullptr);
    // The counter stays at the pending stage's 0, so the next forward switch lands at 1.
    EXPECT_EQ(main->getZCounter(), 0);
    EXPECT_EQ(first->getParent(), nullptr);
    frame();
    EXPECT_EQ(ProbeStage::alive, 1);

    main->switchTo(kStageResult);
    EXPECT_EQ(current()->getLocalZOrder(), 1);
}

TEST_F(ShellTest, HiddenPreparedStageBecomesVisibleWhenFinished) {
    main->prepareSwitch(kStageSongSelect, kSwitchHidden);
    Stage* hub = main->getPendingStage();
    EXPECT_FALSE(hub->isVisible());
    // A hidden preparation goes one step up, to 2, but stays invisible until finishSwitch.
    EXPECT_EQ(hub->getLocalZOrder(), 2);
    main->finishSwitch();
    EXPECT_TRUE(hub->isVisible());
}

TEST_F(ShellTest, FinishWithoutPendingStageDoesNothing) {
    ProbeStage* first = current();
    main->finishSwitch();
    EXPECT_EQ(current(), first);
    // With nothing pending, finishing makes no calls on the current stage.
    EXPECT_EQ(ProbeStage::calls, Calls{"start 6"});
}

TEST_F(ShellTest, SwitchWhilePendingReleasesThePendingStage) {
    main->prepareSwitch(kStageSongSelect, kSwitchBack);
    main->switchTo(kStageResult);
    EXPECT_EQ(main->getPendingStage(), nullptr);
    // Only the new current stage is still a Stage child of main.
    EXPECT_EQ(std::count_if(main->getChildren().begin(), main->getChildren().end(),
                            [](cocos2d::Node* child) { return dynamic_cast<Stage*>(child) != nullptr; }),
              1);
    frame();
    EXPECT_EQ(ProbeStage::alive, 1);
}

TEST_F(ShellTest, PrepareWhilePendingReleasesTheEarlierOne) {
    main->prepareSwitch(kStageSongSelect, kSwitchBack);
    main->prepareSwitch(kStageOptions, kSwitchBack);
    frame();
    // The first pending stage is gone after the frame, leaving the current stage and the second
    // pending one.
    EXPECT_EQ(ProbeStage::alive, 2);
    main->finishSwitch();
    EXPECT_EQ(current()->_id, kStageOptions);
}

TEST_F(ShellTest, AStageThatDoesNotExistLeavesTheCurrentOneAndTellsIt) {
    ProbeStage* first = current();
    for (int id : {int(kStageSkinOptions), int(kStageProfile), int(kStageLog), 0, 99}) {
        main->switchTo(id);
        main->prepareSwitch(id, 0);
    }
    EXPECT_EQ(current(), first);
    EXPECT_EQ(main->getPendingStage(), nullptr);
    // Five ids times two calls gives ten "failed" entries on the current stage, which stays
    // current.
    EXPECT_EQ(std::count(ProbeStage::calls.begin(), ProbeStage::calls.end(), "failed 6"), 10);
}

TEST_F(ShellTest, InterfaceClockAdvancesWithFrameTime) {
    double before = interfaceClock;
    frame(0.016);
    frame(0.017);
    // Frame time is in seconds and the clock is in milliseconds: 0.016 + 0.017 = 0.033 s, which is
    // 33.
    EXPECT_NEAR(interfaceClock - before, 33.0, 0.01);
    EXPECT_DOUBLE_EQ(interfaceClock, main->getClock());
}

TEST_F(ShellTest, TryLeaveAnswersTrueOnce) {
    EXPECT_TRUE(current()->tryLeave());
    // Only the first call returns true; every later call returns false.
    EXPECT_FALSE(current()->tryLeave());
    EXPECT_FALSE(current()->tryLeave());
}

}  // namespace
