#pragma once
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include "cocos2d.h"

// What the engine benchmarks stand on.
namespace benchstage {

// A director with a headless 1280 x 720 view and a clock moved by frame();
// run() starts the scene and lets it enter. The director is ended on destruction.
struct HeadlessDirector {
    HeadlessDirector() {
        director = cocos2d::Director::getInstance();
        director->setTimeSource([this] { return now; });
        director->setOpenGLView(cocos2d::GLView::createHeadless(cocos2d::Size(1280, 720)));
    }
    ~HeadlessDirector() {
        director->end();
        director->mainLoop();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void run(cocos2d::Scene* scene) {
        director->runWithScene(scene);
        frame();
        frame();
    }
    void frame() {
        now += 1.0 / 60.0;
        director->mainLoop();
    }

    cocos2d::Director* director = nullptr;
    double now = 0.0;
};

// A window with a current GL 3.3 core context (made once), or null without a display.
inline GLFWwindow* window(int width, int height) {
    static GLFWwindow* w = [&] {
        if (!glfwInit()) return static_cast<GLFWwindow*>(nullptr);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        GLFWwindow* created = glfwCreateWindow(width, height, "engine bench", nullptr, nullptr);
        if (created) {
            glfwMakeContextCurrent(created);
            glfwSwapInterval(0);
        }
        return created;
    }();
    return w;
}

}  // namespace benchstage
