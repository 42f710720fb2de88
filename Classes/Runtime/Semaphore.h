/*
 * A counting semaphore: post raises the count and wakes one waiter, and wait blocks until the
 * count is positive, then takes one.
 */
#pragma once
#include <condition_variable>
#include <mutex>

// A process-private counting semaphore.
class Semaphore {
public:
    void post() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_count;
        }
        _condition.notify_one();
    }

    void wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        // The predicate sends spurious wakeups back to sleep.
        _condition.wait(lock, [this] { return _count > 0; });
        --_count;
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    unsigned _count = 0;
};
