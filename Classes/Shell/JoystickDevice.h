#pragma once
#include <vector>

// Why a poll of a joystick failed (thrown by JoystickDevice::poll).
enum class JoystickStatus { kGone = 1, kNoButtons = 2 };

// Where joystick states come from: GLFW for a real device; tests put states
// of their own in its place.
class JoystickSource {
public:
    virtual ~JoystickSource() = default;
    virtual bool isPresent(int joystick) = 0;
    // False when there are no button data.
    virtual bool read(int joystick, std::vector<unsigned char>& buttons, std::vector<float>& axes) = 0;

    // The source every device reads (GLFW unless replaced); null restores GLFW.
    static JoystickSource* get();
    static void set(JoystickSource* source);
};

// One connected joystick: its buttons, then the positive direction of every
// axis, then the negative direction of every axis, as key codes from 300 up,
// reported as the engine's keyboard events when they change.
class JoystickDevice {
public:
    static constexpr int kFirstKeyCode = 300;

    explicit JoystickDevice(int joystick);

    static bool isPresent(int joystick);
    // Dispatches a press or release for every key whose state changed; throws
    // JoystickStatus when the joystick is gone or gives no button data.
    void poll();

    int keyCount() const { return static_cast<int>(_codes.size()); }
    int keyCode(int key) const { return _codes[key]; }

private:
    void send(int key, bool pressed);

    int _joystick;
    int _buttons = 0;
    int _axes = 0;
    std::vector<int> _codes;
    // 1 released, 0 pressed.
    std::vector<int> _states;
};
