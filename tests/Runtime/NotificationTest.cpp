/*
 * Tests the notification centre, where observers register under a target address and an integer
 * key. Observers for a key run in registration order until one returns true. An optional tag names
 * a slot holding at most one observer. Posts from other threads go through the main-thread queue
 * and run when it is pumped. The fixture resets the centre and the queue before and after each
 * test.
 */
#include "Notification.h"

#include "MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Notification::destroyInstance();
        MainThreadQueue::getInstance().clear();
        centre = Notification::getInstance();
    }
    void TearDown() override {
        Notification::destroyInstance();
        MainThreadQueue::getInstance().clear();
    }
    Notification* centre = nullptr;
    // Only the addresses of these ints are used, as distinct observer targets.
    int a = 0, b = 0, c = 0;  // observer identities
};

TEST_F(NotificationTest, ObserversRunInOrderUntilOneConsumes) {
    std::vector<char> calls;
    bool aConsumes = true;
    centre->addObserver(&a, 4096, [&](int, void*) {
        calls.push_back('A');
        return aConsumes;
    });
    centre->addObserver(&b, 4096, [&](int, void*) {
        calls.push_back('B');
        return false;
    });
    // Only A runs, because it consumes the post and stops the chain.
    EXPECT_TRUE(centre->postNotification(4096, 4097, nullptr));
    EXPECT_EQ(calls, std::vector<char>{'A'});
    aConsumes = false;
    calls.clear();
    // The post still returns true when no observer consumes it, since the key has observers.
    EXPECT_TRUE(centre->postNotification(4096, 4097, nullptr));
    EXPECT_EQ(calls, (std::vector<char>{'A', 'B'}));
}

TEST_F(NotificationTest, PostWithoutObserverReturnsFalse) {
    centre->addObserver(&a, 5, [](int, void*) { return true; });
    // False comes only from a key with no observers; key 5 has one, key 6 has none.
    EXPECT_FALSE(centre->postNotification(6, nullptr));
}

TEST_F(NotificationTest, CodeAndDataReachTheObserver) {
    int code = -1;
    void* seen = nullptr;
    centre->addObserver(&a, 13, [&](int c, void* d) {
        code = c;
        seen = d;
        return true;
    });
    char path[] = "/x.osz";
    centre->postNotification(13, 4, path);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(seen, path);
    centre->postNotification(13, path);
    // The two-argument form delivers code 0.
    EXPECT_EQ(code, 0);
}

TEST_F(NotificationTest, SecondRegistrationOfTheSamePairKeepsTheFirst) {
    int which = 0;
    centre->addObserver(&a, 5, [&](int, void*) {
        which = 1;
        return false;
    });
    centre->addObserver(&a, 5, [&](int, void*) {
        which = 2;
        return false;
    });
    centre->postNotification(5, nullptr);
    // A second registration for the same target and key is ignored, so the first callback stays.
    EXPECT_EQ(which, 1);
}

TEST_F(NotificationTest, TagSlotHoldsOneObserverWhateverItsKey) {
    centre->addObserver(
        &a, 7, [](int, void*) { return false; }, 11);
    centre->addObserver(
        &b, 4, [](int, void*) { return false; }, 11);
    // Registering b under tag 11 evicted a, even though the keys differ.
    EXPECT_FALSE(centre->hasObserver(&a, 7));
    EXPECT_TRUE(centre->hasObserver(&b, 4));
    centre->removeObserverByTag(11);
    EXPECT_FALSE(centre->hasObserver(&b, 4));
}

TEST_F(NotificationTest, RemovalByTargetAndByPair) {
    centre->addObserver(&a, 4, [](int, void*) { return false; });
    centre->addObserver(&a, 7, [](int, void*) { return false; });
    centre->addObserver(&b, 7, [](int, void*) { return false; });
    // removeObservers returns how many registrations it removed: two for a, then none.
    EXPECT_EQ(centre->removeObservers(&a), 2);
    EXPECT_EQ(centre->removeObservers(&a), 0);
    // b has no key-4 registration, so this changes nothing and its key-7 entry survives.
    centre->removeObserver(&b, 4);
    EXPECT_TRUE(centre->hasObserver(&b, 7));
    centre->removeObserver(&b, 7);
    EXPECT_FALSE(centre->hasObserver(&b, 7));
}

TEST_F(NotificationTest, ObserverAddedDuringAPostWaitsForTheNextPost) {
    int lateCalls = 0;
    centre->addObserver(&a, 5, [&](int, void*) {
        centre->addObserver(&b, 5, [&](int, void*) {
            ++lateCalls;
            return false;
        });
        return false;
    });
    centre->postNotification(5, nullptr);
    // An observer added during a post is not called in that post.
    EXPECT_EQ(lateCalls, 0);
    centre->postNotification(5, nullptr);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(NotificationTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
    int bCalls = 0, cCalls = 0;
    centre->addObserver(&a, 5, [&](int, void*) {
        centre->removeObservers(&b);
        centre->removeObserverByTag(3);
        return false;
    });
    centre->addObserver(&b, 5, [&](int, void*) {
        ++bCalls;
        return false;
    });
    centre->addObserver(
        &c, 5,
        [&](int, void*) {
            ++cCalls;
            return false;
        },
        3);
    EXPECT_TRUE(centre->postNotification(5, nullptr));
    // Removals made by an earlier observer take effect within the same post, both by target and by
    // tag.
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(cCalls, 0);
}

TEST_F(NotificationTest, ObserverMayRemoveItselfWhileRunning) {
    int calls = 0;
    centre->addObserver(&a, 5, [&](int, void*) {
        ++calls;
        // Removing itself while running is allowed, and it is not called on the next post.
        centre->removeObservers(&a);
        return false;
    });
    centre->postNotification(5, nullptr);
    centre->postNotification(5, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationTest, PostFromAWorkerRunsOnceOnTheMainThreadAtThePump) {
    std::thread::id mainThread = std::this_thread::get_id();
    int calls = 0;
    std::thread::id ranOn;
    centre->addObserver(&a, 17, [&](int code, void*) {
        ++calls;
        ranOn = std::this_thread::get_id();
        return code == 1;
    });
    // Posting from a worker only enqueues the call; no observer runs on the worker thread.
    std::thread worker([] { Notification::postNotificationInMain(17, 1, nullptr); });
    worker.join();
    EXPECT_EQ(calls, 0);
    MainThreadQueue::getInstance().pump(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, mainThread);
    // The queued post is consumed by the first pump and is not repeated.
    MainThreadQueue::getInstance().pump(0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
