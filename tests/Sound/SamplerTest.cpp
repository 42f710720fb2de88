/*
 * Tests the Sampler, which plays one decoded sound on a fixed pool of voices over a mixer
 * rendering 64-frame blocks at 8000 Hz. It covers voice stealing, per-play volume, voices ending,
 * stopAll, release, and refusal of streamed sounds. The fixture's sound is 1000 frames of the
 * constant 8192, which decodes to 0.25.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ManualDevice.h"
#include "Mixer.h"
#include "WavBuilder.h"

using namespace sound;

namespace {

constexpr int kRate = 8000;

struct SamplerFixture : testing::Test {
    Mixer mixer{Mixer::Config{kRate, 64, 2}};
    ManualDevice device;
    std::shared_ptr<Sampler> sampler;

    void SetUp() override {
        device.start(mixer);
        auto bytes = std::make_shared<std::string>(WavBuilder::constant(kRate, 1, 1000, 8192).bytes());
        std::shared_ptr<Sound> s;
        ASSERT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), "k.wav", bytes), false, s), Ok);
        ASSERT_EQ(mixer.createSampler(s, Sampler::kDefaultVoices, sampler), Ok);
    }
};

TEST_F(SamplerFixture, ElevenRapidPlaysKeepTenVoicesAndTakeOverTheFurthestAlong) {
    // play() returns the index of the voice it used.
    int first = sampler->play(1.0f);
    for (int i = 1; i < 10; ++i) {
        device.render(10);
        sampler->play(1.0f);
    }
    EXPECT_EQ(sampler->activeVoices(), 10);
    auto before = sampler->voicePositions();
    // The first voice has lived through nine renders of 10 frames, so it sits at 90 and the newest
    // sits at 0.
    EXPECT_EQ(*std::max_element(before.begin(), before.end()), 90);
    EXPECT_EQ(before[static_cast<size_t>(first)], 90);
    int taken = sampler->play(1.0f);
    // With every voice busy, the eleventh play takes the voice furthest along, the first one, and
    // restarts it at 0.
    EXPECT_EQ(taken, first);
    EXPECT_EQ(sampler->activeVoices(), 10);
    auto after = sampler->voicePositions();
    EXPECT_EQ(after[static_cast<size_t>(taken)], 0);
    // The oldest remaining voice is now the second one, at 80.
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 80);
}

TEST_F(SamplerFixture, EachPlayHasItsOwnVolumeAndVoicesEnd) {
    sampler->play(1.0f);
    sampler->play(0.5f);
    auto out = device.render(1);
    // Two voices at volumes 1.0 and 0.5 over 0.25 each sum to 0.25 * 1.5 = 0.375.
    EXPECT_FLOAT_EQ(out[0], 0.25f * 1.5f);
    device.render(1000);
    // After 1001 frames the 1000-frame sound has ended on both voices.
    EXPECT_EQ(sampler->activeVoices(), 0);
}

TEST_F(SamplerFixture, StopAllSilencesAndReleaseDetaches) {
    sampler->play(1.0f);
    sampler->play(1.0f);
    sampler->stopAll();
    EXPECT_EQ(sampler->activeVoices(), 0);
    EXPECT_EQ(device.render(10)[0], 0.0f);
    sampler->play(1.0f);
    mixer.releaseSampler(sampler);
    // After release, the voice started just before is no longer mixed.
    EXPECT_EQ(device.render(10)[0], 0.0f);
}

TEST_F(SamplerFixture, StreamsAreNotSampled) {
    auto bytes = std::make_shared<std::string>(WavBuilder::constant(kRate, 1, 10, 1).bytes());
    std::shared_ptr<Sound> s;
    ASSERT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), "k.wav", bytes), true, s), Ok);
    std::shared_ptr<Sampler> other;
    // A streamed sound is refused with ErrInvalidParam.
    EXPECT_EQ(mixer.createSampler(s, 10, other), ErrInvalidParam);
}

}  // namespace
