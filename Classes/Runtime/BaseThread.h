#pragma once
#include <pthread.h>

#include <atomic>

#include "ThreadEvent.h"

// Forbids copying.
class UnableCopy {
public:
    UnableCopy() = default;
    UnableCopy(const UnableCopy&) = delete;
    UnableCopy& operator=(const UnableCopy&) = delete;
};

// A thread object running `run`. The base neither stops nor joins its thread:
// a subclass ends `run` and calls join() before it is destroyed.
class BaseThread : public UnableCopy {
public:
    static constexpr int kStartFailed = 4097;
    enum StartMode { kRunAtOnce = 0, kWaitForResume = 1 };

    BaseThread();
    virtual ~BaseThread();

    // 0, 4097 when the thread cannot be created, 5888 when the start gate
    // cannot be prepared. With kWaitForResume the thread waits for resumeStart.
    int start(int mode);
    void resumeStart();
    void join();

    virtual void run() = 0;

private:
    static void* entry(void* self);

    pthread_t _thread{};
    bool _started = false;
    int _mode = kRunAtOnce;
    bool _gatePrepared = false;
    ThreadEvent _startEvent;
};

// A thread that signals a tick every interval until stopped.
class Timer : public BaseThread {
public:
    Timer();
    ~Timer() override;
    // Sets the interval and starts ticking; the first non-zero result of the
    // preparation steps.
    int start(unsigned ms);
    // Blocks until the next tick; 0.
    int waitTick();
    // The thread ends after the interval in progress.
    void stop();

    void run() override;

private:
    unsigned _interval = 0;
    std::atomic<bool> _running{false};
    bool _prepared = false;
    ThreadEvent _tick;
    ThreadEvent _sleep;
};
