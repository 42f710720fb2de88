#pragma once
#include <functional>
#include <map>

#include "math/Vec2.h"

namespace cocos2d {
class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace cocos2d

// Gesture events a handler receives.
enum PointerEvent : int {
    kPointerPress = 0,
    kPointerMove = 1,
    kPointerRelease = 2,
    kPointerClick = 3,
    kPointerRepeat = 4,
    kPointerHold = 5,
    kPointerRightPress = 6,
    kPointerWheel = 7,
    kPointerHoverEnter = 8,
    kPointerHoverLeave = 9,
};

// Event tags with a fixed meaning to the dispatcher.
enum PointerTag : int {
    kTagNoTarget = 0,
    kTagExcluded = -1,
    kTagSwallow = -2,
    kTagGeneralButton = -3,
};

// Turns touches (the left mouse button) and mouse events into gestures for
// handlers registered by event tag: the topmost node under the pointer with
// a non-zero tag is the target. Follows a press with moves, release, click,
// one hold after 0.6 s and a repeat every 0.2 s; tracks the hovered node.
class EventDelegate {
public:
    using Handler = std::function<bool(int, cocos2d::Node*, cocos2d::Vec2)>;

    static constexpr float kHoldDelay = 0.6f;
    static constexpr float kRepeatInterval = 0.2f;
    static constexpr float kClickSlop = 10.0f;
    static constexpr int kListenerPriority = -99999;

    EventDelegate();
    virtual ~EventDelegate();
    EventDelegate(const EventDelegate&) = delete;
    EventDelegate& operator=(const EventDelegate&) = delete;

    void setRoot(cocos2d::Node* root);
    void registerDelegate(int tag, const Handler& handler);
    void unregisterDelegate(int tag);
    // Stops the engine event being dispatched (handlers call it from moves they consume).
    void stopPropagation();
    // Cancels the gesture in progress and the hover, without telling the handler.
    void reset();

    // The topmost node under the point with a non-zero tag, or null.
    static cocos2d::Node* hitTest(cocos2d::Node* root, const cocos2d::Vec2& point);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
    void onMouseDown(cocos2d::Event* event);
    void onMouseMove(cocos2d::Event* event);
    void onMouseScroll(cocos2d::Event* event);
    void onFocus(cocos2d::EventCustom* event);
    void onHoldTimer();
    void onRepeatTimer();

    cocos2d::Node* getCaptured() const { return _captured; }
    cocos2d::Node* getHovered() const { return _hovered; }

    bool _enabled = true;

private:
    const Handler* findHandler(int tag) const;
    void setCaptured(cocos2d::Node* node);
    void setHovered(cocos2d::Node* node);
    void stopTimers();
    // Wheel and right press: the handler of the node under the location; a true result stops the event.
    void sendToNodeUnder(cocos2d::Event* event, const cocos2d::Vec2& location, int code, const cocos2d::Vec2& point);

    cocos2d::Node* _root = nullptr;
    cocos2d::EventListenerTouchOneByOne* _touchListener = nullptr;
    cocos2d::EventListenerMouse* _mouseListener = nullptr;
    cocos2d::EventListenerCustom* _focusListener = nullptr;
    // Retained, so a node removed during the gesture stays valid until reset.
    cocos2d::Node* _captured = nullptr;
    cocos2d::Node* _hovered = nullptr;
    cocos2d::Event* _currentEvent = nullptr;
    Handler _activeHandler;
    bool _clickPossible = true;
    int _repeatCount = 0;
    cocos2d::Vec2 _lastDelta;
    cocos2d::Vec2 _dragTotal;
    std::map<int, Handler> _handlers;
};

// The program-wide dispatcher, made by the main stage.
extern EventDelegate* globalEventDelegate;
