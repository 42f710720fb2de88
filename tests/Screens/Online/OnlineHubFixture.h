#pragma once
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "HubStageFixture.h"
#include "TestServerProcess.h"

#include "Dialogs/NotifyBar.h"
#include "GlobalConfigBase.h"
#include "Heartbeat.h"
#include "Input/EventDelegate.h"
#include "MessageCenter.h"
#include "ServerConfig.h"
#include "Text/SharpText.h"
#include "ViretaClientHttp.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A running hub with the online services fresh and pointed at the test
// server, its faults cleared; messages are held in the queue so that tests
// can count them.
class OnlineHubTest : public HubStageTest {
protected:
    void SetUp() override {
        server = &useCleanTestServer();
        // Picture loads take tickets of a heartbeat that ticks on this test's director.
        Heartbeat::destroyInstance();
        HubStageTest::SetUp();
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase::getInstance()->userName = "tester";
            GlobalConfigBase::getInstance()->userId = 42;
            // No first-run question over the hub: it would take the clicks.
            GlobalConfigBase::getInstance()->introMask = ~0u;
        }
        MessageCenter::getInstance()->paused = true;
        // Clicks go through the window's input path, which maps by the design size.
        view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
        open();
        ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    }

    void TearDown() override {
        while (VtMsgPack* left = MessageCenter::getInstance()->pop()) delete left;
        MessageCenter::getInstance()->paused = false;
        // The pointer dispatcher belongs to this director: the next test makes its own.
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        HubStageTest::TearDown();
        Heartbeat::destroyInstance();
        resetOnlineServices();
        unsetenv(ServerConfig::kOverrideVariable);
    }

    bool signIn() {
        ViretaClientHttp* client = ViretaClientHttp::getInstance();
        client->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99", nullptr);
        return framesUntil([client] { return client->isOnline(); });
    }

    // Frames of 20 ms until the condition holds (replies arrive on the main loop).
    bool framesUntil(const std::function<bool()>& condition, double seconds = 10) {
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            frame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void settle() {
        for (int i = 0; i < 20; ++i) frame(0.05);
    }

    // The texts of the messages posted so far (taken out of the held queue).
    std::vector<std::string> messages() {
        while (VtMsgPack* queued = MessageCenter::getInstance()->pop()) {
            posted.push_back(queued->text);
            delete queued;
        }
        return posted;
    }

    int messageCount(const std::string& text) {
        auto texts = messages();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    // Clicks the node's centre through the window's input path.
    void clickOn(cocos2d::Node* node) {
        const cocos2d::Vec2 centre = node->convertToWorldSpace(
            cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        view->onGLFWMouseMoveCallBack(nullptr, centre.x, 720 - centre.y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }

    TestServerProcess* server = nullptr;
    std::vector<std::string> posted;
};
