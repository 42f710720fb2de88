/*
 * Turns a joystick's buttons and axes into engine keyboard events. JoystickSource is a replaceable
 * global reader, GLFW by default. JoystickDevice reads once at construction to size its key table.
 * Each poll reads again, compares with the stored states and dispatches one key event through the
 * director's dispatcher for each change. Key i maps to code 300 + i: with 4 buttons and 2 axes,
 * the buttons are 300 to 303, the positive directions 304 and 305, and the negative directions 306
 * and 307.
 */
#include "JoystickDevice.h"

#include <GLFW/glfw3.h>

#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventKeyboard.h"

namespace {

class GlfwJoysticks : public JoystickSource {
public:
    bool isPresent(int joystick) override { return glfwJoystickPresent(joystick) == GLFW_TRUE; }
    bool read(int joystick, std::vector<unsigned char>& buttons, std::vector<float>& axes) override {
        int buttonCount = 0, axisCount = 0;
        const unsigned char* b = glfwGetJoystickButtons(joystick, &buttonCount);
        // No button array means no data; the vectors are then left as they were.
        if (!b) return false;
        const float* a = glfwGetJoystickAxes(joystick, &axisCount);
        buttons.assign(b, b + buttonCount);
        // A null axis array gives an empty axes vector, not a failure.
        axes.assign(a, a + (a ? axisCount : 0));
        return true;
    }
};

// The GLFW reader lives for the whole program, so set(nullptr) can always fall back to it.
GlfwJoysticks g_glfw;
JoystickSource* g_source = &g_glfw;

constexpr int kReleased = 1;
constexpr int kPressed = 0;

}  // namespace

JoystickSource* JoystickSource::get() { return g_source; }

void JoystickSource::set(JoystickSource* source) { g_source = source ? source : &g_glfw; }

JoystickDevice::JoystickDevice(int joystick) : _joystick(joystick) {
    std::vector<unsigned char> buttons;
    std::vector<float> axes;
    JoystickSource::get()->read(joystick, buttons, axes);
    _buttons = static_cast<int>(buttons.size());
    _axes = static_cast<int>(axes.size());
    // Two keys per axis, one per direction; the counts are fixed here, and buttons or axes
    // reported beyond them later are ignored by poll.
    const int count = _buttons + 2 * _axes;
    for (int i = 0; i < count; ++i) _codes.push_back(kFirstKeyCode + i);
    _states.assign(count, kReleased);
}

bool JoystickDevice::isPresent(int joystick) { return JoystickSource::get()->isPresent(joystick); }

void JoystickDevice::send(int key, bool pressed) {
    _states[key] = pressed ? kPressed : kReleased;
    cocos2d::EventKeyboard event(static_cast<cocos2d::EventKeyboard::KeyCode>(_codes[key]), pressed);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void JoystickDevice::poll() {
    // Presence is checked before reading, so a gone joystick throws before any state changes.
    if (!isPresent(_joystick)) throw JoystickStatus::kGone;
    std::vector<unsigned char> buttons;
    std::vector<float> axes;
    if (!JoystickSource::get()->read(_joystick, buttons, axes)) throw JoystickStatus::kNoButtons;
    // The counts are the device's from its creation.
    for (int b = 0; b < _buttons && b < static_cast<int>(buttons.size()); ++b) {
        const bool down = buttons[b] == GLFW_PRESS;
        // A press fires only on a change from released to down, and a release only on the reverse,
        // so a held button sends one event.
        if (down && _states[b] == kReleased)
            send(b, true);
        else if (!down && _states[b] == kPressed)
            send(b, false);
    }
    for (int a = 0; a < _axes && a < static_cast<int>(axes.size()); ++a) {
        // Exactly 1 presses the positive key and exactly -1 the negative key; leaving 1 releases
        // the positive key, and any value other than -1 releases a held negative key. Going from 1
        // to 0.5 thus sends one release of the positive key.
        const float x = axes[a];
        // Keys of axis a: the positive one follows the buttons, and the negative one follows all
        // positive keys.
        const int positive = _buttons + a, negative = _buttons + _axes + a;
        // Only a full deflection holds a direction; at most one event per axis.
        if (x == 1.0f && _states[positive] == kReleased)
            send(positive, true);
        else if (x == -1.0f && _states[negative] == kReleased)
            send(negative, true);
        else if (x != 1.0f && _states[positive] == kPressed)
            send(positive, false);
        else if (x == -1.0f)
            continue;
        else if (_states[negative] == kPressed)
            send(negative, false);
    }
}
