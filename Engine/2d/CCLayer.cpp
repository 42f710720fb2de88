/*
 * Gives a window-sized node keyboard input and one-by-one touch input by creating listeners on
 * demand that forward each event to the layer's virtual handlers. While input is enabled, each
 * listener is retained and registered with scene-graph priority on this node. It is removed and
 * released when disabled, including at destruction, and its presence is what the is-enabled
 * getters report.
 */
#include "2d/CCLayer.h"

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"

namespace cocos2d {

Layer* Layer::create() { return createAndInit<Layer>(); }

bool Layer::init() {
    // With the anchor ignored for position, the layer's position still places its bottom-left
    // corner, while rotation and scale pivot about its middle.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    setKeyboardEnabled(false);
    setTouchEnabled(false);
}

void Layer::setKeyboardEnabled(bool enabled) {
    // Returns early when already in the requested state, so a second enable does not create a
    // second listener, and disabling twice does nothing.
    if (enabled == isKeyboardEnabled()) return;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_keyboardListener);
        CC_SAFE_RELEASE_NULL(_keyboardListener);
        return;
    }
    _keyboardListener = EventListenerKeyboard::create();
    _keyboardListener->retain();
    _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode code, Event* event) { onKeyPressed(code, event); };
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
        onKeyReleased(code, event);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_touchListener);
        CC_SAFE_RELEASE_NULL(_touchListener);
        return;
    }
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    // The stored swallow setting is applied at creation, so calling setSwallowsTouches before
    // enabling still takes effect.
    _touchListener->setSwallowTouches(_swallowsTouches);
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(Touch::DispatchMode mode) {
    if (mode != Touch::DispatchMode::ONE_BY_ONE) log("Layer: touches are delivered one by one only");
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    _swallowsTouches = swallowsTouches;
    if (_touchListener) _touchListener->setSwallowTouches(swallowsTouches);
}

}  // namespace cocos2d
