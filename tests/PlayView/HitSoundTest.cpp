// The hit sounds of live presses in the lane modes, heard on the manual device.
#include <algorithm>
#include <cmath>

#include "AudioTrack.h"
#include "LaneModeLayer.h"
#include "PackingUtil.h"
#include "StageFixture.h"

namespace {

// Each test starts with the package loaded, and ends with key sounds switched off before the stage
// fixture tears down and the package singleton is destroyed.
struct HitSounds : StageFixture {
    void SetUp() override {
        StageFixture::SetUp();
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
    }
    void TearDown() override {
        // The settings live in a shared global config, so each test's sound settings must be reset
        // or later tests would inherit them.
        setSound(false, 1, 30, false);
        StageFixture::TearDown();
        PackingUtil::destroyInstance();
    }
    static void setSound(bool keySound, int type, int effectVolume, bool useNke) {
        // Every write to the global config holds configMutex, which is recursive so that a thread
        // already holding it can still call this.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->keySound = keySound;
        config->keySoundType = static_cast<uint8_t>(type);
        config->effectVolume = effectVolume;
        config->useNke = useNke;
    }
    // The loudest sample of the next frames, each rendered and then played.
    float loudest(StagePlay* stage, int frames) {
        // Each frame renders one frame's worth of samples (mixerRate times kFrame) and then
        // advances the stage, so audio is measured before the frame's update. Samples are compared
        // by absolute value.
        float peak = 0;
        for (int i = 0; i < frames; ++i) {
            for (float s : device->render(static_cast<unsigned>(AudioEngine::mixerRate * kFrame)))
                peak = std::max(peak, std::fabs(s));
            stage->update(kFrame);
        }
        return peak;
    }
    // Plays to 900 ms, then presses and lets go of lane 0's key (its note is
    // at 1000 ms); the loudest sample before and after the press.
    std::pair<float, float> press(int32_t mode, int lanes, bool pad) {
        // Four notes start at 1000 ms and are placed 300 ms apart, so lane 0 holds the first note.
        // A failed start returns {-1, -1}, which callers reject by asserting that before is at
        // least 0.
        auto chart = CodeChart::generated(lanes, 4, 300, pad);
        StagePlay* stage = start(info(chart.get(), 2, 0, kPlayNormal, mode));
        if (!stage) return {-1, -1};
        // The baseline is taken over ten frames from 700 ms, before any note, so it must stay
        // below kAudible in every case.
        playUntil(stage, 700);
        const float before = loudest(stage, 10);
        auto& layer = *static_cast<LaneModeLayer*>(stage->getLayer());
        const int key = layer.keyBinding()[0];
        // Only the three frames after the press are measured for its sound.
        stage->pressKey(key);
        const float after = loudest(stage, 3);
        stage->releaseKey(key);
        return {before, after};
    }
};

// The peak sample level that separates silence from an audible hit sound.
constexpr float kAudible = 0.01f;

TEST_F(HitSounds, ALivePressSoundsWithKeySoundsOnAndIsSilentWithThemOff) {
    struct Mode {
        const char* name;
        int32_t mode;
        int lanes;
        bool pad;
    } modes[] = {{"key", kModeKey, 7, false},
                 {"step", kModeStep, 4, false},
                 {"dj", kModeDJ, 8, false},
                 {"pad", kModePad, 16, true}};
    for (const Mode& m : modes) {
        for (bool on : {true, false}) {
            // Only keySound changes between the two passes, so any difference in sound comes from
            // that switch alone.
            setSound(on, 1, 80, true);
            auto [before, after] = press(m.mode, m.lanes, m.pad);
            ASSERT_GE(before, 0) << m.name;
            EXPECT_LT(before, kAudible) << m.name << " " << on;
            if (on)
                EXPECT_GT(after, kAudible) << m.name;
            else
                EXPECT_LT(after, kAudible) << m.name;
        }
    }
}

TEST_F(HitSounds, EveryHitSoundTypeOnBothPlayersAndTheSilentSettings) {
    struct Case {
        int type;
        int effectVolume;
        bool useNke;
        bool audible;
    } cases[] = {
        {1, 80, true, true},  {2, 80, true, true},  {3, 80, true, true}, {1, 80, false, true},
        {2, 80, false, true}, {3, 80, false, true}, {1, 0, true, false},  // no effect volume
        {4, 80, true, false},                                             // no custom sound in the skin
    };
    // Only the zero effect volume and type 4 cases must stay silent; every other type is audible
    // with useNke either on or off.
    for (const Case& c : cases) {
        setSound(true, c.type, c.effectVolume, c.useNke);
        auto [before, after] = press(kModeKey, 7, false);
        ASSERT_GE(before, 0) << c.type;
        EXPECT_LT(before, kAudible) << c.type;
        EXPECT_EQ(after > kAudible, c.audible) << c.type << " " << c.effectVolume << " " << c.useNke;
    }
}

TEST_F(HitSounds, AutoPlayHearsTheHitSoundFromTheTrackNotFromThePresses) {
    setSound(true, 1, 80, true);
    auto chart = CodeChart::generated(7, 4, 300);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    // In auto play, presses make no sound; the track carries one hit sound cell per note instead.
    EXPECT_EQ(stage->getLayer()->hitSound(), PlayModeLayerBase::kNoKeySounds);
    EXPECT_EQ(stage->getTrack()->getCellCount(), 4) << "one hit sound per note on the track";
    playUntil(stage, 700);
    EXPECT_LT(loudest(stage, 10), kAudible);
    // These thirty frames follow the quiet ten, so they reach the first note at 1000 ms.
    EXPECT_GT(loudest(stage, 30), kAudible) << "the first note's hit sound at 1000 ms";
}

}  // namespace
