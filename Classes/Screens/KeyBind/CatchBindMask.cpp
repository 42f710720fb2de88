/*
 * Draws the catch binding overlay: a catcher bar with left and right arrows at its ends and a dash
 * mark below it. The element awaiting a key is tinted. A mouse listener feeds the left and right
 * mouse buttons into the same key rules as keyboard keys.
 */
#include "CatchBindMask.h"

#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kRowLine = 0.3f;
const Color3B kLit(239, 102, 102);

}  // namespace

CatchBindMask* CatchBindMask::create() { return makeEmpty<CatchBindMask>(); }

// Only the mouse listener is removed here; the keyboard listener is the base destructor's.
CatchBindMask::~CatchBindMask() {
    if (_mouse) {
        _eventDispatcher->removeEventListener(_mouse);
        _mouse->release();
    }
}

void CatchBindMask::initKey() {
    // The mouse listener is made once and retained so the destructor can remove and release it. It
    // is registered before the base class builds the elements and empties the row.
    if (!_mouse) {
        _mouse = EventListenerMouse::create();
        _mouse->retain();
        _mouse->onMouseDown = [this](Event* event) {
            auto* mouse = static_cast<EventMouse*>(event);
            // A press the key rules consume stops here, so the screen behind never sees it.
            if (mouse && onMouseButton(mouse->getMouseButton())) event->stopPropagation();
        };
        _eventDispatcher->addEventListenerWithFixedPriority(_mouse, kMousePriority);
    }
    KeyBindMask::initKey();
}

bool CatchBindMask::onMouseButton(int button) {
    // Button 0 maps to the left code and button 1 to the right, never as a repeat. Any other
    // button is not consumed.
    if (button == 0) return onKey(kLeftMouseCode, false);
    if (button == 1) return onKey(kRightMouseCode, false);
    return false;
}

// The bar itself is not a place. Places 0, 1 and 2 are the left arrow, the right arrow and the
// dash, pushed in that order below. On a 1000-wide screen the bar is 200 wide, so its ends sit at
// 400 and 600, where the arrows are anchored.
void CatchBindMask::buildKeys() {
    const float line = kRowLine * _height;
    Node* bar = element("catch-bar.png", _width / 5);
    bar->setScale(scaleToWidth(bar, _width / 5));
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setPosition(0.5f * _width, line);
    addChild(bar);
    // b is the bar's drawn height. The arrows are half as tall again, and the dash sits one arrow
    // height below the bar's line.
    const float b = bar->getContentSize().height * bar->getScaleY();
    const float a = 1.5f * b;

    Node* left = element("g-arrow-right-down.png", a);
    left->setScale(scaleToHeight(left, a));
    left->setScaleX(-left->getScaleX());
    left->setAnchorPoint(Vec2(1, 0.5f));
    left->setPosition(0.5f * _width - _width / 10, line);
    Node* right = element("g-arrow-right-down.png", a);
    right->setScale(scaleToHeight(right, a));
    right->setAnchorPoint(Vec2(0, 0.5f));
    right->setPosition(0.5f * _width + _width / 10, line);
    Node* dash = element("guide-dash.png", b);
    dash->setScale(scaleToHeight(dash, b));
    dash->setAnchorPoint(Vec2(0.5f, 0.5f));
    dash->setPosition(0.5f * _width, line - a);
    for (Node* node : {left, right, dash}) {
        addChild(node);
        _keySprites.push_back(node);
    }
}

void CatchBindMask::setHighlight(int place, bool on) {
    if (place < 0 || place >= kPlaces) return;
    _lit[place] = on;
    // Highlighting tints the element instead of swapping its frame.
    _keySprites[place]->setColor(on ? kLit : Color3B::WHITE);
}
