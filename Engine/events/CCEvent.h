#pragma once
#include "base/Ref.h"

namespace cocos2d {

class Node;

// An input or custom event handed to the listeners of the event dispatcher.
class Event : public Ref {
public:
    enum class Type {
        TOUCH,
        KEYBOARD,
        ACCELERATION,
        MOUSE,
        FOCUS,
        CUSTOM,
        WIN_TOUCH,
    };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }
    // Later listeners do not receive the event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener being called, or null.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    friend class EventDispatcher;

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace cocos2d
