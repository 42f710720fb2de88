#pragma once
#include "2d/CCNode.h"
#include "events/CCEventKeyboard.h"
#include "events/CCTouch.h"

namespace cocos2d {

class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;

// A window-sized node that can take keyboard and touch input through its
// virtual handlers (scene-graph priority).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardListener != nullptr; }
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {}

    // Touches are delivered one at a time.
    virtual void setTouchEnabled(bool enabled);
    // Only ONE_BY_ONE is available; ALL_AT_ONCE is refused with a log line.
    virtual void setTouchMode(Touch::DispatchMode mode);
    virtual Touch::DispatchMode getTouchMode() const { return Touch::DispatchMode::ONE_BY_ONE; }
    virtual bool isTouchEnabled() const { return _touchListener != nullptr; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}

    ~Layer() override;

protected:
    EventListenerKeyboard* _keyboardListener = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _swallowsTouches = true;
};

}  // namespace cocos2d
