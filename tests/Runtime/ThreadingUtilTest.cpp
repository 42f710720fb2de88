/*
 * Tests ThreadingUtil, which runs posted tasks on numbered queues served by worker threads. A Gate
 * task blocks a queue's worker until the test opens it, so later posts pile up behind it. Journal
 * records task ids under a mutex and polls for a count. The tests cover ordering, front insertion,
 * the data pointer, pause and resume, draining at shutdown, refusal during shutdown, failed thread
 * starts through the startThread override, async file writes and the singleton.
 */
#include "ThreadingUtil.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A gate that tasks wait on until the test opens it.
class Gate {
public:
    void open() { _promise.set_value(); }
    void wait() { _future.wait(); }

private:
    std::promise<void> _promise;
    // _promise is declared before _future, so it is constructed before get_future is called on it.
    // Every waiter shares the one future.
    std::shared_future<void> _future = _promise.get_future().share();
};

// Records the order in which tasks ran, safely across threads.
class Journal {
public:
    ThreadingUtil::TaskFunction entry(int id) {
        // The task captures this, so the Journal must outlive every task that holds it.
        return [this, id](void*) {
            std::lock_guard<std::mutex> lock(_mutex);
            _ids.push_back(id);
        };
    }
    std::vector<int> ids() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _ids;
    }
    // Polls every 1 ms and returns false if n ids have not appeared by the deadline.
    bool waitForCount(size_t n, std::chrono::milliseconds timeout = 2000ms) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (ids().size() >= n) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

private:
    std::mutex _mutex;
    std::vector<int> _ids;
};

TEST(ThreadingUtilTest, TasksRunInOrderAndToFrontJumpsTheQueue) {
    ThreadingUtil queues;
    Gate gate;
    Journal journal;
    // The gate task holds queue 2's worker, so the next three posts wait. The fourth is posted to
    // the front, giving the order 3, 1, 2.
    ASSERT_EQ(queues.post([&](void*) { gate.wait(); }, nullptr, 2), 0);
    ASSERT_EQ(queues.post(journal.entry(1), nullptr, 2), 0);
    ASSERT_EQ(queues.post(journal.entry(2), nullptr, 2), 0);
    ASSERT_EQ(queues.post(journal.entry(3), nullptr, 2, true), 0);
    gate.open();
    ASSERT_TRUE(journal.waitForCount(3));
    EXPECT_EQ(journal.ids(), (std::vector<int>{3, 1, 2}));
}

TEST(ThreadingUtilTest, TaskReceivesItsDataPointer) {
    ThreadingUtil queues;
    int value = 0;
    std::promise<void> done;
    ASSERT_EQ(queues.post(
                  [&](void* data) {
                      *static_cast<int*>(data) = 42;
                      done.set_value();
                  },
                  &value, 0),
              0);
    done.get_future().wait();
    EXPECT_EQ(value, 42);
}

TEST(ThreadingUtilTest, PauseHoldsTheQueueBetweenTasksUntilResume) {
    ThreadingUtil queues;
    Gate gate;
    Journal journal;
    ASSERT_EQ(queues.post([&](void*) { gate.wait(); }, nullptr, 0), 0);
    // The pause arrives while the worker is inside the gate task, so the worker parks after
    // finishing it, and neither queued task runs within 150 ms.
    EXPECT_TRUE(queues.pause(0));
    queues.post(journal.entry(1), nullptr, 0);
    queues.post(journal.entry(2), nullptr, 0);
    gate.open();
    EXPECT_FALSE(journal.waitForCount(1, 150ms));
    EXPECT_TRUE(queues.resume(0));
    ASSERT_TRUE(journal.waitForCount(2));
    EXPECT_EQ(journal.ids(), (std::vector<int>{1, 2}));
}

TEST(ThreadingUtilTest, ResumeBeforeTheWorkerParksCancelsThePause) {
    ThreadingUtil queues;
    Gate gate;
    Journal journal;
    queues.post([&](void*) { gate.wait(); }, nullptr, 0);
    // A resume before the worker parks cancels the pending pause, so the queued task still runs.
    queues.pause(0);
    queues.resume(0);
    queues.post(journal.entry(1), nullptr, 0);
    gate.open();
    EXPECT_TRUE(journal.waitForCount(1));
}

TEST(ThreadingUtilTest, PauseAndResumeOfAQueueWithoutWorkerFail) {
    ThreadingUtil queues;
    // Nothing was posted to queue 1, so it has no worker to pause or resume.
    EXPECT_FALSE(queues.pause(1));
    EXPECT_FALSE(queues.resume(1));
}

TEST(ThreadingUtilTest, ShutdownRunsQueuedTasksAndEndsPausedWorkers) {
    ThreadingUtil queues;
    Gate gate;
    Journal journal;
    queues.post([&](void*) { gate.wait(); }, nullptr, 2);
    for (int i = 1; i <= 3; ++i) queues.post(journal.entry(i), nullptr, 2);
    queues.post(journal.entry(10), nullptr, 0);
    // Task 10 on queue 0 has already run before queue 0 is paused. shutdown must still drain queue
    // 2 and end the parked worker, and it returns only after tasks 1 to 3 have run.
    ASSERT_TRUE(journal.waitForCount(1));
    queues.pause(0);
    gate.open();
    queues.shutdown();
    auto ids = journal.ids();
    EXPECT_EQ(ids, (std::vector<int>{10, 1, 2, 3}));
}

TEST(ThreadingUtilTest, PostDuringShutdownIsRefusedAndAfterwardsStartsAFreshWorker) {
    ThreadingUtil queues;
    // refused starts at 1, so the check fails if the inner post never happens.
    std::atomic<int> refused{1};
    queues.post(
        [&](void*) {
            while (queues.isAccepting()) std::this_thread::sleep_for(1ms);
            refused = queues.post([](void*) {}, nullptr, 3);
        },
        nullptr, 2);
    queues.shutdown();
    EXPECT_EQ(refused.load(), ThreadingUtil::kRefused);
    // Once shutdown returns, posts are accepted again and start a fresh worker.
    EXPECT_TRUE(queues.isAccepting());
    Journal journal;
    EXPECT_EQ(queues.post(journal.entry(7), nullptr, 2), 0);
    EXPECT_TRUE(journal.waitForCount(1));
}

class FailingThreads : public ThreadingUtil {
protected:
    // Reporting failure here makes every attempt to start a worker fail.
    bool startThread(std::thread&, std::function<void()>) override { return false; }
};

TEST(ThreadingUtilTest, NoWorkerGivesMinusTen) {
    ThreadingUtil queues;
    // Queues 4 and -1 have no worker and are refused.
    EXPECT_EQ(queues.post([](void*) {}, nullptr, 4), ThreadingUtil::kNoWorker);
    EXPECT_EQ(queues.post([](void*) {}, nullptr, -1), ThreadingUtil::kNoWorker);
    FailingThreads failing;
    EXPECT_EQ(failing.post([](void*) {}, nullptr, 0), ThreadingUtil::kNoWorker);
    EXPECT_FALSE(failing.pause(0));
    // A refused write frees its copies and reports the refusal.
    EXPECT_EQ(failing.writeStringAsync("text", testenv::freshFolder("refused-write") + "out.txt", std::ios::trunc),
              ThreadingUtil::kNoWorker);
}

TEST(ThreadingUtilTest, AsyncWritersCopyTheirInputAndWriteOnTheFileQueue) {
    ThreadingUtil queues;
    std::string path = testenv::freshFolder("async-write") + "out.txt";
    std::string text = "first";
    EXPECT_EQ(queues.writeStringAsync(text.c_str(), path, std::ios::trunc), 0);
    // The first write has already copied "first", so changing text does not affect the file.
    text = "changed";
    EXPECT_EQ(queues.writeBufferAsync("+tail", 5, path, std::ios::app), 0);
    // Empty or null text, an empty path and an empty stream all give -6, and a stream that failed
    // to open gives -2.
    EXPECT_EQ(queues.writeStringAsync("", path, std::ios::trunc), -6);
    EXPECT_EQ(queues.writeStringAsync(nullptr, path, std::ios::trunc), -6);
    EXPECT_EQ(queues.writeBufferAsync("x", 1, "", std::ios::trunc), -6);
    std::istringstream stream("+more");
    EXPECT_EQ(queues.writeStreamAsync(stream, path, std::ios::app), 0);
    std::istringstream empty("");
    EXPECT_EQ(queues.writeStreamAsync(empty, path, std::ios::app), -6);
    std::ifstream missing(path + ".missing");
    EXPECT_EQ(queues.writeStreamAsync(missing, path, std::ios::app), -2);
    // shutdown drains the queued writes, in posting order, before the file is read.
    queues.shutdown();
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "first+tail+more");
}

TEST(ThreadingUtilTest, WriteFileTaskIsSilentWhenTheFileCannotOpen) {
    std::string folder = testenv::freshFolder("write-task");
    // Called directly on this thread, the task writes nothing for a path in a missing folder and
    // raises nothing. The second call writes "ab".
    ThreadingUtil::writeFileTask(new ThreadingUtil::WriteJob{{'a', 'b'}, folder + "missing/out.txt", std::ios::trunc});
    ThreadingUtil::writeFileTask(new ThreadingUtil::WriteJob{{'a', 'b'}, folder + "out.txt", std::ios::trunc});
    std::ifstream in(folder + "out.txt");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "ab");
    EXPECT_FALSE(std::ifstream(folder + "missing/out.txt").good());
}

TEST(ThreadingUtilTest, SingletonLivesUntilDestroyed) {
    ThreadingUtil* queues = ThreadingUtil::getInstance();
    EXPECT_EQ(queues, ThreadingUtil::getInstance());
    Journal journal;
    queues->post(journal.entry(1), nullptr, 3);
    // destroyInstance runs the queued task before it returns.
    ThreadingUtil::destroyInstance();
    EXPECT_EQ(journal.ids(), std::vector<int>{1});
}

}  // namespace
