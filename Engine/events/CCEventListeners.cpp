/*
 * Defines the listener id strings and the init of each concrete listener. Each init funnels into
 * EventListener::init, passing a lambda that unpacks the event and forwards it to the matching
 * public handler; the touch listener passes no lambda because the dispatcher calls its handlers
 * directly. Every create goes through createAndInit, so the listener comes back autoreleased.
 */
#include "events/CCEventListeners.h"

#include "events/CCEventCustom.h"
#include "events/CCEventMouse.h"

namespace cocos2d {

// Records type, id and callback and never fails, so these creates never return null.
bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback) {
    _type = type;
    _listenerID = listenerID;
    _onEvent = callback;
    return true;
}

const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";
const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";
const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";

EventListenerKeyboard* EventListenerKeyboard::create() { return createAndInit<EventListenerKeyboard>(); }

bool EventListenerKeyboard::init() {
    // The lambda captures this and is stored in the listener itself, so it cannot be called after
    // the listener is gone.
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* key = static_cast<EventKeyboard*>(event);
        // A press goes to onKeyPressed and a release to onKeyReleased; a missing handler drops the
        // event.
        if (key->_isPressed) {
            if (onKeyPressed) onKeyPressed(key->_keyCode, event);
        } else if (onKeyReleased) {
            onKeyReleased(key->_keyCode, event);
        }
    });
}

EventListenerMouse* EventListenerMouse::create() { return createAndInit<EventListenerMouse>(); }

bool EventListenerMouse::init() {
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouse = static_cast<EventMouse*>(event);
        switch (mouse->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                if (onMouseDown) onMouseDown(event);
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                if (onMouseUp) onMouseUp(event);
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                if (onMouseMove) onMouseMove(event);
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                if (onMouseScroll) onMouseScroll(event);
                break;
            // MOUSE_NONE, like any type whose handler is unset, reaches no callback.
            case EventMouse::MouseEventType::MOUSE_NONE: break;
        }
    });
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    return createAndInit<EventListenerCustom>(eventName, callback);
}

bool EventListenerCustom::init(const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    // The typed callback is stored apart so checkAvailable can test it, and the wrapper casts each
    // event it receives to EventCustom.
    _onCustomEvent = callback;
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return createAndInit<EventListenerTouchOneByOne>(); }

// Touch listeners are driven by the dispatcher's own touch path, not _onEvent.
bool EventListenerTouchOneByOne::init() { return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr); }

}  // namespace cocos2d
