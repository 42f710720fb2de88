/*
 * Opens a real GLFW window on a private X server, sends it synthetic key, pointer and wheel events
 * through the xdotool command, and checks the engine events that the keyboard and mouse listeners
 * record in log. SetUp starts the server, points DISPLAY at it, creates the view, registers the
 * listeners, moves and focuses the window, and finally clears log so each test sees only its own
 * input. Window events are dispatched only while pollEvents runs inside pump or findWindow, so
 * every xdotool call is followed by a pump before log is checked. The last tests query window
 * size, position and cursor state directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PrivateDisplay.h"
#include "cocos2d.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

using namespace cocos2d;

namespace {

// Drives a real GLFW window with xdotool (X test extension events) and
// watches the engine events the view produces. Pointer and keyboard focus
// belong to the whole X server, and windows of other tests could cover this
// one: the window opens on an X server of the test's own.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Both checks run before any server is started; without DISPLAY or xdotool the test is
        // skipped.
        if (!std::getenv("DISPLAY") || std::system("command -v xdotool > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "no display or no xdotool";
        display = std::make_unique<PrivateDisplay>();
        if (display->name().empty()) GTEST_SKIP() << "no X server of its own";
        // Overwriting DISPLAY makes both the GLFW window and every xdotool child process use the
        // private server.
        setenv("DISPLAY", display->name().c_str(), 1);
        // The process id makes the title unique, so the anchored search in findWindow matches only
        // this window.
        title = "vireta-input-" + std::to_string(getpid());
        view = GLView::createWithRect(title, Rect(0, 0, 320, 240));
        if (!view) GTEST_SKIP() << "no OpenGL 3.3 window";
        director = Director::getInstance();
        director->setOpenGLView(view);
        // The 320 by 240 design size equals the window size, so design units match pixels except
        // that y is flipped: window row 60 becomes design y 180.
        view->setDesignResolutionSize(320, 240, ResolutionPolicy::SHOW_ALL);

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event* e) {
            // _isRepeat separates auto-repeat presses from the first press, which
            // HeldKeyRepeatsWithTheRepeatFlag relies on.
            bool repeat = static_cast<EventKeyboard*>(e)->_isRepeat;
            log.push_back((repeat ? "repeat " : "press ") + std::to_string(static_cast<int>(code)));
        };
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
            log.push_back("release " + std::to_string(static_cast<int>(code)));
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
        auto* mouse = EventListenerMouse::create();
        mouse->onMouseDown = [this](Event* e) {
            auto* m = static_cast<EventMouse*>(e);
            log.push_back("down " + std::to_string(m->getMouseButton()));
            downAt = m->getLocation();
        };
        mouse->onMouseUp = [this](Event* e) {
            log.push_back("up " + std::to_string(static_cast<EventMouse*>(e)->getMouseButton()));
        };
        mouse->onMouseScroll = [this](Event* e) {
            // A negative scroll value is logged as up; wheel button 4 is expected to produce it.
            log.push_back(std::string("scroll ") + (static_cast<EventMouse*>(e)->getScrollY() < 0 ? "up" : "down"));
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, -2);

        // Away from the top-left corner, where windows of other test processes open.
        glfwSetWindowPos(view->getWindow(), 600, 300);
        windowId = findWindow();
        ASSERT_FALSE(windowId.empty()) << "xdotool cannot find the window";
        // The move is asynchronous; pointer positions given relative to the
        // window are only right once the server has placed it.
        pump([this] {
            int x = -1, y = -1;
            glfwGetWindowPos(view->getWindow(), &x, &y);
            return x == 600 && y == 300;
        });
        xdotool("windowfocus --sync " + windowId);
        // Waits a fixed 0.2 s so focus and placement events arrive before log is cleared.
        pump([] { return false; }, 0.2);
        log.clear();
    }

    void TearDown() override {
        if (director) {
            // end only requests shutdown; the extra mainLoop pass carries it out before the
            // autorelease pool is emptied.
            director->end();
            director->mainLoop();
            PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }

    std::string findWindow() {
        // Up to 50 tries 20 ms apart, about one second plus the cost of each search, polling
        // events meanwhile so the window can appear.
        for (int attempt = 0; attempt < 50; ++attempt) {
            view->pollEvents();
            FILE* p = popen(("xdotool search --name '^" + title + "$' 2>/dev/null").c_str(), "r");
            char line[64] = {0};
            bool got = p && fgets(line, sizeof line, p);
            if (p) pclose(p);
            // Only the first matching id is kept, cut at its newline.
            if (got) return std::string(line, strcspn(line, "\n"));
            usleep(20000);
        }
        return {};
    }

    // A failed ASSERT_EQ ends only this helper; the calling test carries on and fails later on its
    // own checks.
    void xdotool(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

    // Polls window events until done() or the time is up.
    void pump(const std::function<bool()>& done, double seconds = 2.0) {
        // On timeout pump returns without failing; callers check the result afterwards.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            view->pollEvents();
            if (done()) return;
            usleep(5000);
        }
    }

    bool logged(const std::string& entry) const {
        for (const auto& e : log)
            if (e == entry) return true;
        return false;
    }

    std::unique_ptr<PrivateDisplay> display;
    std::string title;
    std::string windowId;
    GLView* view = nullptr;
    Director* director = nullptr;
    std::vector<std::string> log;
    Vec2 downAt;
};

TEST_F(WindowInput, KeyPressReleaseAndModifiersGiveEngineCodes) {
    struct Case {
        const char* keysym;
        int code;
    };
    // Each pair gives an X keysym and the engine code that its press and release must carry.
    for (Case c : {Case{"a", 121}, Case{"Escape", 6}, Case{"Return", 32}, Case{"F3", 46}, Case{"Shift_L", 163},
                   Case{"Control_L", 164}, Case{"Alt_L", 165}, Case{"Shift_R", 166}, Case{"Control_R", 167}}) {
        // log is cleared for each key, so a press from an earlier case cannot satisfy this one.
        log.clear();
        xdotool("windowfocus --sync " + windowId);
        xdotool(std::string("key --window ") + windowId + " " + c.keysym);
        std::string release = "release " + std::to_string(c.code);
        pump([&] { return logged(release); });
        // xdotool may hold a helper modifier around keys outside the server's keymap,
        // so only the key's own press and release are required.
        EXPECT_TRUE(logged("press " + std::to_string(c.code))) << c.keysym;
        EXPECT_TRUE(logged(release)) << c.keysym;
        // Whatever key was sent, none of the codes 12, 13 or 14 may be pressed.
        for (const char* generic : {"press 12", "press 13", "press 14"}) EXPECT_FALSE(logged(generic)) << c.keysym;
    }
}

TEST_F(WindowInput, HeldKeyRepeatsWithTheRepeatFlag) {
    // Server-side auto-repeat must be on, or holding the key yields only one press.
    std::system("xset r on > /dev/null 2>&1");
    // A window of another test process opening meanwhile takes the focus and
    // ends the hold early; such an attempt is made again.
    for (int attempt = 0; attempt < 3 && !logged("repeat 122"); ++attempt) {
        log.clear();
        xdotool("windowfocus --sync " + windowId);
        xdotool("keydown --window " + windowId + " b");
        // Holds b for up to 2 s or until the first repeat arrives, then lets go.
        pump([&] { return logged("repeat 122"); }, 2.0);
        xdotool("keyup --window " + windowId + " b");
        pump([&] { return logged("release 122"); });
    }
    ASSERT_FALSE(log.empty());
    // The first entry must be the real press and the last the release, with repeats only in
    // between.
    EXPECT_EQ(log.front(), "press 122");
    EXPECT_TRUE(logged("repeat 122")) << "no auto-repeat arrived";
    EXPECT_EQ(log.back(), "release 122");
}

TEST_F(WindowInput, ClicksAndWheelReachTheMouseListeners) {
    xdotool("mousemove --window " + windowId + " 80 60");
    xdotool("click --window " + windowId + " 1");
    // xdotool button 1 is expected as engine button 0 and button 3 as button 1; each pump waits
    // for the release.
    pump([&] { return logged("up 0"); });
    EXPECT_NEAR(downAt.x, 80, 1.0);
    EXPECT_NEAR(downAt.y, 180, 1.0) << "y grows upwards in design units";
    xdotool("click --window " + windowId + " 3");
    pump([&] { return logged("up 1"); });
    xdotool("click --window " + windowId + " 4");
    pump([&] { return logged("scroll up"); });
    xdotool("click --window " + windowId + " 5");
    pump([&] { return logged("scroll down"); });
    // Comparing the whole log proves each click gave exactly one down and one up, and each wheel
    // step exactly one scroll.
    EXPECT_EQ(log, (std::vector<std::string>{"down 0", "up 0", "down 1", "up 1", "scroll up", "scroll down"}));
}

TEST_F(WindowInput, WindowFitsAndCentresOnTheMonitor) {
    // The X server's screen is 1280x720.
    EXPECT_EQ(view->getMonitorSize(), Size(1280, 720));
    // clampToScreen caps each dimension at the monitor size, so 1280 by 800 becomes 1280 by 720.
    EXPECT_EQ(director->clampToScreen(Size(1280, 800)), Size(1280, 720));
    view->setFrameSize(1600, 900);
    director->fitWindowToScreen(view);
    EXPECT_EQ(view->getFrameSize(), Size(1280, 720));
    view->setFrameSize(640, 360);
    // A 640 by 360 frame centred on 1280 by 720 lands at ((1280 - 640) / 2, (720 - 360) / 2) =
    // (320, 180); the move is asynchronous, so the position is polled.
    director->centerWindow(view);
    int x = -1, y = -1;
    pump([&] {
        glfwGetWindowPos(view->getWindow(), &x, &y);
        return x == 320 && y == 180;
    });
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 180);
    director->setCursorVisible(false);
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    director->setCursorVisible(true);
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

TEST_F(WindowInput, MousePositionIsReadLiveEvenWithTheMouseDisabled) {
    // Mouse events are switched off, but the position query below still reads the pointer live.
    director->setMouseEnabled(false);
    xdotool("mousemove --window " + windowId + " 40 30");
    Vec2 p;
    pump([&] {
        p = view->getMousePosition();
        // Window point (40, 30) becomes (40, 240 - 30) = (40, 210) in design units.
        return p == Vec2(40, 210);
    });
    EXPECT_EQ(p, Vec2(40, 210));
    xdotool("click --window " + windowId + " 1");
    pump([] { return false; }, 0.3);
    // The click is given 0.3 s to arrive, and nothing may be logged.
    EXPECT_TRUE(log.empty()) << "a disabled mouse produces no events";
}

}  // namespace
