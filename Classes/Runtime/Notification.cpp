/*
 * Keeps observers as shared pointers in registration order. Posts walk a copy of the list, so
 * callbacks may add or remove observers mid-post. Removal erases from the list and sets a removed
 * flag that the copy checks. postNotificationInMain defers a post to the main-thread queue.
 */
#include "Notification.h"

#include "InstanceSlot.h"
#include "MainThreadQueue.h"

#include <algorithm>

Notification* Notification::getInstance() { return InstanceSlot<Notification>::get(); }

void Notification::destroyInstance() { InstanceSlot<Notification>::release(); }

template<class Predicate> int Notification::removeIf(Predicate predicate, bool firstOnly) {
    int removed = 0;
    for (auto it = _observers.begin(); it != _observers.end();) {
        if (!predicate(**it)) {
            ++it;
            continue;
        }
        // A post in progress holds its own reference and skips it from now on.
        (*it)->removed = true;
        it = _observers.erase(it);
        ++removed;
        if (firstOnly) break;
    }
    return removed;
}

void Notification::addObserver(void* target, int key, Callback callback, int tag) {
    // The duplicate check comes first, so a repeated (target, key) leaves the current holder of
    // the tag in place.
    if (hasObserver(target, key)) return;
    if (tag != 0) removeObserverByTag(tag);
    _observers.push_back(std::make_shared<Observer>(Observer{target, std::move(callback), key, tag}));
}

int Notification::removeObservers(void* target) {
    return removeIf([target](const Observer& o) { return o.target == target; }, false);
}

void Notification::removeObserverByTag(int tag) {
    removeIf([tag](const Observer& o) { return o.tag == tag; }, true);
}

void Notification::removeObserver(void* target, int key) {
    removeIf([target, key](const Observer& o) { return o.target == target && o.key == key; }, true);
}

bool Notification::hasObserver(void* target, int key) const {
    return std::any_of(_observers.begin(), _observers.end(),
                       [&](const ObserverPtr& o) { return o->target == target && o->key == key; });
}

bool Notification::postNotification(int key, int code, void* data) {
    // Observers added during this post are not in the snapshot and are first called on the next
    // post.
    const std::vector<ObserverPtr> snapshot = _observers;
    bool called = false;
    for (const ObserverPtr& observer : snapshot) {
        if (observer->removed || observer->key != key) continue;
        called = true;
        if (observer->callback(code, data)) break;
    }
    return called;
}

void Notification::postNotificationInMain(int key, int code, void* data) {
    MainThreadQueue::getInstance().post(
        [key, code, data] { Notification::getInstance()->postNotification(key, code, data); });
}
