/*
 * Carries one mouse event: its kind is fixed at construction, while the cursor position, button
 * and scroll amounts are set by whoever raises the event and read back by listeners through plain
 * getters.
 */
#pragma once
#include "events/CCEvent.h"
#include "math/Vec2.h"

namespace cocos2d {

// A mouse button, motion or wheel event. The cursor position is in design
// units with y growing upwards.
class EventMouse : public Event {
public:
    enum class MouseEventType {
        MOUSE_NONE,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        MOUSE_SCROLL,
    };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }
    void setCursorPosition(float x, float y) {
        _x = x;
        _y = y;
    }
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }
    // Packs the same two fields the single-axis getters return, so it always agrees with
    // getCursorX and getCursorY.
    Vec2 getLocation() const { return {_x, _y}; }
    // 0 left, 1 right, 2 middle.
    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }
    void setScrollData(float scrollX, float scrollY) {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

private:
    MouseEventType _mouseEventType;
    // Stays -1 until setMouseButton is called, which is outside the 0 to 2 range the setter
    // documents.
    int _mouseButton = -1;
    float _x = 0.0f;
    float _y = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
};

}  // namespace cocos2d
