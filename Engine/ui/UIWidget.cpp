/*
 * Turns touch listener callbacks into the widget's touch protocol: onTouchBegan claims a touch
 * only when it lands on the widget inside all clipping ancestors, and each phase then updates the
 * highlight, passes the event to the parent widget's interceptTouchEvent when propagation is on,
 * and fires the owner's callback. setContentSize and adaptToRendererSize pick the owner's size or
 * the renderer's and call onSizeChanged so subclasses relayout. clone builds a same-class instance
 * through createCloneInstance, copies shared then subclass properties, and clones widget children.
 */
#include "ui/UIWidget.h"

#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "events/CCTouch.h"
#include "ui/UILayout.h"

namespace cocos2d::ui {

Widget* Widget::create() { return createAndInit<Widget>(); }

Widget::Widget() = default;

// Removes the listener, whose callbacks capture this, from the dispatcher before the widget goes
// away.
Widget::~Widget() { setTouchEnabled(false); }

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- touches ----

void Widget::setTouchEnabled(bool enabled) {
    // Repeated calls with the same value do nothing, so at most one listener exists at a time.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        // The lambdas call the virtual handlers, so subclass overrides receive the touches.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        // Without a dispatcher the listener is made and kept but not registered.
        if (_eventDispatcher) _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        CC_SAFE_RELEASE_NULL(_touchListener);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    // With content size 100x40, local point (50, 20) is inside and (120, 20) is not.
    return Rect(Vec2::ZERO, _contentSize).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Walks every ancestor, not only widget ones; one clipping Layout that misses the point
    // rejects the touch.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(n);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

// Only the direct parent is checked; a parent that is a plain node gives null and ends
// propagation.
Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(const_cast<Node*>(getParent())); }

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // Each ancestor's interceptTouchEvent forwards further up while its own propagation is on, and
    // sender stays the widget that was touched.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (_propagateTouchEvents) propagateTouchEvent(event, sender, touch);
}

void Widget::setHighlighted(bool highlighted) { _highlighted = highlighted; }

void Widget::fireTouchEvent(TouchEventType event) {
    if (!_touchEventCallback) return;
    // The callback may drop the last reference to this widget or replace itself.
    retain();
    ccWidgetTouchCallback callback = _touchEventCallback;
    callback(this, event);
    release();
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    // Cleared first so a touch that misses, or lands on a disabled or hidden widget, leaves no
    // stale hit.
    _hit = false;
    if (_enabled && isVisibleInTree()) {
        _touchBeganPosition = touch->getLocation();
        _hit = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    }
    // Returning false leaves the touch unclaimed, so this widget gets no move, end or cancel for
    // it.
    if (!_hit) return false;
    // Held alive across the callbacks, which may release the widget.
    retain();
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    fireTouchEvent(TouchEventType::BEGAN);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    retain();
    _touchMovePosition = touch->getLocation();
    // The highlight tracks whether the touch lies on the widget, which decides ENDED or CANCELED
    // at release.
    setHighlighted(hitTest(_touchMovePosition));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    fireTouchEvent(TouchEventType::MOVED);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    retain();
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the ancestors have seen the event, so one that clears this widget's highlight in
    // interceptTouchEvent turns the report into CANCELED.
    bool releasedOnWidget = _highlighted;
    setHighlighted(false);
    fireTouchEvent(releasedOnWidget ? TouchEventType::ENDED : TouchEventType::CANCELED);
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    retain();
    setHighlighted(false);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    fireTouchEvent(TouchEventType::CANCELED);
    release();
}

// ---- size ----

void Widget::setContentSize(const Size& size) {
    // Remembered even while adapting, so turning adaptation off later restores the owner's size.
    _customSize = size;
    ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    adaptToRendererSize();
}

void Widget::adaptToRendererSize() {
    // The node's setter is called directly so the owner's custom size is kept.
    ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

// ---- flips ----

void Widget::setFlippedX(bool flipped) {
    _flippedX = flipped;
    onFlipped();
}

void Widget::setFlippedY(bool flipped) {
    _flippedY = flipped;
    onFlipped();
}

// ---- copies ----

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone() {
    Widget* copy = createCloneInstance();
    copy->copyProperties(this);
    // Only widget children are cloned, read through getChildren and added through addChild, both
    // of which subclasses may override.
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren())
        if (auto* widget = dynamic_cast<Widget*>(child)) addChild(widget->clone());
}

void Widget::copyProperties(Widget* model) {
    setVisible(model->isVisible());
    setName(model->getName());
    setTag(model->getTag());
    setActionTag(model->getActionTag());
    setEventTag(model->getEventTag());
    setLocalZOrder(model->getLocalZOrder());
    setGlobalZOrder(model->getGlobalZOrder());
    setEnabled(model->isEnabled());
    setSwallowTouches(model->isSwallowTouches());
    setPropagateTouchEvents(model->isPropagateTouchEvents());
    setTouchEnabled(model->isTouchEnabled());
    _touchEventCallback = model->_touchEventCallback;
    // Assigned directly without relayout; the adaptToRendererSize at the end applies them.
    _ignoreSize = model->_ignoreSize;
    _customSize = model->_customSize;
    setAnchorPoint(model->getAnchorPoint());
    ignoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setPosition(model->getPosition());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation3D(model->getRotation3D());
    setSkewX(model->getSkewX());
    setSkewY(model->getSkewY());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    _flippedX = model->_flippedX;
    _flippedY = model->_flippedY;
    // Subclass properties come after the shared ones, so their loads see the copied size mode, and
    // the flips and size are applied last over the subclass's renderers.
    copySpecialProperties(model);
    onFlipped();
    adaptToRendererSize();
}

}  // namespace cocos2d::ui
