/*
 * Manages up to four joystick slots on the main thread. Enabling scans for devices and starts a 4
 * ms poll on the scheduler. Each poll scans the free slots again and polls the connected devices,
 * and a device that throws while polling is disconnected.
 */
#include "InputManager.h"

#include "Logger.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace {

constexpr float kPollSeconds = 0.004f;
constexpr unsigned kPollRepeats = 2147483647u;

}  // namespace

InputManager::~InputManager() {
    for (auto& slot : _slots) slot.reset();
    // Devices are released first, then every timer aimed at this object is removed.
    cocos2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void InputManager::setJoystickEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (!enabled) {
        for (int slot = 0; slot < kSlots; ++slot)
            if (_slots[slot]) disconnectJoystick(slot);
        scheduler->unscheduleAllForTarget(this);
        return;
    }
    scanJoysticks();
    // The poll is scheduled once, and only when this scan found at least one joystick; the loop
    // stops after scheduling.
    for (const auto& slot : _slots) {
        if (!slot) continue;
        scheduler->schedule([this](float dt) { pollJoysticks(dt); }, this, kPollSeconds, kPollRepeats, 0.0f, false,
                            "joy");
        break;
    }
}

void InputManager::scanJoysticks() {
    for (int slot = 0; slot < kSlots; ++slot) {
        // Occupied slots are skipped, so a joystick that is already connected is not created
        // again.
        if (_slots[slot] || !JoystickDevice::isPresent(slot)) continue;
        _slots[slot] = std::make_unique<JoystickDevice>(slot);
        Logger::getInstance()->log("Input", "joystick[%d] connected", slot);
    }
}

void InputManager::disconnectJoystick(int slot) {
    _slots[slot].reset();
    Logger::getInstance()->log("Input", "joystick[%d] disconnected", slot);
}

void InputManager::pollJoysticks(float dt) {
    scanJoysticks();
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!_slots[slot]) continue;
        try {
            _slots[slot]->poll();
        } catch (...) {
            disconnectJoystick(slot);
        }
    }
}
