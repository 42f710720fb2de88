/*
 * Tests Scheduler ordering and timing with no director. Each update pass runs per-frame callbacks
 * by priority, then keyed timers, then functions queued with performFunctionInCocosThread. A timer
 * is identified by its key and target and has an interval, repeat count and delay, and it may
 * schedule or unschedule itself or others mid-pass. The fixture ints serve only as distinct target
 * addresses, and log records the order callbacks ran in. The last tests post work from another
 * thread and check that each item runs once, in posting order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/CCScheduler.h"

using cocos2d::Scheduler;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override { scheduler->release(); }

    Scheduler* scheduler = nullptr;
    int targetA = 0;
    int targetB = 0;
    std::vector<std::string> log;
};

TEST_F(SchedulerTest, PerFrameCallbacksRunByPriorityThenArrival) {
    int c = 0;
    scheduler->schedulePerFrame([&](float) { log.push_back("a0"); }, &targetA, 0, false);
    scheduler->schedulePerFrame([&](float) { log.push_back("b5"); }, &targetB, 5, false);
    scheduler->schedulePerFrame([&](float) { log.push_back("c-3"); }, &c, -3, false);
    int d = 0;
    scheduler->schedulePerFrame([&](float) { log.push_back("d0"); }, &d, 0, false);
    scheduler->update(0.016f);
    // Lower priority runs first, and equal priorities keep their scheduling order, so a0 precedes
    // d0.
    EXPECT_EQ(log, (std::vector<std::string>{"c-3", "a0", "d0", "b5"}));
}

TEST_F(SchedulerTest, PerFrameCallbacksBeforeTimersBeforeMainThreadQueue) {
    scheduler->schedule([&](float) { log.push_back("timer"); }, &targetA, 0.0f, false, "t");
    scheduler->performFunctionInCocosThread([&] { log.push_back("queued"); });
    scheduler->schedulePerFrame([&](float) { log.push_back("update"); }, &targetB, 0, false);
    scheduler->update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "queued"}));
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    int frames;
    float dt;
    int expectedCalls;
};

class TimerTable : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTable, FiresAsScheduled) {
    const TimerCase& c = GetParam();
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, &targetA, c.interval, c.repeat, c.delay, false, "k");
    for (int i = 0; i < c.frames; ++i) scheduler->update(c.dt);
    EXPECT_EQ(calls, c.expectedCalls);
}

// Worked counts: for hb, two frames of 1/60 s give 0.0333, which reaches 0.033, so 10 frames fire
// 5 times. For repeat2, the 0.05 delay is first passed at frame 3 (0.06) and then two more firings
// follow 0.1 apart, making 3, so repeat counts the extra firings. For late, 10 frames total 0.16,
// short of 0.5.
INSTANTIATE_TEST_SUITE_P(Timers, TimerTable,
                         ::testing::Values(
                             // Every frame.
                             TimerCase{"interval0", 0.0f, cocos2d::kRepeatForever, 0.0f, 5, 0.016f, 5},
                             // 0.033 s at 60 fps: every second frame.
                             TimerCase{"hb", 0.033f, cocos2d::kRepeatForever, 0.0f, 10, 1.0f / 60.0f, 5},
                             // Once after its delay, then gone.
                             TimerCase{"once", 0.0f, 0, 0.01f, 10, 0.016f, 1},
                             // Delay first, then repeat 2 more times at the interval.
                             TimerCase{"repeat2", 0.1f, 2, 0.05f, 100, 0.02f, 3},
                             // Not yet due.
                             TimerCase{"late", 0.5f, cocos2d::kRepeatForever, 0.0f, 10, 0.016f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ReschedulingAKeyRenewsIt) {
    int calls = 0;
    auto cb = [&](float) { ++calls; };
    scheduler->schedule(cb, &targetA, 0.0f, 0, 0.05f, false, "ms_tod");
    scheduler->update(0.04f);
    // Scheduling the same key and target again restarts the delay. The two updates total 0.08, but
    // the renewed timer has seen only 0.04, so it first fires at 0.06. With repeat 0 it then drops
    // out.
    scheduler->schedule(cb, &targetA, 0.0f, 0, 0.05f, false, "ms_tod");
    scheduler->update(0.04f);
    EXPECT_EQ(calls, 0) << "the renewed timer starts its delay again";
    scheduler->update(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scheduler->isScheduled("ms_tod", &targetA));
}

TEST_F(SchedulerTest, SameKeyOnDifferentTargetsIsIndependent) {
    int a = 0, b = 0;
    scheduler->schedule([&](float) { ++a; }, &targetA, 0.0f, false, "k");
    scheduler->schedule([&](float) { ++b; }, &targetB, 0.0f, false, "k");
    // Only targetA's "k" is removed; targetB's timer with the same key still runs.
    scheduler->unschedule("k", &targetA);
    scheduler->update(0.016f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, TimerMayUnscheduleItselfAndOthers) {
    int self = 0, other = 0;
    scheduler->schedule(
        [&](float) {
            ++self;
            scheduler->unschedule("self", &targetA);
            // targetB's timer is removed from inside this callback, so other never runs in either
            // pass.
            scheduler->unscheduleAllForTarget(&targetB);
        },
        &targetA, 0.0f, false, "self");
    scheduler->schedule([&](float) { ++other; }, &targetB, 0.0f, false, "other");
    scheduler->update(0.016f);
    scheduler->update(0.016f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(SchedulerTest, TimerRenewingItsOwnKeyKeepsTheNewOne) {
    int calls = 0;
    // cb captures itself by reference, so each firing schedules a fresh one-shot timer under the
    // same key. The new timer survives the old one's removal, and with a delay of 0.01 under 0.016
    // it fires once per update.
    std::function<void(float)> cb = [&](float) {
        ++calls;
        scheduler->schedule(cb, &targetA, 0.0f, 0, 0.01f, false, "again");
    };
    scheduler->schedule(cb, &targetA, 0.0f, 0, 0.01f, false, "again");
    for (int i = 0; i < 3; ++i) scheduler->update(0.016f);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(scheduler->isScheduled("again", &targetA));
}

TEST_F(SchedulerTest, ScheduledDuringAPassStartsWithTheNext) {
    int late = 0, lateUpdate = 0;
    scheduler->schedule(
        [&](float) {
            // Timers and per-frame callbacks added during a pass are left for the next update.
            scheduler->schedule([&](float) { ++late; }, &targetB, 0.0f, false, "late");
            scheduler->schedulePerFrame([&](float) { ++lateUpdate; }, &targetB, 0, false);
        },
        &targetA, 0.0f, 0, 0.0f, false, "first");
    scheduler->update(0.016f);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(lateUpdate, 0);
    scheduler->update(0.016f);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(lateUpdate, 1);
}

TEST_F(SchedulerTest, UnscheduleUpdateDuringThePassSkipsLaterOnes) {
    int b = 0;
    // Priority 0 runs before 1, so targetB's callback is removed before its turn and never runs.
    scheduler->schedulePerFrame([&](float) { scheduler->unscheduleUpdate(&targetB); }, &targetA, 0, false);
    scheduler->schedulePerFrame([&](float) { ++b; }, &targetB, 1, false);
    scheduler->update(0.016f);
    scheduler->update(0.016f);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, PausedTargetsWaitAndKeepTheirTime) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, &targetA, 0.1f, false, "p");
    // The per-frame callback starts paused, and pauseTarget pauses the timer as well. After resume
    // one 0.016 frame runs the update callback, but the timer gained no time while paused and
    // 0.016 is below its 0.1 interval.
    scheduler->schedulePerFrame([&](float) { ++calls; }, &targetA, 0, true);
    scheduler->pauseTarget(&targetA);
    for (int i = 0; i < 20; ++i) scheduler->update(0.016f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    scheduler->resumeTarget(&targetA);
    scheduler->update(0.016f);
    EXPECT_EQ(calls, 1) << "the per-frame callback resumed; the timer still needs its interval";
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheNextPassInOrder) {
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) scheduler->performFunctionInCocosThread([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    // The outer function posts another while the queue drains. That one waits for the next update,
    // so the first pass sees exactly the 100 worker items, in order.
    scheduler->performFunctionInCocosThread(
        [&] { scheduler->performFunctionInCocosThread([&] { seen.push_back(-1); }); });
    scheduler->update(0.016f);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    scheduler->update(0.016f);
    EXPECT_EQ(seen.back(), -1) << "work queued while draining waits for the next pass";
}

TEST_F(SchedulerTest, FunctionsPostedWhileTheMainThreadDrainsAreEachRunOnce) {
    constexpr int kPosts = 2000;
    std::vector<int> seen;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kPosts; ++i) scheduler->performFunctionInCocosThread([&seen, i] { seen.push_back(i); });
        done = true;
    });
    while (!done) scheduler->update(0.016f);
    worker.join();
    scheduler->update(0.016f);
    ASSERT_EQ(seen.size(), static_cast<size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[i], i);
}

}  // namespace
