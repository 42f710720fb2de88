#pragma once
#include <pthread.h>

#include "ThreadMutex.h"

// An auto-reset event: a wait returns once the event is signalled and clears
// it. The owner initialises `mutex` before init and destroys it after destroy.
class ThreadEvent {
public:
    static constexpr int kInitFailed = 5888;
    static constexpr int kDestroyFailed = 5889;
    static constexpr int kSignalFailed = 5890;
    static constexpr int kWaitFailed = 5891;
    static constexpr int kTimedOut = 5892;

    int init();
    int destroy();
    int signal();
    int wait();
    // Waits at most `ms` milliseconds (deadline on the wall clock).
    int timedWait(unsigned ms);

    ThreadMutex mutex;

private:
    pthread_cond_t _condition;
    bool _signalled = false;
};
