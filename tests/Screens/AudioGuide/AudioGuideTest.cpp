/*
 * Drives the tap-timing guide screen, where taps against a 90-tempo metronome measure a user
 * offset, inside a running MainStage on a headless director with a manual audio device. Each test
 * calls open, which writes config.json with starting offsets, loads a resource package into a
 * fresh VIRETA_HOME folder, runs MainStage and switches to the guide. Most tests then set the
 * guide's three clocks directly through tapAt and call tap, checking the shown deviation, the
 * groups of four taps that move both stored offsets, the controls and keys, and what missing
 * package files do. The metronome test instead advances time with step, which renders one frame's
 * worth of audio before each frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <rapidjson/document.h>

#include "../../Audio/AudioTestSupport.h"
#include "../../Runtime/ConfigTestSupport.h"
#include "AudioGuide/AudioGuideStage.h"
#include "HeadlessDirector.h"
#include "Input/EventDelegate.h"
#include "MainStage.h"
#include "SampleCache.h"
#include "StageIds.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Returns the file's bytes unchanged; binary mode keeps line ends as stored.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A stage that stands in for the song list the guide returns to.
class ElsewhereStage : public Stage {
public:
    // The usual cocos create pattern: init, then autorelease, leaving ownership to whoever retains
    // the stage.
    static ElsewhereStage* create() {
        auto* stage = new ElsewhereStage();
        stage->init();
        stage->autorelease();
        return stage;
    }
};

// The guide inside the running MainStage on a headless director, its sounds
// and script in the default resource package and the audio on a manual
// device, so that the metronome advances only as the test renders it.
class AudioGuideTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        // Keeps log history so logged() can find the message a missing file writes.
        Logger::getInstance()->setKeepHistory();
        _oldHome = getenv("VIRETA_HOME");
        // Each test gets its own folder, named after the test, so saved config files never mix.
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("VIRETA_HOME", folder.c_str(), 1);
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        // The engine takes ownership of the device; the test keeps only a raw pointer to render
        // samples by hand.
        AudioEngine::setOutputDevice(std::move(manual));
        AudioEngine::getInstance();
        // Every id up to kStageStart opens a plain stage, so wherever the guide returns, the
        // switch succeeds and lands off the guide.
        for (int id = 1; id <= kStageStart; ++id) MainStage::registerStage(id, [] { return ElsewhereStage::create(); });
        MainStage::registerStage(kStageAudioGuide, [] { return AudioGuideStage::create(); });
    }

    void TearDown() override {
        HeadlessDirector::TearDown();
        ThreadingUtil::destroyInstance();
        GlobalConfigBase::destroyInstance();
        AudioEngine::destroyInstance();
        SampleCache::destroyInstance();
        // Restores the home folder the process started with.
        setenv("VIRETA_HOME", _oldHome.c_str(), 1);
    }

    // The three files keyed by their names in the package: metronome, tap sound and the screen's
    // script.
    static std::map<std::string, std::string> guideFiles() {
        return {
            {"tempo90.ogg", readFile(std::string(VIRETA_GENERATED_SOUNDS) + "/tempo90.ogg")},
            {"hit-1.ogg", readFile(std::string(VIRETA_GENERATED_SOUNDS) + "/hit-1.ogg")},
            {"script_audio_pc.vui", readFile(std::string(VIRETA_SOURCE_DIR) + "/Resources/script_audio_pc.vui")},
        };
    }

    // Starts the game with the configuration and package and opens the guide.
    void open(int userOffset, int graphicOffset, std::map<std::string, std::string> files = guideFiles()) {
        std::ofstream(folder + "config.json")
            << "{\"user_offset\":" << userOffset << ",\"graphic_offset\":" << graphicOffset << "}";
        loadResourcePackage(folder, files);
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        run(main);
        main->switchTo(kStageAudioGuide);
        // One frame lets the switch take effect; the dynamic_cast yields null when the guide did
        // not open, which the missing-file tests expect.
        frame();
        guide = dynamic_cast<AudioGuideStage*>(main->getCurrentStage());
    }

    // One frame with the audio that plays meanwhile.
    void step() {
        // One sixtieth of a second of samples at the mixer rate, matching one frame.
        device->render(AudioEngine::mixerRate / 60);
        AudioEngine::getInstance()->update();
        frame();
    }

    // A press on the guide's control of that tag.
    bool press(int tag) {
        // A bare node with the tag stands in for the control, since the guide tells controls apart
        // by tag; the result says whether the guide consumed the press.
        Node* control = Node::create();
        control->setTag(tag);
        return guide->onEvent(kPointerPress, control, Vec2::ZERO);
    }

    // The guide's state as a tap at that user time would find it.
    void tapAt(double userTime) {
        // Sets the clocks in the relations the running guide keeps: sync is user time minus the
        // user offset, display is user time plus the graphic offset.
        guide->_running = true;
        guide->_userTime = userTime;
        guide->_syncTime = userTime - guide->userOffset();
        guide->_displayTime = userTime + guide->graphicOffset();
        guide->tap();
    }

    std::string text(Node* node) { return static_cast<ui::Text*>(node)->getString(); }
    int storedUser() { return GlobalConfigBase::getInstance()->userOffset; }
    int storedGraphic() { return GlobalConfigBase::getInstance()->graphicOffset; }

    std::string folder;
    sound::ManualDevice* device = nullptr;
    MainStage* main = nullptr;
    AudioGuideStage* guide = nullptr;

private:
    std::string _oldHome;
};

// Milliseconds between metronome beats.
constexpr double kBeat = OffsetCalibration::kBeatMs;

}  // namespace

TEST_F(AudioGuideTest, OpensWithTheScreenOfTheScript) {
    open(12, -3);
    ASSERT_NE(guide, nullptr);
    // One mark per beat, 0 to 63, and the tap marker stays hidden until a tap.
    EXPECT_EQ(guide->_marks.size(), 64u);
    ASSERT_NE(guide->_tapMarker, nullptr);
    EXPECT_EQ(guide->_tapMarker->getOpacity(), 0);
    EXPECT_EQ(guide->_marks[5]->getColor(), Color3B(123, 251, 254));
    // The offset text always carries a sign.
    EXPECT_EQ(text(guide->_userOffsetText), "+12");
    EXPECT_FALSE(guide->isRunning());
    EXPECT_FALSE(guide->_markList->isVisible());
    EXPECT_EQ(guide->userOffset(), 12);
    EXPECT_EQ(guide->graphicOffset(), -3);
}

TEST_F(AudioGuideTest, TapIsShownAgainstTheNearestBeat) {
    open(0, 0);
    ASSERT_NE(guide, nullptr);
    // 40 ms after beat 10.
    tapAt(10 * kBeat + 40);
    // The deviation is the beat's time minus the tap's, so a tap 40 ms late shows -40.0; the
    // marker half shows at 0.4 points per millisecond.
    EXPECT_EQ(text(guide->_deviationText), "-40.0");
    EXPECT_EQ(guide->_tapMarker->getOpacity(), 127);
    EXPECT_FLOAT_EQ(guide->_tapMarker->getPositionX(), -40 * 0.4f) << "where beat 10's mark stood";
    // An early tap gives a positive deviation.
    tapAt(3 * kBeat - 12.25);
    EXPECT_EQ(text(guide->_deviationText), "+12.2") << "%+.1f of 12.25";
}

TEST_F(AudioGuideTest, FourTapsMoveBothOffsetsByTheTrimmedMean) {
    open(0, 0);
    ASSERT_NE(guide, nullptr);
    const double deviations[] = {-40, -30, -35, -50};
    int beat = 4;
    // Taps land 40, 30, 35 and 50 ms after beats 4 to 7; each deviation is one sample of the
    // group.
    for (double d : deviations) tapAt(beat++ * kBeat - d);
    // (-155 - (-50 - 30) / 2) / 3 = -38.33
    EXPECT_EQ(storedUser(), -38);
    EXPECT_EQ(storedGraphic(), 38) << "the display keeps its place on the music clock";
    EXPECT_EQ(text(guide->_userOffsetText), "-38");
    EXPECT_EQ(guide->calibration().windowCount(), 1);

    // The second group moves the base two thirds of the way to its mean:
    // taps 10 ms late now give samples of -38.33 - 10.
    const double firstBase = -115.0 / 3;
    // Tapping 10 ms late under the new offset gives deviation -10, so every sample, and thus the
    // group's mean, is the base minus 10.
    for (int i = 0; i < 4; ++i) tapAt(beat++ * kBeat + 10);
    EXPECT_NEAR(guide->calibration().userBase(), (2 * (firstBase - 10) + firstBase) / 3, 1e-9);
    EXPECT_EQ(storedUser(), static_cast<int>(std::lround(guide->calibration().userBase())));
}

TEST_F(AudioGuideTest, TapsOutsideTheBeatsOrWhileStoppedChangeNothing) {
    open(7, 2);
    ASSERT_NE(guide, nullptr);
    guide->tap();                                     // not running
    // 63.6 beats lies past the last mark, so these taps have no beat to measure against.
    for (int i = 0; i < 4; ++i) tapAt(63.6 * kBeat);  // after beat 63
    guide->_running = true;
    // User time is sync time plus the user offset of 7, as tapAt would set it.
    guide->_syncTime = -334;
    guide->_userTime = -327;
    for (int i = 0; i < 4; ++i) guide->tap();  // before -333 ms
    // No deviation text, no window and unchanged offsets show the ignored taps left no trace.
    EXPECT_EQ(text(guide->_deviationText), "");
    EXPECT_EQ(guide->calibration().windowCount(), 0);
    EXPECT_EQ(storedUser(), 7);
    EXPECT_EQ(storedGraphic(), 2);
}

TEST_F(AudioGuideTest, TheFKeyTapsAndItsAutoRepeatDoesNot) {
    open(0, 0);
    ASSERT_NE(guide, nullptr);
    guide->_running = true;
    guide->_userTime = guide->_syncTime = 5 * kBeat - 20;
    // An auto-repeated F and any other key must not tap.
    EventKeyboard repeat(EventKeyboard::KeyCode::KEY_F, true);
    repeat._isRepeat = true;
    guide->onKeyPressed(EventKeyboard::KeyCode::KEY_F, &repeat);
    EventKeyboard other(EventKeyboard::KeyCode::KEY_G, true);
    guide->onKeyPressed(EventKeyboard::KeyCode::KEY_G, &other);
    EXPECT_EQ(text(guide->_deviationText), "");
    EventKeyboard key(EventKeyboard::KeyCode::KEY_F, true);
    guide->onKeyPressed(EventKeyboard::KeyCode::KEY_F, &key);
    // A tap 20 ms early shows +20.0.
    EXPECT_EQ(text(guide->_deviationText), "+20.0");
    Touch touch;
    guide->_userTime = guide->_syncTime = 6 * kBeat + 5;
    // The touch handler reports the touch as taken.
    EXPECT_TRUE(guide->onTouchBegan(&touch, nullptr));
    EXPECT_EQ(text(guide->_deviationText), "-5.0") << "every click taps on the desktop";
}

TEST_F(AudioGuideTest, TheMetronomeDrivesTheClockAndTheMarks) {
    open(30, 10);
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(press(AudioGuideBase::kControlMarks));
    EXPECT_TRUE(guide->_marks[0]->isVisible());
    // Stale clocks: after one step the sync time must lie far below zero, proving start reset them
    // for the count-in.
    guide->_syncTime = guide->_userTime = 9 * kBeat;  // left from an earlier run
    EXPECT_TRUE(press(AudioGuideBase::kControlStart));
    EXPECT_TRUE(guide->isRunning());
    EXPECT_TRUE(guide->_markList->isVisible());
    guide->tap();  // the click on the start control itself
    EXPECT_EQ(text(guide->_deviationText), "") << "no tap counts in the count-in";
    step();
    EXPECT_LT(guide->_syncTime, -1000) << "the count-in starts 1.5 s before beat 0";
    // Play up to about beat 3 and tap on the frame nearest to it.
    while (guide->_userTime < 3 * kBeat - 8) step();
    ASSERT_TRUE(guide->isRunning());
    // With offsets 30 and 10, user time runs 30 ms ahead of sync time and display time 10 ms ahead
    // of user time.
    EXPECT_NEAR(guide->_userTime, guide->_syncTime + 30, 1e-9);
    EXPECT_NEAR(guide->_displayTime, guide->_userTime + 10, 1e-9);
    const double expected = 3 * kBeat - guide->_userTime;
    guide->tap();
    char shown[32];
    // The expected text is formatted the same way the guide shows deviations.
    std::snprintf(shown, sizeof shown, "%+.1f", expected);
    EXPECT_EQ(text(guide->_deviationText), shown);
    // Beat 3's mark is near the centre and fully shown; far beats are hidden.
    EXPECT_NEAR(guide->_marks[3]->getPositionX(), (3 * kBeat - guide->_displayTime) * 0.4, 1e-3);
    EXPECT_EQ(guide->_marks[3]->getOpacity(), 255);
    // Beat 40 lies far beyond the fade range at 0.4 points per millisecond.
    EXPECT_EQ(guide->_marks[40]->getOpacity(), 0);
    EXPECT_TRUE(press(AudioGuideBase::kControlMarks));
    // A second press on the marks control hides them again.
    EXPECT_FALSE(guide->_marks[3]->isVisible());
}

TEST_F(AudioGuideTest, MarksFadeBetweenThreeAndFourTenthsOfTheWidth) {
    const struct {
        double x;
        int opacity;
    } cases[] = {{0, 255}, {384, 255}, {-384, 255}, {448, 127}, {-448, 127}, {512, 0}, {513, 0}, {-900, 0}};
    // Across a width of 1280, marks are full up to 384 (three tenths), half at 448, and gone from
    // 512 (four tenths) on either side.
    for (auto c : cases) EXPECT_EQ(AudioGuideBase::markOpacity(c.x, 1280), c.opacity) << c.x;
}

TEST_F(AudioGuideTest, ButtonsStepTheOffsetAndResetClearsBoth) {
    open(-5, 9);
    ASSERT_NE(guide, nullptr);
    // This press still counts: up, up, down, up moves -5 to -3.
    EXPECT_FALSE(press(AudioGuideBase::kControlOffsetUp)) << "left to the button's own response";
    press(AudioGuideBase::kControlOffsetUp);
    press(AudioGuideBase::kControlOffsetDown);
    press(AudioGuideBase::kControlOffsetUp);
    EXPECT_EQ(storedUser(), -3);
    EXPECT_EQ(text(guide->_userOffsetText), "-3");
    // One tap before the reset starts a group the reset must drop.
    tapAt(2 * kBeat - 15);
    EXPECT_TRUE(press(AudioGuideBase::kControlReset));
    // Reset also stops the metronome.
    EXPECT_FALSE(guide->isRunning());
    EXPECT_EQ(storedUser(), 0);
    EXPECT_EQ(storedGraphic(), 0);
    EXPECT_EQ(text(guide->_userOffsetText), "+0");
    EXPECT_EQ(guide->calibration().userBase(), 0);
    // The tap before the reset is forgotten: a group needs four new taps.
    for (int i = 0; i < 3; ++i) tapAt((3 + i) * kBeat + 20);
    EXPECT_EQ(guide->calibration().windowCount(), 0);
    // Tag 0 matches no control, so the press is left unconsumed.
    EXPECT_FALSE(press(0)) << "an untagged node is not the guide's";
}

TEST_F(AudioGuideTest, LeavingReturnsToTheSongListAndSavesTheOffsets) {
    open(0, 0);
    ASSERT_NE(guide, nullptr);
    int beat = 1;
    // Taps 12 to 18 ms early give samples 12 to 18; the sum 60 less the mean of the extremes 15,
    // divided by 3, gives 15.
    for (double d : {12.0, 14.0, 16.0, 18.0}) tapAt(beat++ * kBeat - d);
    EXPECT_EQ(storedUser(), 15);
    EXPECT_TRUE(press(AudioGuideBase::kControlLeave));
    EXPECT_TRUE(press(AudioGuideBase::kControlLeave)) << "a second press is consumed and does nothing";
    // A few frames let the stage switch finish.
    for (int i = 0; i < 5; ++i) frame(0.05);
    EXPECT_EQ(dynamic_cast<AudioGuideStage*>(main->getCurrentStage()), nullptr);
    // The guide stage is gone, so its pointer must not be used again.
    guide = nullptr;
    ThreadingUtil::destroyInstance();  // finishes the queued save
    const std::string saved = readFile(folder + "config.json");
    rapidjson::Document document;
    document.Parse(saved.c_str());
    ASSERT_TRUE(document.IsObject()) << saved;
    EXPECT_EQ(document["user_offset"].GetInt(), 15) << saved;
    // The graphic offset is saved as the user offset negated.
    EXPECT_EQ(document["graphic_offset"].GetInt(), -15) << saved;
}

// A package without one of the files the guide cannot do without.
class AudioGuideMissingFileTest : public AudioGuideTest, public testing::WithParamInterface<const char*> {};

// The parameter names the file left out of the package; the guide must refuse to open and log that
// name.
TEST_P(AudioGuideMissingFileTest, TheGuideDoesNotOpen) {
    auto files = guideFiles();
    files.erase(GetParam());
    open(0, 0, files);
    EXPECT_EQ(guide, nullptr);
    EXPECT_NE(main->getCurrentStage(), nullptr) << "the stage before stays";
    EXPECT_TRUE(logged(GetParam()));
}

// One case each for the metronome and the script, the two files the guide needs.
INSTANTIATE_TEST_SUITE_P(MetronomeOrScript, AudioGuideMissingFileTest,
                         testing::Values("tempo90.ogg", "script_audio_pc.vui"));

// Without the tap sound the guide still opens, the tap-sound switch still turns on and taps still
// measure.
TEST_F(AudioGuideTest, AMissingTapSoundLeavesTapsWorking) {
    auto files = guideFiles();
    files.erase("hit-1.ogg");
    open(0, 0, files);
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(press(AudioGuideBase::kControlTapSound));
    EXPECT_TRUE(guide->_tapSoundOn);
    tapAt(kBeat + 3);
    EXPECT_EQ(text(guide->_deviationText), "-3.0");
}
