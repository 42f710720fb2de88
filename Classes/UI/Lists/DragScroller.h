#pragma once
#include "Fling.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "events/CCTouch.h"
#include "ui/UIWidget.h"

// The touch handling the two lists share: a drag scrolls by its vertical
// steps, an ending touch may click and starts a fling when the last step was
// fast; touches that began on child widgets are followed too; the mouse
// wheel reaches onMouseScroll. The list supplies the scroll (scrollBy), the
// click (clickAt) and what the wheel does.
template<class Base> class DragScroller : public Base {
public:
    using TouchEventType = cocos2d::ui::Widget::TouchEventType;

    ~DragScroller() override {
        if (!_mouseListener) return;
        if (this->_eventDispatcher) this->_eventDispatcher->removeEventListener(_mouseListener);
        _mouseListener->release();
    }

    // Touch on, no adaptation to content, the wheel listened to, the fling stepped every frame.
    bool initScroller() {
        this->ignoreContentAdaptWithSize(false);
        this->setTouchEnabled(true);
        _mouseListener = cocos2d::EventListenerMouse::create();
        _mouseListener->onMouseScroll = [this](cocos2d::Event* e) { onMouseScroll(e); };
        _mouseListener->retain();
        if (this->_eventDispatcher)
            this->_eventDispatcher->addEventListenerWithSceneGraphPriority(_mouseListener, this);
        this->scheduleUpdate();
        return true;
    }
    virtual void onMouseScroll(cocos2d::Event* event) = 0;

    // A new list initialised by its init, autoreleased; null on failure.
    template<class T> static T* make() {
        auto* list = new T();
        if (!list->init()) {
            delete list;
            return nullptr;
        }
        list->autorelease();
        return list;
    }

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override {
        if (_locked || !Base::onTouchBegan(touch, event)) return false;
        begin(touch->getLocation());
        return true;
    }
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override {
        Base::onTouchMoved(touch, event);
        move(touch->getLocation());
    }
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override {
        Base::onTouchEnded(touch, event);
        finish(touch->getLocation());
    }
    void interceptTouchEvent(TouchEventType event, cocos2d::ui::Widget* sender, cocos2d::Touch* touch) override {
        Base::interceptTouchEvent(event, sender, touch);
        switch (event) {
            case TouchEventType::BEGAN:
                if (!_locked) begin(touch->getLocation());
                break;
            case TouchEventType::MOVED: move(touch->getLocation()); break;
            case TouchEventType::ENDED: finish(touch->getLocation()); break;
            case TouchEventType::CANCELED: break;
        }
    }
    void update(float seconds) override {
        double v = _fling.step(seconds);
        if (v != 0.0) scrollBy(static_cast<float>(v));
    }

    bool _locked = false;

protected:
    virtual void scrollBy(float delta) = 0;
    // A touch ended within the click distance of its start.
    virtual void clickAt(const cocos2d::Vec2& point) = 0;
    virtual bool isClick(const cocos2d::Vec2& point) const = 0;

    void finish(const cocos2d::Vec2& point) {
        if (isClick(point)) clickAt(point);
        _fling.startFrom(_moveDelta);
    }

    cocos2d::Vec2 _startPoint;

private:
    void begin(const cocos2d::Vec2& point) {
        _lastPoint = _startPoint = point;
        _moveDelta = 0.0f;
    }
    void move(const cocos2d::Vec2& point) {
        _moveDelta = point.y - _lastPoint.y;
        _lastPoint = point;
        scrollBy(_moveDelta);
    }

    cocos2d::Vec2 _lastPoint;
    float _moveDelta = 0.0f;
    Fling _fling;
    cocos2d::EventListenerMouse* _mouseListener = nullptr;
};
