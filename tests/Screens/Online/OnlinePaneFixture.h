#pragma once
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "ShellFixture.h"
#include "TestServerProcess.h"

#include "GlobalConfigBase.h"
#include "Input/EventDelegate.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ServerConfig.h"
#include "ViretaClientHttp.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A running main stage on a headless director, pointed at the test server;
// presses and keys go through the window's own input path (pointer
// dispatcher, shared edit box, keyboard listeners).
class OnlinePaneTest : public ShellTest {
protected:
    void SetUp() override {
        server = &useCleanTestServer();
        ShellTest::SetUp();
        view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
        ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    }

    void TearDown() override {
        Notification::getInstance()->removeObservers(this);
        // The pointer dispatcher listens on this director's event dispatcher:
        // the next test's director needs a new one, as a new game would.
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        ShellTest::TearDown();
        resetOnlineServices();
        unsetenv(ServerConfig::kOverrideVariable);
    }

    // Signs in as the test service's account.
    bool signIn() {
        ViretaClientHttp::getInstance()->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99",
                                                 nullptr);
        return framesUntil([] { return ViretaClientHttp::getInstance()->isOnline(); });
    }

    // Frames until the condition holds (replies arrive through the scheduler).
    bool framesUntil(const std::function<bool()>& condition, double seconds = 10) {
        auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void clickOn(cocos2d::Node* node) {
        cocos2d::Vec2 centre = node->convertToWorldSpace(
            cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        clickAt(centre.x, centre.y);
    }

    void clickAt(float x, float y) {
        view->onGLFWMouseMoveCallBack(nullptr, x, 720 - y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }

    void key(int glfwKey) {
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_PRESS, 0);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_RELEASE, 0);
        frame();
    }

    void type(const std::string& text) {
        for (char c : text) view->onGLFWCharCallback(nullptr, static_cast<unsigned char>(c));
        frame();
    }

    TestServerProcess* server = nullptr;
};
