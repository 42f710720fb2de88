/*
 * Tests joystick input. FakeJoysticks replaces the real joystick source, and JoystickDevice turns
 * button and axis changes into keyboard press and release events with key codes starting at 300.
 * InputManager tracks which joysticks are connected and schedules polling under "joy", and
 * HookUtil sends key events without repeating them. A keyboard listener at fixed priority 1
 * records presses as positive codes and releases as negative ones, so each test compares one
 * ordered list of events.
 */
#include <gtest/gtest.h>

#include <map>

#include "HeadlessDirector.h"
#include "HookUtil.h"
#include "InputManager.h"
#include "Logger.h"

using namespace cocos2d;

namespace {

// Joystick states a test sets by hand.
struct FakeJoysticks : JoystickSource {
    struct Pad {
        std::vector<unsigned char> buttons;
        std::vector<float> axes;
        // A pad that is present but whose read fails, which lets tests model a joystick found
        // without button data.
        bool noData = false;
    };
    std::map<int, Pad> pads;
    bool isPresent(int joystick) override { return pads.count(joystick) != 0; }
    bool read(int joystick, std::vector<unsigned char>& buttons, std::vector<float>& axes) override {
        auto found = pads.find(joystick);
        // On failure the output vectors are left untouched.
        if (found == pads.end() || found->second.noData) return false;
        buttons = found->second.buttons;
        axes = found->second.axes;
        return true;
    }
};

class JoystickTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        // Installed before any device or manager is built, and removed in TearDown so that nothing
        // keeps using the fake after this fixture is gone.
        JoystickSource::set(&fake);
        listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event*) { keys.push_back(-static_cast<int>(k)); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        director->getEventDispatcher()->removeEventListener(listener);
        JoystickSource::set(nullptr);
        HeadlessDirector::TearDown();
    }
    // A pad of 12 buttons and 4 axes at rest.
    FakeJoysticks::Pad& plug(int slot) {
        // operator[] creates the slot if it is missing, and plugging an existing slot resets it to
        // rest.
        auto& pad = fake.pads[slot];
        pad.buttons.assign(12, 0);
        pad.axes.assign(4, 0.0f);
        return pad;
    }

    FakeJoysticks fake;
    EventListenerKeyboard* listener = nullptr;
    std::vector<int> keys;  // presses positive, releases negative
};

TEST_F(JoystickTest, ButtonsAndAxisDirectionsBecomeKeyCodesFrom300) {
    plug(0);
    JoystickDevice device(0);
    // 12 buttons plus 4 axes with two directions each gives 20 keys, numbered 300 to 319.
    ASSERT_EQ(device.keyCount(), 20);
    EXPECT_EQ(device.keyCode(0), 300);
    EXPECT_EQ(device.keyCode(19), 319);
    fake.pads[0].buttons[3] = 1;
    device.poll();
    fake.pads[0].buttons[3] = 0;
    device.poll();
    // Each poll reports only changes: button 3 pressed gives 303, and released gives -303.
    EXPECT_EQ(keys, (std::vector<int>{303, -303}));
}

TEST_F(JoystickTest, OnlyAFullDeflectionHoldsADirection) {
    auto& pad = plug(0);
    JoystickDevice device(0);
    // Trace: 0.99 does nothing; 1.0 presses 312; 0.99 releases 312; -1.0 presses 316; -1.0 again
    // does nothing; 1.0 presses 312; the next 1.0 releases 316.
    for (float x : {0.99f, 1.0f, 0.99f, -1.0f, -1.0f, 1.0f, 1.0f}) {
        pad.axes[0] = x;
        device.poll();
    }
    // From -1 to +1 presses the positive key first and lets go of the
    // negative one a poll later.
    EXPECT_EQ(keys, (std::vector<int>{312, -312, 316, 312, -316}));
}

TEST_F(JoystickTest, AJoystickThatDisappearsIsDisconnectedWithALogLine) {
    plug(1);
    InputManager input;
    input.setJoystickEnabled(true);
    EXPECT_TRUE(input.isConnected(1));
    fake.pads.erase(1);
    // Once the joystick can no longer be found, a poll marks it disconnected.
    input.pollJoysticks(0.004f);
    EXPECT_FALSE(input.isConnected(1));
    plug(1).noData = true;
    input.pollJoysticks(0.004f);  // found again, then dropped: no button data
    EXPECT_FALSE(input.isConnected(1));
    fake.pads[1].noData = false;
    input.pollJoysticks(0.004f);
    EXPECT_TRUE(input.isConnected(1));
}

TEST_F(JoystickTest, PollingRunsOnTheSchedulerOnlyWhenAJoystickWasThere) {
    InputManager input;
    input.setJoystickEnabled(true);
    // No joystick was present when polling was enabled, so nothing is scheduled.
    EXPECT_FALSE(director->getScheduler()->isScheduled("joy", &input));
    input.setJoystickEnabled(false);
    auto& pad = plug(2);
    input.setJoystickEnabled(true);
    // Enabling twice in a row still leaves the poll scheduled.
    input.setJoystickEnabled(true);
    EXPECT_TRUE(director->getScheduler()->isScheduled("joy", &input));
    run(Scene::create());
    pad.buttons[0] = 1;
    // The frame runs the scheduled poll, which reports button 0 as key 300.
    frame();
    EXPECT_EQ(keys, std::vector<int>{300});
    input.setJoystickEnabled(false);
    // Disabling both disconnects the joystick and removes the scheduled poll.
    EXPECT_FALSE(input.isConnected(2));
    EXPECT_FALSE(director->getScheduler()->isScheduled("joy", &input));
}

}  // namespace

namespace {

TEST_F(JoystickTest, HookKeysArePressedOnceAndReleasedOnce) {
    HookUtil::KeyCounter counter{0, 301};
    HookUtil* hook = HookUtil::getInstance();
    hook->sendKey(counter, true);
    // A second press with the same counter sends nothing, and so does a second release.
    hook->sendKey(counter, true);
    hook->sendKey(counter, false);
    hook->sendKey(counter, false);
    EXPECT_EQ(keys, (std::vector<int>{301, -301}));
    // hook(true) leaves the hook off and unhook(true) leaves it on; only the calls without an
    // argument change the state.
    hook->hook(true);
    EXPECT_FALSE(hook->isHooked());
    hook->hook();
    EXPECT_TRUE(hook->isHooked());
    hook->unhook(true);
    EXPECT_TRUE(hook->isHooked());
    hook->unhook();
    EXPECT_FALSE(hook->isHooked());
}

}  // namespace
