/*
 * Routes engine touch, mouse and focus events to handlers looked up by the event tag of the node
 * hit under the pointer. A touch press picks a target with hitTest and captures (retains) it when
 * its handler accepts. Moves, release, click and timer-driven hold and repeat events then go to
 * that same handler until the touch ends and reset clears the state. Mouse moves track one hovered
 * node and report enter, leave and response-group hover changes, while wheel and right press go
 * straight to the node under the pointer.
 */
#include "EventDelegate.h"

#include "2d/CCNode.h"
#include "Response/ResponseGroup.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "events/CCEventCustom.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "events/CCEventMouse.h"
#include "events/CCTouch.h"

using namespace cocos2d;

EventDelegate* globalEventDelegate = nullptr;

namespace {

// Scheduler keys, so stopTimers can unschedule the hold and repeat callbacks by name.
const char* const kHoldKey = "ed_hold";
const char* const kRepeatKey = "ed_rep";
// The only button onMouseDown handles; the left button arrives through the touch listener instead.
const int kRightButton = 1;

// Sets the event being dispatched for the duration of a handler call.
class CurrentEvent {
public:
    // Lets stopPropagation reach the engine event while a handler runs; the destructor clears the
    // slot rather than restoring an earlier value, so outside a handler call _currentEvent is
    // null.
    CurrentEvent(Event*& slot, Event* event) : _slot(slot) { _slot = event; }
    ~CurrentEvent() { _slot = nullptr; }

private:
    Event*& _slot;
};

}  // namespace

EventDelegate::EventDelegate() {
    // Touch and mouse listeners use the fixed priority kListenerPriority, so the dispatcher offers
    // them events before listeners with higher priority values; each listener is retained here so
    // the destructor can remove and release it.
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->retain();
    dispatcher->addEventListenerWithFixedPriority(_touchListener, kListenerPriority);

    _mouseListener = EventListenerMouse::create();
    _mouseListener->onMouseDown = [this](Event* e) { onMouseDown(e); };
    _mouseListener->onMouseMove = [this](Event* e) { onMouseMove(e); };
    _mouseListener->onMouseScroll = [this](Event* e) { onMouseScroll(e); };
    _mouseListener->retain();
    dispatcher->addEventListenerWithFixedPriority(_mouseListener, kListenerPriority);

    _focusListener = EventListenerCustom::create("focus", [this](EventCustom* e) { onFocus(e); });
    _focusListener->retain();
    dispatcher->addEventListenerWithFixedPriority(_focusListener, 1);
    reset();
}

EventDelegate::~EventDelegate() {
    auto* director = Director::getInstance();
    auto* dispatcher = director->getEventDispatcher();
    for (EventListener* listener :
         {static_cast<EventListener*>(_touchListener), static_cast<EventListener*>(_mouseListener),
          static_cast<EventListener*>(_focusListener)}) {
        dispatcher->removeEventListener(listener);
        listener->release();
    }
    // Drops the retained nodes without the onLeave that reset would send.
    setCaptured(nullptr);
    setHovered(nullptr);
    director->getScheduler()->unscheduleAllForTarget(this);
}

void EventDelegate::setRoot(Node* root) {
    _root = root;
    reset();
}

// One handler per tag: a second registration replaces the first and logs it.
void EventDelegate::registerDelegate(int tag, const Handler& handler) {
    auto it = _handlers.find(tag);
    if (it != _handlers.end()) {
        log("replace old delegate: %d", tag);
        it->second = handler;
    } else {
        _handlers.emplace(tag, handler);
    }
}

void EventDelegate::unregisterDelegate(int tag) {
    // reset runs first, so a gesture or hover in progress ends without further handler calls.
    reset();
    _handlers.erase(tag);
}

void EventDelegate::stopPropagation() {
    if (_currentEvent) _currentEvent->stopPropagation();
}

const EventDelegate::Handler* EventDelegate::findHandler(int tag) const {
    auto it = _handlers.find(tag);
    return it == _handlers.end() ? nullptr : &it->second;
}

void EventDelegate::setCaptured(Node* node) {
    // Retaining before releasing keeps a node alive when it is set to itself.
    if (node) node->retain();
    if (_captured) _captured->release();
    _captured = node;
}

void EventDelegate::setHovered(Node* node) {
    if (node) node->retain();
    if (_hovered) _hovered->release();
    _hovered = node;
}

void EventDelegate::stopTimers() {
    auto* scheduler = Director::getInstance()->getScheduler();
    scheduler->unschedule(kHoldKey, this);
    scheduler->unschedule(kRepeatKey, this);
}

void EventDelegate::reset() {
    setCaptured(nullptr);
    _activeHandler = nullptr;
    // The hovered node's response group is told it was left, but no handler is called.
    if (_hovered) {
        if (ResponseGroup* responses = _hovered->getResponseGroup(false)) responses->onLeave();
        setHovered(nullptr);
    }
    _currentEvent = nullptr;
    _clickPossible = true;
    _repeatCount = 0;
    _lastDelta = Vec2::ZERO;
    _dragTotal = Vec2::ZERO;
    stopTimers();
}

// Descends from root to the deepest hit: with root, panel (tag 0), button (tag 5) and label (tag
// 0) all under the point, the walk reaches label and the climb below returns button.
Node* EventDelegate::hitTest(Node* root, const Vec2& point) {
    Node* node = root;
    if (!node) return nullptr;
    for (;;) {
        node->sortAllChildren();
        auto& children = node->getChildren();
        Node* hit = nullptr;
        for (ssize_t i = static_cast<ssize_t>(children.size()) - 1; i >= 0; --i) {
            Node* child = children.at(i);
            // Children are scanned from last to first after sorting, so the one drawn on top wins;
            // an excluded or hidden child is skipped with its whole subtree.
            if (child->getEventTag() == kTagExcluded || !child->isVisibleAndOpaque()) continue;
            if (child->containsWorldPoint(point)) {
                hit = child;
                break;
            }
        }
        if (!hit) break;
        node = hit;
    }
    while (node && node->getEventTag() == kTagNoTarget) node = node->getParent();
    return node;
}

bool EventDelegate::onTouchBegan(Touch* touch, Event* event) {
    // Returning false leaves the touch to other listeners; only one gesture is captured at a time.
    if (!_enabled || _captured || !_root || !_root->isVisibleAndOpaque()) return false;
    Vec2 location = touch->getLocation();
    Node* hit = hitTest(_root, location);
    if (!hit) return false;
    // A swallow tag eats the touch without calling any handler.
    if (hit->getEventTag() == kTagSwallow) {
        event->stopPropagation();
        return true;
    }
    const Handler* found = findHandler(hit->getEventTag());
    if (!found) return false;
    Handler handler = *found;  // the handler may unregister itself
    // The node is captured before the press is sent, so the handler sees it through getCaptured;
    // returning false or calling reset declines the press and the touch passes on.
    setCaptured(hit);
    bool taken;
    {
        CurrentEvent current(_currentEvent, event);
        taken = handler(kPointerPress, hit, location);
    }
    if (!taken || !_captured) {
        setCaptured(nullptr);
        return false;
    }
    if (ResponseGroup* responses = hit->getResponseGroup(false)) responses->onPress();
    event->stopPropagation();
    _activeHandler = handler;
    _dragTotal = Vec2::ZERO;
    _lastDelta = Vec2::ZERO;
    auto* scheduler = Director::getInstance()->getScheduler();
    // Hold fires once, kHoldDelay after the press (repeat count 0); the repeat timer fires every
    // kRepeatInterval until stopTimers.
    scheduler->schedule([this](float) { onHoldTimer(); }, this, 0.0f, 0, kHoldDelay, false, kHoldKey);
    scheduler->schedule([this](float) { onRepeatTimer(); }, this, kRepeatInterval, false, kRepeatKey);
    return true;
}

void EventDelegate::onTouchMoved(Touch* touch, Event* event) {
    if (!_captured || !_activeHandler) return;
    // _lastDelta is the latest step and _dragTotal the vector sum of all steps: 6 right then 6
    // more right gives length 12, which is past kClickSlop and ends the click, while 8 right then
    // 8 back gives 0 and keeps it.
    _lastDelta = touch->getLocation() - touch->getPreviousLocation();
    _dragTotal += touch->getDelta();
    if (_clickPossible && _dragTotal.length() > kClickSlop) _clickPossible = false;
    Handler handler = _activeHandler;
    Node* captured = _captured;
    // Retained in case the handler resets or recaptures during the call.
    captured->retain();
    {
        CurrentEvent current(_currentEvent, event);
        handler(kPointerMove, captured, touch->getLocation());
    }
    captured->release();
}

void EventDelegate::onTouchEnded(Touch* touch, Event* event) {
    if (!_captured || !_activeHandler) return;
    _lastDelta = touch->getLocation() - touch->getPreviousLocation();
    _dragTotal += touch->getDelta();
    Handler handler = _activeHandler;
    Node* captured = _captured;
    captured->retain();  // stays valid even when the handler resets us
    {
        CurrentEvent current(_currentEvent, event);
        handler(kPointerRelease, captured, touch->getLocation());
    }
    // Click and onRelease follow only while the same node is still captured, so a handler that
    // resets during release suppresses both; reset below always ends the gesture.
    if (_captured == captured) {
        if (_clickPossible) {
            CurrentEvent current(_currentEvent, event);
            handler(kPointerClick, captured, touch->getLocation());
        }
        if (_captured == captured)
            if (ResponseGroup* responses = captured->getResponseGroup(false)) responses->onRelease();
    }
    captured->release();
    reset();
}

// Runs outside any dispatch, so stopPropagation does nothing here; a drag past the slop before the
// delay suppresses the hold.
void EventDelegate::onHoldTimer() {
    if (_captured && _clickPossible && _activeHandler) {
        Handler handler = _activeHandler;
        handler(kPointerHold, _captured, Vec2::ZERO);
    }
}

void EventDelegate::onRepeatTimer() {
    if (!_captured || !_activeHandler) return;
    // Repeats start only while the touch is still a possible click, but once one has fired they go
    // on after a drag; the count goes in x, 1 for the first at 0.2 s.
    if (!_clickPossible && _repeatCount == 0) return;
    ++_repeatCount;
    Handler handler = _activeHandler;
    handler(kPointerRepeat, _captured, Vec2(static_cast<float>(_repeatCount), 0.0f));
}

void EventDelegate::sendToNodeUnder(Event* event, const Vec2& location, int code, const Vec2& point) {
    // No capture check: wheel and right press reach the node under the pointer even during a touch
    // gesture.
    Node* hit = hitTest(_root, location);
    if (!hit) return;
    const Handler* found = findHandler(hit->getEventTag());
    if (!found) return;
    Handler handler = *found;
    CurrentEvent current(_currentEvent, event);
    if (handler(code, hit, point)) event->stopPropagation();
}

void EventDelegate::onMouseScroll(Event* event) {
    if (!_enabled || !_root) return;
    auto* mouse = static_cast<EventMouse*>(event);
    // The scroll amount travels in the point's y.
    sendToNodeUnder(event, mouse->getLocation(), kPointerWheel, Vec2(0.0f, mouse->getScrollY()));
}

void EventDelegate::onMouseDown(Event* event) {
    if (!_enabled || !_root) return;
    auto* mouse = static_cast<EventMouse*>(event);
    if (mouse->getMouseButton() != kRightButton) return;
    sendToNodeUnder(event, mouse->getLocation(), kPointerRightPress, mouse->getLocation());
}

void EventDelegate::onMouseMove(Event* event) {
    if (!_enabled || !_root) return;
    auto* mouse = static_cast<EventMouse*>(event);
    Vec2 location = mouse->getLocation();
    Node* hit = hitTest(_root, location);
    // On a change the leave handler runs before the enter handler, and either returning true stops
    // the event; each node is retained while its calls run.
    if (hit != _hovered) {
        CurrentEvent current(_currentEvent, event);
        bool consumed = false;
        if (Node* left = _hovered) {
            left->retain();
            if (const Handler* found = findHandler(left->getEventTag())) {
                Handler handler = *found;
                consumed = handler(kPointerHoverLeave, left, location);
            }
            if (ResponseGroup* responses = left->getResponseGroup(false)) responses->onLeave();
            if (_hovered == left) setHovered(nullptr);
            left->release();
        }
        if (hit) {
            hit->retain();
            if (const Handler* found = findHandler(hit->getEventTag())) {
                Handler handler = *found;
                if (handler(kPointerHoverEnter, hit, location)) consumed = true;
            }
            setHovered(hit);
            if (ResponseGroup* responses = hit->getResponseGroup(false)) responses->onHover();
            hit->release();
        }
        setHovered(hit);
        if (consumed) event->stopPropagation();
    } else if (hit) {
        if (ResponseGroup* responses = hit->getResponseGroup(false)) responses->onMove(location);
    }
}

void EventDelegate::onFocus(EventCustom* event) {
    // A focus event that carries user data is ignored; one without it cancels the gesture and the
    // hover.
    if (!event->getUserData()) reset();
}
