/*
 * Tests the thread primitives: ThreadEvent's waits, timeouts and reset, BaseThread's gated and
 * immediate starts, and Timer's periodic ticks. The fixture initializes the event's mutex before
 * the event and destroys them in the reverse order. The time checks allow slack for the scheduler.
 */
#include "BaseThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        event.mutex.init();
        ASSERT_EQ(event.init(), 0);
    }
    void TearDown() override {
        event.destroy();
        event.mutex.destroy();
    }
    ThreadEvent event;
};

TEST_F(EventTest, TimedWaitRunsOutWithoutSignal) {
    auto start = Clock::now();
    // A 100 ms timeout may end a little early or late; 95..1000 ms is accepted.
    EXPECT_EQ(event.timedWait(100), ThreadEvent::kTimedOut);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(waited, 95);
    EXPECT_LT(waited, 1000);
}

TEST_F(EventTest, SignalReleasesOneWaitAndResets) {
    EXPECT_EQ(event.signal(), 0);
    EXPECT_EQ(event.timedWait(1000), 0);
    // One signal releases one wait, and the event then resets, so the next wait times out.
    EXPECT_EQ(event.timedWait(20), ThreadEvent::kTimedOut);
    std::thread signaller([this] { event.signal(); });
    EXPECT_EQ(event.wait(), 0);
    signaller.join();
}

class Recorder : public BaseThread {
public:
    // Joining in the destructor keeps the thread from outliving the object when a test returns
    // early.
    ~Recorder() override { join(); }
    void run() override { ran = true; }
    std::atomic<bool> ran{false};
};

TEST(BaseThreadTest, GatedStartRunsOnlyAfterResume) {
    Recorder thread;
    ASSERT_EQ(thread.start(BaseThread::kWaitForResume), 0);
    // The 50 ms give an ungated thread time to run, which would set ran too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(thread.ran);
    thread.resumeStart();
    thread.join();
    EXPECT_TRUE(thread.ran);
}

TEST(BaseThreadTest, ImmediateStartRuns) {
    Recorder thread;
    ASSERT_EQ(thread.start(BaseThread::kRunAtOnce), 0);
    thread.join();
    EXPECT_TRUE(thread.ran);
}

TEST(TimerTest, TicksEveryInterval) {
    Timer timer;
    auto start = Clock::now();
    ASSERT_EQ(timer.start(20), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(timer.waitTick(), 0);
    timer.stop();
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Three 20 ms ticks take at least 60 ms, and 55 allows timer slack.
    EXPECT_GE(waited, 55);
}

}  // namespace
