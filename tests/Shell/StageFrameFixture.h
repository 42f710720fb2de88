/*
 * Fixture for tests of the frame every stage shows, built on ShellTest. SetUp sets the
 * "NormalFont_H" layout value before the main stage is created, then fixes the design resolution
 * at 1280×720 and clears the probe log so each test sees only its own calls. The helpers collect
 * the current stage's children by type, step time, post messages and feed mouse and key events
 * through the view's GLFW callbacks. TearDown drains and deletes queued messages, unpauses the
 * message centre and turns the frame-rate setting off, because those singletons outlive the test.
 */
#pragma once
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <mutex>
#include <string>
#include <vector>

#include "Dialogs/NotifyBar.h"
#include "GlobalConfigBase.h"
#include "Layout/LayoutMetrics.h"
#include "MessageCenter.h"
#include "ShellFixture.h"
#include "Text/SharpText.h"

// The frame every stage shows: message pop-ups, cursor, confirm dialog,
// frame-rate counter and the shared text box, on the probe stages of a running
// main stage ("NormalFont_H" 20, no layout files).
class StageFrameTest : public ShellTest {
protected:
    void SetUp() override {
        LayoutMetrics::getInstance()->setValue("NormalFont_H", 20);
        ShellTest::SetUp();
        view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
        ProbeStage::calls.clear();
    }

    void TearDown() override {
        while (VtMsgPack* left = MessageCenter::getInstance()->pop()) delete left;
        MessageCenter::getInstance()->paused = false;
        setShowFps(false);
        ShellTest::TearDown();
        LayoutMetrics::destroyInstance();
    }

    static void setShowFps(bool show) {
        // The global config is shared, so showFps is written under configMutex.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->showFps = show;
    }

    template<class T> std::vector<T*> overlays() const {
        std::vector<T*> found;
        for (cocos2d::Node* child : current()->getChildren())
            if (auto* node = dynamic_cast<T*>(child)) found.push_back(node);
        return found;
    }

    static std::string barText(NotifyBar* bar) { return bar->getLabel()->getString(); }

    void frames(float seconds, float step = 0.05f) {
        // Runs frames of `step` until the accumulated time reaches `seconds`; for example, 1.0 s
        // at 0.05 s is about twenty frames.
        for (float t = 0; t < seconds; t += step) frame(step);
    }

    void post(uint32_t type, const std::string& text) {
        auto* message = new VtMsgPack();
        message->type = type;
        message->text = text;
        // One second is the time the message stays shown.
        message->seconds = 1.0f;
        current()->postMessage(message);
    }

    // GLFW counts y from the top, so a bottom-up test coordinate is flipped: y 200 becomes 520.
    void moveMouse(float x, float y) { view->onGLFWMouseMoveCallBack(nullptr, x, 720 - y); }
    void click(float x, float y) {
        moveMouse(x, y);
        // A press followed by a release at the same point makes one click.
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    }
    void key(int glfwKey) {
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_PRESS, 0);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_RELEASE, 0);
    }
};
