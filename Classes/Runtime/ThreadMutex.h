#pragma once
#include <pthread.h>

// A recursive pthread mutex; the owner calls init before use and destroy after.
class ThreadMutex {
public:
    int init() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        int result = pthread_mutex_init(&_mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        return result;
    }
    int destroy() { return pthread_mutex_destroy(&_mutex); }
    int lock() { return pthread_mutex_lock(&_mutex); }
    int unlock() { return pthread_mutex_unlock(&_mutex); }
    pthread_mutex_t* native() { return &_mutex; }

private:
    pthread_mutex_t _mutex;
};

// Unlocks a held ThreadMutex when it leaves scope.
class MutexGuard {
public:
    explicit MutexGuard(ThreadMutex& mutex) : _mutex(mutex) {}
    ~MutexGuard() { _mutex.unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    ThreadMutex& _mutex;
};
