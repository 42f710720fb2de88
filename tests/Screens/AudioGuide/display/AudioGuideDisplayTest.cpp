// The running guide drawn in a 1280 x 720 window from the game's resource
// package: its background, beat marks, judge line, texts and controls at
// chosen points. The frame is saved as a PNG to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "AudioEngine.h"
#include "AudioGuide/AudioGuideStage.h"
#include "GlobalConfigBase.h"
#include "MainStage.h"
#include "ManualDevice.h"
#include "PackingUtil.h"
#include "StageIds.h"
#include "TestEnvironment.h"
#include "cocos2d.h"
#include "renderer/Image.h"
#include "renderer/ScreenCapture.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class AudioGuideDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = testenv::freshFolder("AudioGuideDisplay");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        std::ofstream(folder + "config.json") << "{\"user_offset\": 0, \"graphic_offset\": 0}";
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        AudioEngine::setOutputDevice(std::make_unique<sound::ManualDevice>());
        AudioEngine::getInstance();

        director = Director::getInstance();
        director->setTimeSource([this] { return now; });
        view = GLView::createWithRect("guide", Rect(0, 0, kWidth, kHeight), 1.0f);
        if (!view) GTEST_SKIP() << "no GL window";
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
        MainStage::registerStage(kStageStart, [] { return AudioGuideStage::create(); });
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        director->runWithScene(main);
        frame();
        frame();
    }

    void TearDown() override {
        if (!director) return;
        director->end();
        director->mainLoop();
        PoolManager::getInstance()->getCurrentPool()->clear();
        AudioEngine::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
    }

    void frame() {
        now += 1.0 / 60;
        director->mainLoop();
    }

    // Draws one more frame and reads it back, top row first.
    void capture() {
        bool read = false;
        auto* listener = director->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW, [this, &read](EventCustom*) {
                if (read) return;
                Size frameSize = view->getFrameSize();
                pixels = readFramebufferPixels(static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
                flipRowsVertically(pixels.data(), static_cast<int>(frameSize.width), static_cast<int>(frameSize.height),
                                   4);
                read = true;
            });
        frame();
        director->getEventDispatcher()->removeEventListener(listener);
        ASSERT_TRUE(read);
    }

    // The pixel at (x, y) from the bottom-left, as the stage places things.
    Color4B at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    static bool near(const Color4B& a, const Color4B& b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    void save(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto* image = new Image();
        image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), kWidth, kHeight, 8, false);
        image->saveToFile(path, false);
        image->release();
    }

    std::string folder;
    double now = 100;
    Director* director = nullptr;
    GLView* view = nullptr;
    MainStage* main = nullptr;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST_F(AudioGuideDisplayTest, RunningGuideShowsMarksAroundTheJudgeLine) {
    auto* guide = dynamic_cast<AudioGuideStage*>(main->getCurrentStage());
    ASSERT_NE(guide, nullptr);
    Node* control = Node::create();
    control->setTag(AudioGuideBase::kControlMarks);
    guide->onEvent(0, control, Vec2::ZERO);
    control->setTag(AudioGuideBase::kControlStart);
    guide->onEvent(0, control, Vec2::ZERO);
    // The clock as on beat 2 with a tap 30 ms late, so the marks stand still
    // where the test looks: beat 2 on the judge line, beat 3 267 points right.
    guide->_syncTime = guide->_userTime = guide->_displayTime = 2 * OffsetCalibration::kBeatMs + 30;
    guide->tap();
    guide->_running = false;
    guide->_displayTime = 2 * OffsetCalibration::kBeatMs;
    for (size_t k = 0; k < guide->_marks.size(); ++k) {
        const double x = (k * OffsetCalibration::kBeatMs - guide->_displayTime) * AudioGuideBase::kPointsPerMs;
        guide->_marks[k]->setPositionX(static_cast<float>(x));
        guide->_marks[k]->setOpacity(static_cast<uint8_t>(AudioGuideBase::markOpacity(x, kWidth)));
    }
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/audio-guide.png");

    const struct {
        int x, y;
        Color4B colour;
        int tolerance;
        const char* what;
    } points[] = {
        {20, 700, Color4B(9, 11, 12, 255), 10, "gradient top"},
        {640 + 267, 420, Color4B(123, 251, 254, 255), 12, "beat 3's mark"},
        {640 - 267, 420, Color4B(123, 251, 254, 255), 12, "beat 1's mark"},
        {640, 470, Color4B(0xff, 0x5a, 0x9e, 255), 12, "judge line"},
        {1090, 50, Color4B(0x38, 0xc8, 0xff, 255), 12, "start button"},
        {60, 50, Color4B(0x24, 0x2c, 0x40, 255), 12, "back button"},
    };
    for (const auto& p : points)
        EXPECT_TRUE(near(at(p.x, p.y), p.colour, p.tolerance))
            << p.what << " at " << p.x << "," << p.y << ": " << int(at(p.x, p.y).r) << " " << int(at(p.x, p.y).g) << " "
            << int(at(p.x, p.y).b);
}
