// The catch, pad and taiko fields in the middle of an automatic play, drawn
// in a real window with the game's own sheets. Each test saves its frame
// under the build folder's shots/ to be looked at.
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../Engine/display/DisplayFixture.h"
#include "2d/SpriteFrameCache.h"
#include "CatchModeLayer.h"
#include "CatchView.h"
#include "CodeChart.h"
#include "DrivenLayer.h"
#include "PadModeLayer.h"
#include "PadView.h"
#include "TaikoModeLayer.h"
#include "TaikoView.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/ScreenCapture.h"
#include "renderer/TextureCache.h"

namespace {

// Keeps a view alive for the test's length.
template<class T> class Held {
public:
    explicit Held(T* node) : _node(node) {
        if (_node) _node->retain();
    }
    ~Held() {
        if (_node) _node->release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return _node; }
    operator T*() const { return _node; }

private:
    T* _node;
};

class ModeField : public ::testing::Test {
protected:
    static constexpr int W = 640;
    static constexpr int H = 360;

    static void SetUpTestSuite() {
        if (window || !glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
        window = glfwCreateWindow(W, H, "mode fields", nullptr, nullptr);
        if (window) glfwMakeContextCurrent(window);
    }
    static void TearDownTestSuite() {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::Director::getInstance()->getTextureCache()->removeAllTextures();
    }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no display";
        glViewport(0, 0, W, H);
        cocos2d::Mat4 projection;
        cocos2d::Mat4::createOrthographicOffCenter(0, W, 0, H, -1024, 1024, &projection);
        cocos2d::Director::getInstance()->loadMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        renderer()->setClearColor(cocos2d::Color4F(16 / 255.f, 19 / 255.f, 28 / 255.f, 1));
        cocos2d::FileUtils::getInstance()->setSearchPaths(
            {VIRETA_ASSETS, std::string(VIRETA_SOURCE_DIR) + "/Resources/"});
    }
    void TearDown() override { cocos2d::FileUtils::getInstance()->setSearchPaths({}); }

    static cocos2d::Renderer* renderer() { return cocos2d::Director::getInstance()->getRenderer(); }

    // One frame of the view; the pixels come back upright and are saved.
    void draw(cocos2d::Node* view, const std::string& name) {
        renderer()->clear();
        view->visit(renderer(), cocos2d::Mat4::IDENTITY, cocos2d::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
        glFinish();
        pixels = cocos2d::readFramebufferPixels(W, H);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(W * H * 4));
        cocos2d::flipRowsVertically(pixels.data(), W, H, 4);
        std::filesystem::create_directories(VIRETA_SHOTS);
        auto* image = new cocos2d::Image();
        image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), W, H, 8, false);
        image->saveToFile(std::string(VIRETA_SHOTS) + name + ".png", false);
        image->release();
    }

    // The pixel at (x, y) from the bottom-left.
    cocos2d::Color4B at(float x, float y) const {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const unsigned char* p = &pixels[(static_cast<size_t>(H - 1 - py) * W + px) * 4];
        return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
    }
    // Red clearly above green and blue, and the other way round.
    static bool reddish(const cocos2d::Color4B& c) { return c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60; }
    static bool pinkish(const cocos2d::Color4B& c) { return c.r > 100 && c.r > c.g + 40 && c.r > c.b + 20; }
    static bool bluish(const cocos2d::Color4B& c) { return c.b > 150 && c.b > c.r + 60; }
    static bool light(const cocos2d::Color4B& c) { return c.r > 170 && c.g > 170 && c.b > 170; }

    static inline GLFWwindow* window = nullptr;
    std::vector<unsigned char> pixels;
};

TEST_F(ModeField, CatchFruitsFallTowardsTheCatcher) {
    CodeChart chart(1);
    for (int i = 0; i < 40; ++i) chart.fruit(40 + (i * 131) % 432, 1000 + i * 250);
    DrivenLayer<CatchModeLayer> play(chart, kModeCatch);
    Held<CatchView> view(CatchView::create(&play.layer, cocos2d::Size(W, H)));
    ASSERT_TRUE(view);
    play.playTo(4000, view);
    draw(view, "catch-mid-play");
    // The catcher's plate sits on the plate line under the catcher's x.
    const cocos2d::Vec2 catcher = view->toScreen(play.layer.catcherX(), play.layer.plate());
    EXPECT_TRUE(light(at(catcher.x, catcher.y - 5))) << "catcher";
    // A fruit still to come is drawn at its place in its snap colour.
    int drawn = 0;
    for (size_t i = 0; i < play.layer.objects().size(); ++i) {
        const CatchObject& object = play.layer.objects()[i];
        const double ahead = object.start - play.layer.judgeTime();
        if (ahead < 300 || ahead > 900) continue;
        const double y = ahead * CatchModeLayer::kFieldHeight / play.layer.fallTime() + play.layer.noteSize() / 2;
        const cocos2d::Vec2 centre = view->toScreen(play.layer.trueX(i), y);
        const cocos2d::Color4B colour = at(centre.x, centre.y);
        EXPECT_GT(colour.b, 150) << "fruit " << i << " at " << centre.x << "," << centre.y;
        ++drawn;
    }
    EXPECT_GT(drawn, 1);
    // Outside the field: the screen's background.
    EXPECT_LT(at(5, H / 2).r, 40);
}

TEST_F(ModeField, PadMarkersCloseInOnTheirCells) {
    CodeChart chart(16, true);
    for (int i = 0; i < 60; ++i) {
        const int cell = (i * 7) % 16;
        if (i % 6 == 5)
            chart.hold(cell, 1000 + i * 150, 1000 + i * 150 + 600);
        else
            chart.tap(cell, 1000 + i * 150);
    }
    DrivenLayer<PadModeLayer> play(chart, kModePad);
    Held<PadView> view(PadView::create(&play.layer, cocos2d::Size(W, H)));
    ASSERT_TRUE(view);
    play.playTo(4030, view);
    draw(view, "pad-mid-play");
    int markers = 0, bursts = 0;
    for (int cell = 0; cell < PadView::kCells; ++cell) {
        markers += view->marker(cell)->isVisible();
        bursts += view->burst(cell)->isVisible();
    }
    EXPECT_GT(markers, 1);
    EXPECT_GT(bursts, 0);
    // A marker shows in its cell in the pad colour; the grid is centred.
    for (int cell = 0; cell < PadView::kCells; ++cell) {
        if (!view->marker(cell)->isVisible() || view->burst(cell)->isVisible()) continue;
        const cocos2d::Vec2 centre = view->cellCentre(cell);
        // The outline runs at a twentieth of the marker's width inside its edge.
        const float edge = view->marker(cell)->getBoundingBox().size.width * 0.45f;
        EXPECT_TRUE(pinkish(at(centre.x - edge, centre.y))) << "cell " << cell << " " << at(centre.x - edge, centre.y);
    }
    EXPECT_FLOAT_EQ(view->cellCentre(0).x + view->cellCentre(3).x, W);
}

TEST_F(ModeField, TaikoNotesScrollToTheJudgeCircle) {
    CodeChart chart(1);
    for (int i = 0; i < 40; ++i) chart.drum((i % 3 == 0 ? 2 : 1) + (i % 5 == 4 ? 2 : 0), 1000 + i * 250);
    chart.drum(5, 11000, 12000);
    chart.drum(7, 12500, 13500, 6);
    DrivenLayer<TaikoModeLayer> play(chart, kModeTaiko);
    Held<TaikoView> view(TaikoView::create(&play.layer, cocos2d::Size(W, H)));
    ASSERT_TRUE(view);
    play.playTo(3510, view);
    draw(view, "taiko-mid-play");
    EXPECT_GT(view->shownNotes(), 3);
    // Every note ahead stands at its time's place in its colour.
    int checked = 0;
    for (const auto& record : play.layer.positions()) {
        const double ahead = record->start - play.layer.judgeTime();
        const float x = view->headX(*record);
        if (ahead < 200 || x > W - 40) continue;
        const cocos2d::Color4B colour = at(x, view->judgePoint().y);
        if (record->taikoType == 1 || record->taikoType == 3)
            EXPECT_TRUE(reddish(colour)) << "don at " << x << " " << colour;
        else
            EXPECT_TRUE(bluish(colour)) << "kat at " << x << " " << colour;
        ++checked;
    }
    EXPECT_GT(checked, 2);
    // The touch drum stands faintly on the bottom edge's middle: its face dark red, its thin rim blue.
    ASSERT_TRUE(view->touchDrum());
    const cocos2d::Color4B face = at(W / 2 - 0.3f * H, 0.15f * H), rim = at(W / 2 + 0.4214f * H, 0.25f * H);
    EXPECT_TRUE(face.r > face.g + 12 && face.r > face.b + 12) << face;
    EXPECT_TRUE(rim.b > rim.r + 30) << rim;
    play.playTo(11500, view);
    draw(view, "taiko-roll");
    EXPECT_TRUE(view->isCounterShown());
    play.playTo(12800, view);
    draw(view, "taiko-balloon");
    EXPECT_TRUE(view->balloonCircle()->isVisible());
    // The counter's digits stand inside the circle, light on its dark face.
    const cocos2d::Vec2 circle = view->balloonCircle()->getPosition();
    int lightPixels = 0;
    for (int dx = -20; dx <= 20; ++dx) lightPixels += light(at(circle.x + dx, circle.y));
    EXPECT_GT(lightPixels, 2);
}

}  // namespace
