#pragma once
#include <gtest/gtest.h>

#include "cocos2d.h"

// A director with a headless 1280x720 view and a clock the test moves by hand.
// Each test gets a fresh director: the old one is purged in TearDown.
class HeadlessDirector : public ::testing::Test {
protected:
    void SetUp() override {
        director = cocos2d::Director::getInstance();
        director->setTimeSource([this] { return now; });
        view = cocos2d::GLView::createHeadless(cocos2d::Size(1280, 720));
        director->setOpenGLView(view);
    }

    void TearDown() override {
        director->end();
        director->mainLoop();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Advances the clock by dt and runs one main loop.
    void frame(double dt = 1.0 / 60.0) {
        now += dt;
        director->mainLoop();
    }

    // Runs the scene: the first pass after starting has a zero delta time and
    // draws nothing; the second one enters the scene.
    void run(cocos2d::Scene* scene) {
        director->runWithScene(scene);
        director->mainLoop();
        frame();
    }

    double now = 100.0;
    cocos2d::Director* director = nullptr;
    cocos2d::GLView* view = nullptr;
};
