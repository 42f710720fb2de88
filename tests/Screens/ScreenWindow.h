#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MainStage.h"
#include "cocos2d.h"
#include "renderer/Image.h"
#include "renderer/ScreenCapture.h"

// A screen drawn in a real 1280 x 720 window with a clock the test moves:
// the main scene runs, a frame is read back and can be saved as a PNG to be
// looked at.
class ScreenWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    // Opens the window; false (and the test skipped) without a display.
    bool openWindow(const char* title) {
        if (!std::getenv("DISPLAY")) return false;
        director = cocos2d::Director::getInstance();
        director->setTimeSource([this] { return now; });
        view = cocos2d::GLView::createWithRect(title, cocos2d::Rect(0, 0, kWidth, kHeight), 1.0f);
        if (!view) return false;
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, cocos2d::ResolutionPolicy::SHOW_ALL);
        return true;
    }

    // Runs the main scene with its first stage (the stages registered before).
    void startMain() {
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        director->runWithScene(main);
        frame();
        frame();
    }

    void closeWindow() {
        if (!director) return;
        director->end();
        director->mainLoop();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void frame() {
        now += 1.0 / 60;
        director->mainLoop();
    }

    // Draws one more frame and reads it back, top row first.
    void capture() {
        bool read = false;
        auto* listener = director->getEventDispatcher()->addCustomEventListener(
            cocos2d::Director::EVENT_AFTER_DRAW, [this, &read](cocos2d::EventCustom*) {
                if (read) return;
                cocos2d::Size frameSize = view->getFrameSize();
                const int w = static_cast<int>(frameSize.width), h = static_cast<int>(frameSize.height);
                pixels = cocos2d::readFramebufferPixels(w, h);
                cocos2d::flipRowsVertically(pixels.data(), w, h, 4);
                read = true;
            });
        frame();
        director->getEventDispatcher()->removeEventListener(listener);
        ASSERT_TRUE(read);
    }

    // The pixel at (x, y) from the bottom-left, as the stage places things.
    cocos2d::Color4B at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
    }

    static bool near(const cocos2d::Color4B& a, const cocos2d::Color4B& b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    void save(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto* image = new cocos2d::Image();
        image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), kWidth, kHeight, 8, false);
        image->saveToFile(path, false);
        image->release();
    }

    double now = 100;
    cocos2d::Director* director = nullptr;
    cocos2d::GLView* view = nullptr;
    MainStage* main = nullptr;
    std::vector<unsigned char> pixels;  // RGBA, top row first
};
