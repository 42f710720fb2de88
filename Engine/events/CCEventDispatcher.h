#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventTouch;
class Node;

// Delivers events to listeners in priority order: fixed priorities below 0
// (lowest first), then scene-graph listeners (the node drawn last first:
// higher global z, then later in the draw order), then fixed priorities above
// 0. A listener may stop propagation. Listeners added during a dispatch hear
// from the next event on; removed ones are not called again.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener follows its node: paused while the node is not running.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for scene-graph listeners and refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    // Listeners of the node, and of its descendants when recursive.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

private:
    using ListenerList = std::vector<EventListener*>;

    void addListener(EventListener* listener);
    void forceAddListener(EventListener* listener);
    // Takes the listener out of its id's list and drops the dispatcher's reference.
    void dropListener(EventListener* listener);
    // Listeners of the id in calling order, from a cache kept until the
    // listeners or the scene graph change.
    const ListenerList& orderedListeners(const std::string& listenerID);
    void dispatchTouchEvent(EventTouch* event);
    void cleanToRemovedListeners();
    void collectTargets(Node* target, bool recursive, std::vector<Node*>& out) const;
    void setPausedForTarget(Node* target, bool recursive, bool paused);

    struct OrderCache {
        uint64_t listenersVersion = ~0ull;
        uint64_t treeVersion = ~0ull;
        ListenerList ordered;
    };

    std::unordered_map<std::string, ListenerList> _listenerMap;
    std::unordered_map<std::string, OrderCache> _orderCache;
    // Grows whenever a listener is added, dropped or changes priority.
    uint64_t _listenersVersion = 0;
    std::unordered_map<Node*, ListenerList> _nodeListeners;
    ListenerList _toAddedListeners;
    ListenerList _toRemovedListeners;
    int _inDispatch = 0;
    bool _isEnabled = true;
};

}  // namespace cocos2d
