/*
 * Declares the concrete listeners for keyboard, mouse, custom and one-by-one touch events. Each
 * exposes public std::function handlers that its init wraps into the base _onEvent, and overrides
 * checkAvailable, which the dispatcher consults before accepting a registration. The touch
 * listener also holds per-listener claim state that only the dispatcher edits.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "events/CCEventKeyboard.h"
#include "events/CCEventListener.h"

namespace cocos2d {

class EventCustom;
class Touch;

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerKeyboard* create();
    bool init();
    // Either handler is enough for the dispatcher to accept the listener.
    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
};

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerMouse* create();
    bool init();
    // Accepted even with no handler set.
    bool checkAvailable() override { return true; }

    std::function<void(Event*)> onMouseDown;
    std::function<void(Event*)> onMouseUp;
    std::function<void(Event*)> onMouseMove;
    std::function<void(Event*)> onMouseScroll;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
    bool init(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
    bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }

private:
    std::function<void(EventCustom*)> _onCustomEvent;
};

// Touches one at a time: a listener that returns true from onTouchBegan
// claims the touch and alone receives its moves and end. With swallowing,
// a claimed touch reaches no later listener.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerTouchOneByOne* create();
    bool init();
    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    // Touches claimed at BEGAN and not yet ended or cancelled, matched by pointer.
    std::vector<Touch*> _claimedTouches;
    // Off by default, so a claimed touch still reaches later listeners.
    bool _needSwallow = false;
};

}  // namespace cocos2d
