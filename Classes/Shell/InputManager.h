#pragma once
#include <memory>

#include "JoystickDevice.h"

// Polls up to four joysticks and turns their buttons and axis directions into
// key presses (codes from 300 up) that every screen handles like keys.
// Main thread only.
class InputManager {
public:
    static constexpr int kSlots = 4;

    InputManager() = default;
    ~InputManager();

    // On: scans, and polls every 4 ms when a joystick is connected. Off:
    // disconnects every joystick and stops polling. Setting the same value
    // again does nothing.
    void setJoystickEnabled(bool enabled);
    bool isJoystickEnabled() const { return _enabled; }
    // Connects every present joystick of a free slot.
    void scanJoysticks();
    void disconnectJoystick(int slot);
    // One polling step: scan, then poll each connected joystick; one that
    // fails is disconnected.
    void pollJoysticks(float dt);

    bool isConnected(int slot) const { return _slots[slot] != nullptr; }

private:
    bool _enabled = false;
    std::unique_ptr<JoystickDevice> _slots[kSlots];
};
