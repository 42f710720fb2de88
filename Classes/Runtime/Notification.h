#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "NotificationKeys.h"

// The main-thread event bus. Posters name an integer key, a code and a data
// pointer; the observers of that key are called in registration order until
// one returns true (consumed). Other threads post through
// postNotificationInMain.
class Notification {
public:
    using Callback = std::function<bool(int code, void* data)>;

    static Notification* getInstance();
    static void destroyInstance();

    // A pair (target, key) is registered once: a second registration is
    // ignored. A non-zero tag names a slot that one observer holds: the
    // previous holder is removed first.
    void addObserver(void* target, int key, Callback callback, int tag = 0);
    int removeObservers(void* target);
    void removeObserverByTag(int tag);
    void removeObserver(void* target, int key);
    bool hasObserver(void* target, int key) const;

    // True when at least one observer was called.
    bool postNotification(int key, int code, void* data);
    bool postNotification(int key, void* data) { return postNotification(key, 0, data); }
    // Any thread: the post runs on the main thread at its next pump.
    static void postNotificationInMain(int key, int code, void* data);

private:
    struct Observer {
        void* target;
        Callback callback;
        int key;
        int tag;
        bool removed = false;
    };
    using ObserverPtr = std::shared_ptr<Observer>;

    template<class Predicate> int removeIf(Predicate predicate, bool firstOnly);

    std::vector<ObserverPtr> _observers;
};
