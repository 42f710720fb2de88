#pragma once
#include <cstdlib>
#include <ostream>
#include <vector>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "2d/CCNode.h"
#include "2d/FontAtlas.h"
#include "2d/SpriteFrameCache.h"
#include "base/CCDirector.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/ScreenCapture.h"
#include "renderer/TextureCache.h"

// A small window with a GL 3.3 core context (Mesa under Xvfb) for tests that
// draw: nodes are visited and rendered as the director would, then the frame
// buffer is read back.
class DisplayTest : public ::testing::Test {
protected:
    static constexpr int W = 160;
    static constexpr int H = 120;

    // One window for the whole run: GL names made in it (programs, textures)
    // stay valid from one test suite to the next.
    static void SetUpTestSuite() {
        if (window || !glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_STENCIL_BITS, 8);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        // Input tests share the X server: never take the focus from them.
        glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
        window = glfwCreateWindow(W, H, "display test", nullptr, nullptr);
        if (window) glfwMakeContextCurrent(window);
    }

    static void TearDownTestSuite() {
        // GL objects go while the context is still current.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::Director::getInstance()->getTextureCache()->removeAllTextures();
        cocos2d::FontAtlas::purgeAll();
    }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no display";
        int fw = 0, fh = 0;
        glfwGetFramebufferSize(window, &fw, &fh);
        ASSERT_EQ(fw, W);
        ASSERT_EQ(fh, H);
        glViewport(0, 0, W, H);
        cocos2d::Mat4 projection;
        cocos2d::Mat4::createOrthographicOffCenter(0, W, 0, H, -1024, 1024, &projection);
        cocos2d::Director::getInstance()->loadMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        renderer()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    }

    static cocos2d::Renderer* renderer() { return cocos2d::Director::getInstance()->getRenderer(); }

    // One frame of the node as the scene; the pixels come back upright.
    void drawFrame(cocos2d::Node* root) {
        renderer()->clear();
        root->visit(renderer(), cocos2d::Mat4::IDENTITY, cocos2d::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
        glFinish();
        pixels = cocos2d::readFramebufferPixels(W, H);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(W * H * 4));
        cocos2d::flipRowsVertically(pixels.data(), W, H, 4);
    }

    // The pixel at (x, y) counted from the bottom-left, as nodes place things.
    cocos2d::Color4B at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
        return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
    }

    static bool near(const cocos2d::Color4B& a, const cocos2d::Color4B& b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    static inline GLFWwindow* window = nullptr;
    std::vector<unsigned char> pixels;  // RGBA, top row first
};

namespace cocos2d {
// Prints a colour in failure messages.
inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace cocos2d

// Colours the drawing tests paint and look for.
inline const cocos2d::Color4B kBackground(40, 40, 40, 255);
inline const cocos2d::Color4B kRed(255, 0, 0, 255);
inline const cocos2d::Color4B kGreen(0, 255, 0, 255);
inline const cocos2d::Color4B kBlue(0, 0, 255, 255);
inline const cocos2d::Color4B kYellow(255, 255, 0, 255);
inline const cocos2d::Color4B kWhite(255, 255, 255, 255);
inline const cocos2d::Color4B kMagenta(255, 0, 255, 255);

#define EXPECT_COLOUR(x, y, colour)                                                                                    \
    EXPECT_TRUE(near(at(x, y), colour)) << "at (" << (x) << ", " << (y) << "): " << at(x, y) << " expected " << (colour)
