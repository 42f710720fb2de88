#pragma once
#include <atomic>

template<class T> class InstanceSlot;

// The one process-wide object of T: created on first use, released on request
// (a later use creates a new one). Not locked: a class used from several
// threads takes its own lock around get() and release(); existing() may be read
// without it. A class with a private constructor names InstanceSlot<itself> as
// a friend.
template<class T> class InstanceSlot {
public:
    static T* get() {
        T* instance = _instance.load(std::memory_order_acquire);
        if (!instance) {
            instance = new T();
            _instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // The object when it exists, else null.
    static T* existing() { return _instance.load(std::memory_order_acquire); }

    static void release() { delete _instance.exchange(nullptr, std::memory_order_acq_rel); }

private:
    static inline std::atomic<T*> _instance{nullptr};
};
