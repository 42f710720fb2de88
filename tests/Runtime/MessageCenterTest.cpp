/*
 * Tests the singleton message center. Messages are posted from any thread and popped one at a
 * time. Flags decide whether a message is queued, recorded in the history, or both. Unread
 * counting follows the history, not the queue. The test passes ownership of each new message to
 * post and takes it back from pop through unique_ptr. The fixture destroys the singleton around
 * each test so that counts start from zero.
 */
#include "MessageCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

VtMsgPack* message(uint32_t type, const char* text = "m") {
    auto* m = new VtMsgPack();
    m->type = type;
    m->text = text;
    // A non-zero duration, so the tests can tell a queued message from its history copy.
    m->seconds = 2.5f;
    return m;
}

class MessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override { MessageCenter::destroyInstance(); }
    void TearDown() override { MessageCenter::destroyInstance(); }
};

TEST_F(MessageCenterTest, HistoryOnlyMessagesAreNotQueued) {
    MessageCenter* center = MessageCenter::getInstance();
    // When combined with the dialog flag, history-only wins, and nothing is queued.
    center->post(message(kMessageHistoryOnly | kMessageDialog));
    EXPECT_EQ(center->pendingCount(), 0u);
    EXPECT_TRUE(center->hasUnread());
    EXPECT_EQ(center->history().size(), 1u);
}

TEST_F(MessageCenterTest, DialogsAreQueuedAndCopiedToTheHistory) {
    MessageCenter* center = MessageCenter::getInstance();
    auto* dialog = message(kMessageDialog | kMessageRings, "title");
    dialog->text2 = "body";
    dialog->param = 2;
    center->post(dialog);
    // A bar message is queued but not recorded, so the history stays at one entry.
    center->post(message(kMessageBar, "toast"));
    EXPECT_EQ(center->pendingCount(), 2u);
    auto history = center->history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].text, "title");
    EXPECT_EQ(history[0].text2, "body");
    EXPECT_EQ(history[0].param, 2);
    // The history copy has its duration reset to zero and gets a timestamp, while the queued
    // original keeps 2.5.
    EXPECT_EQ(history[0].seconds, 0.f);
    EXPECT_NE(history[0].time, 0);
    std::unique_ptr<VtMsgPack> first(center->pop());
    EXPECT_EQ(first->text, "title");
    EXPECT_EQ(first->seconds, 2.5f);
    std::unique_ptr<VtMsgPack> second(center->pop());
    EXPECT_EQ(second->text, "toast");
    EXPECT_EQ(center->pop(), nullptr);
}

TEST_F(MessageCenterTest, UnreadCountIsTakenOnce) {
    MessageCenter* center = MessageCenter::getInstance();
    center->post(message(kMessageDialog));
    center->post(message(kMessageHistoryOnly));
    center->post(message(kMessageDialog | kMessageSmallText));
    center->post(message(kMessageBar));
    // Three messages reached the history: two dialogs and one history-only. The bar message is not
    // counted, and taking the count resets it.
    EXPECT_EQ(center->takeUnreadCount(), 3);
    EXPECT_EQ(center->takeUnreadCount(), 0);
    EXPECT_FALSE(center->hasUnread());
    center->post(nullptr);
    // A null post is ignored, leaving the two dialogs and the bar message queued.
    EXPECT_EQ(center->pendingCount(), 3u);
}

TEST_F(MessageCenterTest, PausedQueueStillHandsMessagesToADirectCaller) {
    MessageCenter* center = MessageCenter::getInstance();
    // Pausing the center does not stop a direct pop.
    center->paused = true;
    center->post(message(kMessageBar, "a"));
    center->post(message(kMessageRings, "b"));
    std::unique_ptr<VtMsgPack> a(center->pop());
    std::unique_ptr<VtMsgPack> b(center->pop());
    EXPECT_EQ(a->text, "a");
    EXPECT_EQ(b->text, "b");
}

TEST_F(MessageCenterTest, WorkersPostWhileTheMainThreadPops) {
    MessageCenter* center = MessageCenter::getInstance();
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([center] {
            // Odd indices post bars, so each worker adds 50 dialogs, 200 in all across four
            // workers.
            for (int i = 0; i < 100; ++i) center->post(message(i % 2 ? kMessageBar : kMessageDialog));
        });
    int popped = 0;
    while (popped < 400) {
        if (std::unique_ptr<VtMsgPack> m{center->pop()}) ++popped;
        // Reads the unread state while workers are still posting, so the counters are used from
        // several threads at once.
        center->hasUnread();
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(center->takeUnreadCount(), 200);
    EXPECT_EQ(center->history().size(), 200u);
}

}  // namespace
