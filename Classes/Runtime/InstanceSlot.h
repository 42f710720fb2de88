#pragma once

// The one process-wide object of T: created on first use, released on request
// (a later use creates a new one). Not locked: the first use and the release
// happen on the main thread. A class with a private constructor names
// InstanceSlot<itself> as a friend.
template<class T> class InstanceSlot {
public:
    static T* get() {
        if (!_instance) _instance = new T();
        return _instance;
    }

    // The object when it exists, else null.
    static T* existing() { return _instance; }

    static void release() {
        T* instance = _instance;
        _instance = nullptr;
        delete instance;
    }

private:
    static inline T* _instance = nullptr;
};
