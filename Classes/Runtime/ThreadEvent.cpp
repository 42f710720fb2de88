/*
 * Builds an auto-reset event from a condition variable and a flag, both guarded by the public
 * recursive mutex; signal sets the flag and wakes one waiter, and the waiter that sees the flag
 * clears it.
 */
#include "ThreadEvent.h"

#include <cerrno>
#include <ctime>

int ThreadEvent::init() {
    _signalled = false;
    return pthread_cond_init(&_condition, nullptr) == 0 ? 0 : kInitFailed;
}

int ThreadEvent::destroy() { return pthread_cond_destroy(&_condition) == 0 ? 0 : kDestroyFailed; }

int ThreadEvent::signal() {
    // The guard only unlocks, so the lock must be taken first.
    mutex.lock();
    MutexGuard guard(mutex);
    if (pthread_cond_signal(&_condition) != 0) return kSignalFailed;
    _signalled = true;
    return 0;
}

int ThreadEvent::wait() {
    mutex.lock();
    MutexGuard guard(mutex);
    // The flag remembers a signal sent before the wait, and the loop sends spurious wakeups back
    // to waiting.
    while (!_signalled)
        if (pthread_cond_wait(&_condition, mutex.native()) != 0) return kWaitFailed;
    _signalled = false;
    return 0;
}

int ThreadEvent::timedWait(unsigned ms) {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    mutex.lock();
    MutexGuard guard(mutex);
    while (!_signalled) {
        int result = pthread_cond_timedwait(&_condition, mutex.native(), &deadline);
        if (result == ETIMEDOUT) return kTimedOut;
        if (result != 0) return kWaitFailed;
    }
    _signalled = false;
    return 0;
}
