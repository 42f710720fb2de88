#pragma once
#include <functional>

#include "2d/ProtectedNode.h"

namespace cocos2d {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

// The base of the interface widgets: a node that takes touches (the left
// mouse button on the desktop) when touch is enabled, reports them to its
// touch-event callback as BEGAN, MOVED, ENDED or CANCELED, and lets its
// ancestors watch the touches of their descendants (interceptTouchEvent),
// so that a list scrolls when a row is dragged. A touch counts when it
// begins on the widget (hitTest) inside every clipping ancestor; ENDED means
// it was released on the widget, CANCELED elsewhere.
//
// The content size is either set by the owner or, when the widget adapts to
// its content (ignoreContentAdaptWithSize(true)), the size of what it shows.
class Widget : public ProtectedNode {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;

    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    // ---- touches ----
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Swallowing (the default) keeps a claimed touch from the widgets below.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether touches of this widget are shown to its ancestors (default on).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    // Disabled widgets take no touches.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Whether the world point lies on the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Called on each ancestor widget for the touches of a descendant (the sender).
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // Pressed look: set while a touch holds the widget and lies on it.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // ---- identity ----
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The nearest ancestor that is a widget.
    Widget* getWidgetParent() const;

    // ---- size ----
    void setContentSize(const Size& size) override;
    // When ignore is set the content size follows what the widget shows.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // The last size the owner set.
    const Size& getCustomSize() const { return _customSize; }
    // The size of what the widget shows (its content size for a plain widget).
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }

    // ---- flips ----
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    // ---- copies ----
    // A new widget with this one's properties and copies of its widget children.
    Widget* clone();

protected:
    // A new, empty widget of the same class (each widget class returns its own).
    virtual Widget* createCloneInstance();
    // Copies what the class adds to the widget (each class calls its base's).
    virtual void copySpecialProperties(Widget* model) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    // Node and widget properties shared by every widget, then the special ones.
    void copyProperties(Widget* model);
    // The content size changed (renderers follow it).
    virtual void onSizeChanged() {}
    // What the widget shows changed size: an adapting widget takes it as its content size.
    void adaptToRendererSize();
    // The flips changed (renderers follow them).
    virtual void onFlipped() {}
    // Hands the event to the nearest ancestor widget.
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // Whether every clipping ancestor holds the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    void fireTouchEvent(TouchEventType event);

    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _highlighted = false;
    bool _hit = false;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    int _actionTag = 0;
    bool _ignoreSize = false;
    Size _customSize;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace ui
}  // namespace cocos2d
