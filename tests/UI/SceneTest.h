#pragma once
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "../Engine/HeadlessDirector.h"

// A running 1280 x 720 scene and the pointer as a player moves it: points
// are GL coordinates of the scene (the window's y is flipped); the left
// button is the touch.
class SceneTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
        scene = cocos2d::Scene::create();
        run(scene);
    }
    void moveMouse(float x, float y) { view->onGLFWMouseMoveCallBack(nullptr, x, 720 - y); }
    void press(float x, float y) {
        moveMouse(x, y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    }
    void release() { view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0); }
    void click(float x, float y) {
        press(x, y);
        release();
    }

    cocos2d::Scene* scene = nullptr;
};
