#pragma once
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <functional>
#include <memory>
#include <vector>

#include "StageFixture.h"

// The play stage entered like a running screen, so that its touch and mouse
// listeners hear the window: the pointer moves, presses and lets go through
// the GL view's own handlers, which make a touch of the left button and the
// mouse events beside it, as a real window does.
struct PointerFixture : StageFixture {
    std::vector<StagePlay*> entered;

    void SetUp() override {
        StageFixture::SetUp();
        // The window's points map onto the 1280 x 720 design as a real window's do.
        view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
    }

    void TearDown() override {
        for (StagePlay* stage : entered)
            if (stage->isRunning()) stage->onExit();
        entered.clear();
        StageFixture::TearDown();
    }

    // The new stage is the one running: the one before it is left.
    StagePlay* enter(std::unique_ptr<PlayInfo> play, std::unique_ptr<PlayRecord> replay = nullptr) {
        for (StagePlay* stage : entered)
            if (stage->isRunning()) stage->onExit();
        StagePlay* stage = start(std::move(play), std::move(replay));
        if (stage) {
            stage->onEnter();
            entered.push_back(stage);
        }
        return stage;
    }

    // The pointer over a point of the stage (the window counts y downwards).
    void moveTo(StagePlay* stage, const cocos2d::Vec2& point) {
        const cocos2d::Vec2 window = stage->convertToWorldSpace(point);
        view->onGLFWMouseMoveCallBack(nullptr, window.x, view->getFrameSize().height - window.y);
    }
    void button(int which, bool down) {
        view->onGLFWMouseCallBack(nullptr, which, down ? GLFW_PRESS : GLFW_RELEASE, 0);
    }
    void press(StagePlay* stage, const cocos2d::Vec2& point) {
        moveTo(stage, point);
        button(GLFW_MOUSE_BUTTON_LEFT, true);
    }
    void release() { button(GLFW_MOUSE_BUTTON_LEFT, false); }
    void click(StagePlay* stage, const cocos2d::Vec2& point) {
        press(stage, point);
        release();
    }

    // The first point of the stage, on a 4-point raster, where the test holds.
    static bool findPoint(StagePlay* stage, const std::function<bool(const cocos2d::Vec2&)>& test,
                          cocos2d::Vec2& found) {
        const cocos2d::Size size = stage->getContentSize();
        for (float y = 2; y < size.height; y += 4)
            for (float x = 2; x < size.width; x += 4)
                if (test(cocos2d::Vec2(x, y))) {
                    found = cocos2d::Vec2(x, y);
                    return true;
                }
        return false;
    }
};
