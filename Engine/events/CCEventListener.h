#pragma once
#include <functional>
#include <string>

#include "base/Ref.h"

namespace cocos2d {

class Event;
class Node;

// Receives the events of one kind (its listener id) from the event dispatcher.
// A listener is registered either with a node (scene-graph priority: the node
// drawn on top hears first) or with a fixed priority (lower first; negative
// ones before all scene-graph listeners, positive ones after).
class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        CUSTOM,
    };
    using ListenerID = std::string;

    virtual bool checkAvailable() { return static_cast<bool>(_onEvent); }

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    int getFixedPriority() const { return _fixedPriority; }
    Node* getAssociatedNode() const { return _node; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }

protected:
    friend class EventDispatcher;

    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    bool _isEnabled = true;
    // Scene-graph listeners are paused while their node is not running.
    bool _paused = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
};

}  // namespace cocos2d
