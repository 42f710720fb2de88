/*
 * Tests the process-wide main-thread queue. Posted tasks run only when pump is called, in posting
 * order. Named timers accumulate the elapsed time that each pump passes in. The fixture clears the
 * shared queue before and after each test so that no task or timer carries over.
 */
#include "MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::getInstance().clear(); }
    void TearDown() override { MainThreadQueue::getInstance().clear(); }
    MainThreadQueue& q = MainThreadQueue::getInstance();
};

TEST_F(MainThreadQueueTest, TasksFromOtherThreadsRunInOrderAtThePump) {
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) q.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // A pump with zero elapsed time still drains all 100 tasks, in posting order.
    q.pump(0);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

TEST_F(MainThreadQueueTest, TaskPostedByATaskWaitsForTheNextPump) {
    int runs = 0;
    q.post([&] {
        ++runs;
        // A task posted from inside a running task is deferred to the next pump.
        q.post([&] { ++runs; });
    });
    q.pump(0);
    EXPECT_EQ(runs, 1);
    q.pump(0);
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadQueueTest, TimerFiresEveryIntervalAndRenewsWhenRescheduled) {
    std::vector<float> fired;
    q.schedule("cache", 30.f, [&](float e) { fired.push_back(e); });
    for (int i = 0; i < 29; ++i) q.pump(1.f);
    EXPECT_TRUE(fired.empty());
    // Twenty-nine pumps of one second total 29, below the 30 interval. The thirtieth fires and
    // passes the accumulated 30.
    q.pump(1.f);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0], 30.f);

    for (int i = 0; i < 20; ++i) q.pump(1.f);
    // Scheduling an existing name restarts its count. Twenty seconds had passed, yet a full 30
    // more are needed.
    q.schedule("cache", 30.f, [&](float e) { fired.push_back(e); });  // renewed: starts from zero
    for (int i = 0; i < 29; ++i) q.pump(1.f);
    EXPECT_EQ(fired.size(), 1u);
    q.pump(1.f);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(MainThreadQueueTest, TimerMayUnscheduleItselfAndOthers) {
    int a = 0, b = 0;
    q.schedule("a", 1.f, [&](float) {
        ++a;
        q.unschedule("a");
        // "b" is due in the same pump but does not run, because "a" removes it first.
        q.unschedule("b");
    });
    q.schedule("b", 1.f, [&](float) { ++b; });
    q.pump(1.f);
    q.pump(1.f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(q.isScheduled("a"));
}

}  // namespace
