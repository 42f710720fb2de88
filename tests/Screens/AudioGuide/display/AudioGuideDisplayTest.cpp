// The running guide drawn in a 1280 x 720 window from the game's resource
// package: its background, beat marks, judge line, texts and controls at
// chosen points. The frame is saved as a PNG to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "AudioEngine.h"
#include "AudioGuide/AudioGuideStage.h"
#include "GlobalConfigBase.h"
#include "MainStage.h"
#include "ManualDevice.h"
#include "PackingUtil.h"
#include "ScreenWindow.h"
#include "StageIds.h"
#include "TestEnvironment.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

class AudioGuideDisplayTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = testenv::freshFolder("AudioGuideDisplay");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        std::ofstream(folder + "config.json") << "{\"user_offset\": 0, \"graphic_offset\": 0}";
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        AudioEngine::setOutputDevice(std::make_unique<sound::ManualDevice>());
        AudioEngine::getInstance();
        if (!openWindow("guide")) GTEST_SKIP() << "no GL window";
        MainStage::registerStage(kStageStart, [] { return AudioGuideStage::create(); });
        startMain();
    }

    void TearDown() override {
        if (!director) return;
        closeWindow();
        AudioEngine::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
    }

    std::string folder;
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
