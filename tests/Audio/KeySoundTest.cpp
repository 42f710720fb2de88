/*
 * Tests the two key-sound players, a sampler player and an engine player, through their shared
 * load, play, volume, rate and release calls. Each test renders from a manual device to read the
 * mixed samples. The sound written in SetUp is one second of mono constant 16384, which reads as a
 * sample of 0.5 at full volume. TearDown destroys both managers and the sample cache before the
 * engine fixture, so no loads carry over into the next test.
 */
#include <algorithm>

#include "AudioTestSupport.h"
#include "KeySoundManager.h"
#include "KeySoundManagerFMOD.h"
#include "SampleCache.h"

namespace {

struct KeySoundTest : AudioEngineFixture {
    std::string hit;

    void SetUp() override {
        AudioEngineFixture::SetUp();
        hit = writeWav("hit.wav", WavBuilder::constant(rate(), 1, rate(), 16384));
    }
    void TearDown() override {
        KeySoundManager::destroyInstance();
        KeySoundManagerFMOD::destroyInstance();
        SampleCache::destroyInstance();
        AudioEngineFixture::TearDown();
    }
};

// Ten plays, each followed by a 32-frame render, leave voices at 320, 288, ..., 32 frames. The
// eleventh play takes the voice at 320 and restarts it at 0, so the furthest voice left is at 288.
TEST_F(KeySoundTest, SamplerPlayerKeepsTenVoicesAndTakesOverTheFurthestAlong) {
    KeySoundManager* keys = KeySoundManager::getInstance();
    keys->setVolume(1.0f);
    int index = keys->load(hit, false);
    ASSERT_EQ(index, 0);
    for (int i = 0; i < 10; ++i) {
        keys->play(index);
        device->render(32);
    }
    auto sampler = keys->sampler(index);
    EXPECT_EQ(sampler->activeVoices(), 10);
    keys->play(index);
    auto positions = sampler->voicePositions();
    EXPECT_EQ(sampler->activeVoices(), 10);
    EXPECT_EQ(std::count(positions.begin(), positions.end(), 0), 1);
    EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 9 * 32 - 32 + 32);
}

TEST_F(KeySoundTest, SamplerPlayerAppliesTheVolumeAtEachPlay) {
    KeySoundManager* keys = KeySoundManager::getInstance();
    int index = keys->load(hit, false);
    keys->setVolume(0.5f);
    keys->play(index);
    // Half volume on the 0.5 sample gives 0.25. The second play at full volume adds 0.5 to the
    // first voice's 0.25, giving 0.75, so each play keeps the volume it started with.
    EXPECT_FLOAT_EQ(device->render(1)[0], 0.25f);
    keys->setVolume(1.0f);
    keys->play(index);
    EXPECT_FLOAT_EQ(device->render(1)[0], 0.75f);
    keys->stopAll();
    EXPECT_EQ(device->render(1)[0], 0.0f);
    // Indices outside the loaded range must add nothing to the output.
    keys->play(-1);
    keys->play(5);
    EXPECT_EQ(device->render(1)[0], 0.0f);
}

TEST_F(KeySoundTest, LoadsOnceAndRemembersFailuresUntilReleaseAll) {
    int n = 0;
    for (KeySoundManagerBase* keys : std::initializer_list<KeySoundManagerBase*>{KeySoundManager::getInstance(),
                                                                                 KeySoundManagerFMOD::getInstance()}) {
        int index = keys->load(hit, false);
        EXPECT_GE(index, 0);
        EXPECT_EQ(keys->load(hit, false), index);
        std::string late = folder + "late" + std::to_string(n++) + ".wav";
        EXPECT_EQ(keys->load(late, false), -1);
        WavBuilder::constant(rate(), 1, 100, 1000).write(late);
        EXPECT_EQ(keys->load(late, false), -1);  // remembered
        // Only releaseAll forgets the remembered failure, so the same path then loads.
        keys->releaseAll();
        EXPECT_GE(keys->load(late, false), 0);
        keys->releaseAll();
    }
    EXPECT_EQ(KeySoundManager::getInstance()->load(hit, false), 0);  // indices restart at 0
}

TEST_F(KeySoundTest, SamplerPlayerLogsItsBufferAtStartAndStoresTheRateTimesHundred) {
    logged("");
    KeySoundManager::getInstance()->setRate(1.5f);
    auto blockMs = static_cast<int>(AudioEngine::dspBufferLength * 1000 / AudioEngine::mixerRate);
    // The log line reports one mixer block in milliseconds; for example, 1024 frames at 48000 Hz
    // gives 21.
    EXPECT_TRUE(logged("minbuf " + std::to_string(blockMs) + ", except 0"));
    // The sampler manager stores the rate times 100, so 1.5 becomes 150, while the engine manager
    // keeps 1.5.
    EXPECT_FLOAT_EQ(KeySoundManager::getInstance()->getRate(), 150.0f);
    KeySoundManagerFMOD::getInstance()->setRate(1.5f);
    EXPECT_FLOAT_EQ(KeySoundManagerFMOD::getInstance()->getRate(), 1.5f);
}

TEST_F(KeySoundTest, EnginePlayerRestartsOneVoiceWithTheVolumeOfItsLoad) {
    KeySoundManagerFMOD* keys = KeySoundManagerFMOD::getInstance();
    keys->setVolume(1.0f);
    int index = keys->load(hit, false);
    keys->setVolume(0.5f);
    keys->play(index);
    // The sound was loaded at volume 1.0, so it plays at its full 0.5 even though the volume is
    // 0.5 when it plays.
    EXPECT_FLOAT_EQ(device->render(100)[0], 0.5f);
    keys->play(index);
    auto out = device->render(1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // restarted, not doubled
    keys->stopAll();
    EXPECT_EQ(device->render(1)[0], 0.0f);
    keys->play(-1);
}

}  // namespace
