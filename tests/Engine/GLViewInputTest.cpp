/*
 * Feeds synthetic GLFW callbacks into the headless view and records what reaches the engine:
 * keyboard events with their repeat flag, mouse events, one-by-one touches, IME text operations,
 * and custom drop and focus events. The fixture sets a 640x360 design on the view's 1280x720
 * frame. It registers keyboard, mouse and touch listeners at fixed priorities -1, -2 and -3, each
 * appending to its own log. A parametrised table checks the key-code mapping. The other tests
 * trace coordinate conversion, left-button touches, mouse disabling and design resolution
 * policies.
 */
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"

using namespace cocos2d;
using K = EventKeyboard::KeyCode;

namespace {

// Records the text operations the view hands to the attached IME delegate.
class RecordingDelegate : public IMEDelegate {
public:
    std::vector<std::string> ops;

protected:
    // Accepting both attach and detach lets the test attach with attachWithIME() and detach again
    // later.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t len) override { ops.push_back("insert " + std::string(text, len)); }
    void deleteBackward() override { ops.push_back("delete"); }
    void keyPressed(EventKeyboard::KeyCode code) override {
        ops.push_back("key " + std::to_string(static_cast<int>(code)));
    }
};

struct KeyEvent {
    int code;
    bool pressed;
    bool repeat;
    // The defaulted comparison lets whole vectors of events be compared with EXPECT_EQ.
    bool operator==(const KeyEvent&) const = default;
};

class GLViewInputTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        view->setDesignResolutionSize(640, 360, ResolutionPolicy::SHOW_ALL);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](K code, Event* e) {
            // The repeat flag is read from the event's own field, so each entry shows whether a
            // press came from GLFW_REPEAT.
            keyEvents.push_back({static_cast<int>(code), true, static_cast<EventKeyboard*>(e)->_isRepeat});
        };
        keys->onKeyReleased = [this](K code, Event* e) {
            keyEvents.push_back({static_cast<int>(code), false, static_cast<EventKeyboard*>(e)->_isRepeat});
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
        auto* mouse = EventListenerMouse::create();
        auto record = [this](Event* e) {
            auto* m = static_cast<EventMouse*>(e);
            mouseEvents.push_back(m->getMouseEventType());
            lastMouse = Vec2(m->getCursorX(), m->getCursorY());
            lastButton = m->getMouseButton();
            lastScroll = m->getScrollY();
        };
        // One lambda serves all four mouse callbacks; each event overwrites the last position,
        // button and scroll.
        mouse->onMouseDown = mouse->onMouseUp = mouse->onMouseMove = mouse->onMouseScroll = record;
        director->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, -2);
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            touchLog.push_back("began");
            touchAt = t->getLocation();
            return true;
        };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            touchLog.push_back("ended");
            touchAt = t->getLocation();
        };
        touches->onTouchCancelled = [this](Touch*, Event*) { touchLog.push_back("cancelled"); };
        // Every begin is claimed, so the touch's end or cancel reaches this listener.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, -3);
    }

    // Key events are sent with scancode 0 and no modifiers.
    void key(int glfwKey, int action) { view->onGLFWKeyCallback(nullptr, glfwKey, 0, action, 0); }

    std::vector<KeyEvent> keyEvents;
    std::vector<EventMouse::MouseEventType> mouseEvents;
    std::vector<std::string> touchLog;
    Vec2 lastMouse;
    Vec2 touchAt;
    int lastButton = -1;
    float lastScroll = 0.0f;
};

struct KeyCase {
    int glfwKey;
    int code;
};

class KeyTable : public GLViewInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, MapsGlfwKeysToEngineCodes) {
    key(GetParam().glfwKey, GLFW_PRESS);
    key(GetParam().glfwKey, GLFW_RELEASE);
    // Each key yields one press and one release with the same code and no repeat flag.
    EXPECT_EQ(keyEvents, (std::vector<KeyEvent>{{GetParam().code, true, false}, {GetParam().code, false, false}}));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeyTable,
    ::testing::Values(KeyCase{GLFW_KEY_ESCAPE, 6}, KeyCase{GLFW_KEY_BACKSPACE, 7}, KeyCase{GLFW_KEY_TAB, 8},
                      KeyCase{GLFW_KEY_ENTER, 32}, KeyCase{GLFW_KEY_KP_ENTER, 32}, KeyCase{GLFW_KEY_SPACE, 56},
                      KeyCase{GLFW_KEY_0, 73}, KeyCase{GLFW_KEY_9, 82}, KeyCase{GLFW_KEY_KP_1, 74},
                      KeyCase{GLFW_KEY_A, 121}, KeyCase{GLFW_KEY_F, 126}, KeyCase{GLFW_KEY_Z, 146},
                      KeyCase{GLFW_KEY_F1, 44}, KeyCase{GLFW_KEY_F3, 46}, KeyCase{GLFW_KEY_F4, 47},
                      KeyCase{GLFW_KEY_F12, 55}, KeyCase{GLFW_KEY_LEFT, 23}, KeyCase{GLFW_KEY_RIGHT, 24},
                      KeyCase{GLFW_KEY_UP, 25}, KeyCase{GLFW_KEY_DOWN, 26}, KeyCase{GLFW_KEY_MINUS, 70},
                      KeyCase{GLFW_KEY_EQUAL, 86}, KeyCase{GLFW_KEY_LEFT_SUPER, 16}, KeyCase{GLFW_KEY_RIGHT_SUPER, 16},
                      KeyCase{GLFW_KEY_LEFT_SHIFT, 163}, KeyCase{GLFW_KEY_LEFT_CONTROL, 164},
                      KeyCase{GLFW_KEY_LEFT_ALT, 165}, KeyCase{GLFW_KEY_RIGHT_SHIFT, 166},
                      KeyCase{GLFW_KEY_RIGHT_CONTROL, 167}, KeyCase{GLFW_KEY_RIGHT_ALT, 168}, KeyCase{GLFW_KEY_F13, 0},
                      KeyCase{GLFW_KEY_MENU, 0}, KeyCase{GLFW_KEY_UNKNOWN, 0}, KeyCase{9999, 0}),
    [](const auto& info) { return "glfw" + std::to_string(info.param.glfwKey + 1); });

TEST_F(GLViewInputTest, RepeatsArePressesWithTheRepeatFlag) {
    key(GLFW_KEY_A, GLFW_PRESS);
    key(GLFW_KEY_A, GLFW_REPEAT);
    key(GLFW_KEY_A, GLFW_REPEAT);
    key(GLFW_KEY_A, GLFW_RELEASE);
    // GLFW_REPEAT arrives as a press with the repeat flag set; the release carries no flag.
    EXPECT_EQ(keyEvents,
              (std::vector<KeyEvent>{{121, true, false}, {121, true, true}, {121, true, true}, {121, false, false}}));
}

TEST_F(GLViewInputTest, TextKeysReachTheAttachedImeDelegateOnPressAndRepeatOnly) {
    RecordingDelegate text;
    ASSERT_TRUE(text.attachWithIME());
    // Backspace's press and repeat each reach the delegate as a delete, and its release adds
    // nothing; the A key produces no operation, since letters arrive through the character
    // callback.
    for (int k : {GLFW_KEY_BACKSPACE, GLFW_KEY_ENTER, GLFW_KEY_KP_ENTER, GLFW_KEY_TAB, GLFW_KEY_A}) {
        key(k, GLFW_PRESS);
        key(k, GLFW_REPEAT);
        key(k, GLFW_RELEASE);
    }
    // The code point reaches insertText as its UTF-8 bytes.
    view->onGLFWCharCallback(nullptr, 0x3042);
    EXPECT_EQ(text.ops,
              (std::vector<std::string>{"delete", "delete", "key 32", "key 32", "key 8", "insert \xE3\x81\x82"}));
    text.detachWithIME();
    // After detaching, Backspace no longer reaches the delegate, so the count stays 6.
    key(GLFW_KEY_BACKSPACE, GLFW_PRESS);
    EXPECT_EQ(text.ops.size(), 6u);
}

TEST_F(GLViewInputTest, LeftButtonIsATouchAndEveryButtonAMouseEvent) {
    // Frame 1280x720 shows the 640x360 design at scale 2, y up.
    view->onGLFWMouseMoveCallBack(nullptr, 200, 100);
    // (200, 100) in the window halves to (100, 50), and y flips against the 360-high design: 360 -
    // 50 = 310.
    EXPECT_EQ(lastMouse, Vec2(100, 310));
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_EQ(touchAt, Vec2(100, 310));
    view->onGLFWMouseMoveCallBack(nullptr, 400, 700);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // (400, 700) halves to (200, 350), giving y = 360 - 350 = 10.
    EXPECT_EQ(touchAt, Vec2(200, 10));
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    // The right button is reported as 1 and makes no touch.
    EXPECT_EQ(lastButton, 1);
    view->onGLFWMouseScrollCallback(nullptr, 0, 1);
    // A wheel step of +1 arrives as a scroll of -1.
    EXPECT_EQ(lastScroll, -1.0f);
    using T = EventMouse::MouseEventType;
    // Every move, press, release and wheel step is a mouse event, but only the left button's press
    // and release appear as touches.
    EXPECT_EQ(mouseEvents, (std::vector<T>{T::MOUSE_MOVE, T::MOUSE_DOWN, T::MOUSE_MOVE, T::MOUSE_UP, T::MOUSE_DOWN,
                                           T::MOUSE_SCROLL}));
    EXPECT_EQ(touchLog, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GLViewInputTest, DisabledMouseIgnoresButtonsMotionAndWheel) {
    view->onGLFWMouseMoveCallBack(nullptr, 200, 100);
    director->setMouseEnabled(false);
    view->onGLFWMouseMoveCallBack(nullptr, 600, 600);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    view->onGLFWMouseScrollCallback(nullptr, 0, 1);
    // Only the move before disabling was recorded; the later move, press and wheel step produce
    // nothing.
    EXPECT_EQ(mouseEvents.size(), 1u);
    EXPECT_TRUE(touchLog.empty());
    EXPECT_EQ(view->getMousePosition(), Vec2(100, 310)) << "a headless view reports the last tracked point";
    director->setMouseEnabled(true);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_EQ(touchLog, (std::vector<std::string>{"began"}));
}

TEST_F(GLViewInputTest, DisablingTheMouseDuringAPressCancelsTheTouch) {
    view->onGLFWMouseMoveCallBack(nullptr, 200, 100);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    director->setMouseEnabled(false);
    // The release after disabling ends the touch as cancelled, not ended.
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_EQ(touchLog, (std::vector<std::string>{"began", "cancelled"}));
    director->setMouseEnabled(true);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_EQ(touchLog, (std::vector<std::string>{"began", "cancelled", "began", "ended"}))
        << "the next click is a whole new touch";
}

TEST_F(GLViewInputTest, DropCarriesThePathArrayAndFocusItsState) {
    const char* paths[] = {"/music/a.ogg", "/music/b.ogg", "/music/c.ogg"};
    std::string firstDropped;
    std::vector<bool> focus;
    auto* dispatcher = director->getEventDispatcher();
    dispatcher->addCustomEventListener(
        "drop", [&](EventCustom* e) { firstDropped = static_cast<const char**>(e->getUserData())[0]; });
    // Focus events carry non-null user data when focused and null when not, so 0 then 1 records
    // false, true.
    dispatcher->addCustomEventListener("focus", [&](EventCustom* e) { focus.push_back(e->getUserData() != nullptr); });
    view->onGLFWDropCallback(nullptr, 3, paths);
    view->onGLFWWindowFocusCallback(nullptr, 0);
    view->onGLFWWindowFocusCallback(nullptr, 1);
    EXPECT_EQ(firstDropped, "/music/a.ogg");
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

TEST_F(GLViewInputTest, DesignResolutionSetsVisibleAndWindowSizes) {
    EXPECT_EQ(director->getWinSize(), Size(640, 360));
    EXPECT_EQ(director->getVisibleSize(), Size(640, 360));
    view->setFrameSize(1280, 800);  // letter-boxed: bars above and below
    // The 1280x800 frame scales the 640x360 design by min(2, 2.22) = 2 to 1280x720, leaving (800 -
    // 720) / 2 = 40 rows above and below.
    EXPECT_EQ(view->getViewPortRect(), Rect(0, 40, 1280, 720));
    // Window y 40 is the viewport's top edge, so it maps to the design's top at y 360.
    EXPECT_EQ(view->convertToDesign(0, 40), Vec2(0, 360));
    // NO_BORDER scales by the larger factor, 800/360 ≈ 2.22, so the visible height stays 360 while
    // the width shrinks to 1280/2.22 = 576, centred at origin x (640 - 576) / 2 = 32.
    view->setDesignResolutionSize(640, 360, ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 360.0f);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 576.0f);
    EXPECT_FLOAT_EQ(director->getVisibleOrigin().x, 32.0f);
}

}  // namespace
