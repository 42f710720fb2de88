/*
 * Tests the ticket counter: request(n) reserves n ticket numbers and returns the first, and a
 * scheduler entry named "hb" posts kNotifyHeartbeat with one ticket per tick. Once every reserved
 * ticket has been posted, the entry unschedules itself, and numbering then goes on from where it
 * stopped. The fixture recreates both singletons, records every posted code, and drives the
 * cocos2d scheduler by hand through update(dt).
 */
#include "Heartbeat.h"

#include "Notification.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One tick interval and a little more, so each scheduler pass fires the tick once.
constexpr float kTick = 0.034f;

class HeartbeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying both singletons first gives each test fresh numbering and a Notification with
        // only this observer.
        Heartbeat::destroyInstance();
        Notification::destroyInstance();
        scheduler = cocos2d::Director::getInstance()->getScheduler();
        heartbeat = Heartbeat::getInstance();
        Notification::getInstance()->addObserver(this, kNotifyHeartbeat, [this](int code, void*) {
            announced.push_back(code);
            return false;
        });
    }
    void TearDown() override {
        Heartbeat::destroyInstance();
        Notification::destroyInstance();
    }
    bool ticking() const { return scheduler->isScheduled("hb", heartbeat); }

    cocos2d::Scheduler* scheduler = nullptr;
    Heartbeat* heartbeat = nullptr;
    std::vector<int> announced;
};

TEST_F(HeartbeatTest, AnnouncesOneTicketPerTickAndStopsWhenAllAreOut) {
    // Each request returns the first number of its own block, so two requests of one give 1 and
    // then 2.
    EXPECT_EQ(heartbeat->request(1), 1);
    EXPECT_EQ(heartbeat->request(1), 2);
    EXPECT_TRUE(ticking());

    scheduler->update(kTick);
    EXPECT_EQ(announced, std::vector<int>{1});
    EXPECT_TRUE(ticking());
    scheduler->update(kTick);
    EXPECT_EQ(announced, (std::vector<int>{1, 2}));
    // The tick that posts the last reserved ticket also removes the schedule.
    EXPECT_FALSE(ticking());

    scheduler->update(kTick);
    EXPECT_EQ(announced.size(), 2u);

    // Numbering carries on at 3 after a stop; it does not restart.
    EXPECT_EQ(heartbeat->request(1), 3);
    EXPECT_TRUE(ticking());
    scheduler->update(kTick);
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(ticking());
}

TEST_F(HeartbeatTest, NothingIsAnnouncedBeforeTheFirstInterval) {
    heartbeat->request(1);
    // 0.01 s is short of one interval, so nothing is posted; the extra 0.03 s brings the total
    // past it.
    scheduler->update(0.01f);
    EXPECT_TRUE(announced.empty());
    scheduler->update(0.03f);
    EXPECT_EQ(announced, std::vector<int>{1});
}

TEST_F(HeartbeatTest, ABlockOfTicketsIsAnnouncedOneByOne) {
    // request(3) reserves 1 to 3, so the next block starts at 4.
    EXPECT_EQ(heartbeat->request(3), 1);
    EXPECT_EQ(heartbeat->request(2), 4);
    for (int i = 0; i < 5; ++i) scheduler->update(kTick);
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(ticking());
}

TEST_F(HeartbeatTest, RequestOfZeroStartsATickThatStopsWithoutPosting) {
    // A request of zero returns the next number without reserving it, so the later request(1)
    // still gets 1.
    EXPECT_EQ(heartbeat->request(0), 1);
    EXPECT_TRUE(ticking());
    scheduler->update(kTick);
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(ticking());
    EXPECT_EQ(heartbeat->request(1), 1);
}

TEST_F(HeartbeatTest, NegativeRequestHandsOutNothing) {
    // A negative count reserves nothing either.
    EXPECT_EQ(heartbeat->request(-5), 1);
    EXPECT_EQ(heartbeat->request(1), 1);
    scheduler->update(kTick);
    EXPECT_EQ(announced, std::vector<int>{1});
}

TEST_F(HeartbeatTest, DestroyingWhileTickingRemovesTheSchedule) {
    heartbeat->request(2);
    Heartbeat* old = heartbeat;
    // Destroying while ticking unschedules the entry, so the update cannot reach the freed object.
    Heartbeat::destroyInstance();
    EXPECT_FALSE(scheduler->isScheduled("hb", old));
    scheduler->update(kTick);
    EXPECT_TRUE(announced.empty());
}

}  // namespace
