/*
 * Tests playing menu effects by index from a resource package whose only sound is click.ogg, a 0.5
 * constant. SetUp sets the effect volume to 50.
 */
#include "AudioTestSupport.h"
#include "GlobalConfigBase.h"
#include "SampleCache.h"
#include "SampleManager.h"

namespace {

struct SampleEffectsTest : AudioEngineFixture {
    void SetUp() override {
        AudioEngineFixture::SetUp();
        loadResourcePackage(folder, {{"click.ogg", WavBuilder::constant(rate(), 1, rate(), 16384).bytes()}});
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->effectVolume = 50;
    }
    void TearDown() override {
        SampleManager::destroyInstance();
        SampleCache::destroyInstance();
        PackingUtil::destroyInstance();
        AudioEngineFixture::TearDown();
    }
};

TEST_F(SampleEffectsTest, EffectPlaysAtTheEffectVolumeAndCutsItsPreviousPlay) {
    SampleManager* samples = SampleManager::getInstance();
    samples->playEffect(0);
    // Effect volume 50 halves the 0.5 sample to 0.25.
    EXPECT_FLOAT_EQ(device->render(100)[0], 0.25f);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->effectVolume = 100;
    }
    samples->playEffect(0);
    EXPECT_FLOAT_EQ(device->render(1)[0], 0.5f);  // one voice, at the new volume
}

TEST_F(SampleEffectsTest, EffectsOutsideTheTableOrMissingAreSilent) {
    SampleManager* samples = SampleManager::getInstance();
    samples->playEffect(9);
    samples->playEffect(-1);
    samples->playEffect(1);  // "back.ogg" is not in the package
    // All three calls together must leave the 100 rendered frames silent.
    EXPECT_EQ(firstAbove(device->render(100), 0.0f), -1);
}

TEST_F(SampleEffectsTest, EffectsSurviveReleasingTheSamples) {
    SampleManager* samples = SampleManager::getInstance();
    samples->playEffect(0);
    // Releasing the loaded samples does not drop the effect, which still plays at 0.25.
    samples->releaseSamples();
    samples->playEffect(0);
    EXPECT_FLOAT_EQ(device->render(1)[0], 0.25f);
}

}  // namespace
