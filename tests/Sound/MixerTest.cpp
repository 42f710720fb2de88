/*
 * Drives the Mixer through a ManualDevice that renders a requested number of frames and returns
 * them as interleaved stereo floats. The tests cover the clock, delayed and paused channels, the
 * start position, the pitch, fades, volumes, a group DSP, group stop and release, and freeing of
 * ended channels. Test sounds are built in memory with WavBuilder, either as a constant value or
 * as a ramp whose frame i holds i, so an output sample tells which source frame was mixed. Each
 * test gets a new mixer at 8000 Hz with 256-frame blocks, already started on the device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ManualDevice.h"
#include "Mixer.h"
#include "WavBuilder.h"

using namespace sound;

namespace {

constexpr int kRate = 8000;

// Builds a mono WAV of `frames` equal samples; the default 16384 decodes to 0.5. EXPECT rather
// than ASSERT is used because gtest's ASSERT needs a void function, so a failed load records a
// failure and returns a null sound.
std::shared_ptr<Sound> constantSound(int frames, int16_t value = 16384, int rate = kRate, bool stream = false) {
    auto bytes = std::make_shared<std::string>(WavBuilder::constant(rate, 1, frames, value).bytes());
    std::shared_ptr<Sound> s;
    EXPECT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), "c.wav", bytes), stream, s), Ok);
    return s;
}

// A sound whose frame i holds i / 32768 (a ramp), to read positions back from the mix.
std::shared_ptr<Sound> rampSound(int frames, bool stream) {
    WavBuilder w;
    w.rate = kRate;
    // Ramp sizes used below stay under 32768, so each int16 sample equals its frame index.
    for (int i = 0; i < frames; ++i) w.samples.push_back(static_cast<int16_t>(i));
    auto bytes = std::make_shared<std::string>(w.bytes());
    std::shared_ptr<Sound> s;
    EXPECT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), "r.wav", bytes), stream, s), Ok);
    return s;
}

// Scans only the left channel of the interleaved output and returns a frame index, or -1 for an
// all-silent buffer.
int firstNonZero(const std::vector<float>& out) {
    for (size_t i = 0; i < out.size() / 2; ++i)
        if (out[2 * i] != 0.0f) return static_cast<int>(i);
    return -1;
}

struct MixerFixture : testing::Test {
    Mixer mixer{Mixer::Config{kRate, 256, 2}};
    ManualDevice device;
    // Starts the device before each test, so every device.render(n) below mixes n frames
    // synchronously on the test thread.
    void SetUp() override { device.start(mixer); }
};

TEST_F(MixerFixture, ClockCountsRenderedFramesAndHoldsWhileSuspended) {
    device.render(1000);
    EXPECT_EQ(mixer.clock(), 1000u);
    mixer.suspend();
    // While suspended, rendered frames do not advance the clock.
    device.render(500);
    EXPECT_EQ(mixer.clock(), 1000u);
    mixer.resume();
    device.render(24);
    EXPECT_EQ(mixer.clock(), 1024u);
    // With the fixture config this is 256 * 2 * 1000 / 8000 = 64 ms.
    EXPECT_DOUBLE_EQ(mixer.latencyMs(), 256 * 2 * 1000.0 / kRate);
}

TEST_F(MixerFixture, DelayedChannelStartsOnItsExactGroupClockSample) {
    auto group = mixer.createGroup();
    device.render(100);  // the group clock runs with the mixer while unpaused
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(constantSound(50), group, true, ch), Ok);
    // The delay is in group-clock frames: the clock reads 100, so the channel starts at 433, which
    // is output frame 333 of the next render.
    ch->setDelay(group->clock() + 333);
    ch->setPaused(false);
    auto out = device.render(1000);
    EXPECT_EQ(firstNonZero(out), 333);
    // 16384 / 32768 = 0.5.
    EXPECT_FLOAT_EQ(out[2 * 333], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 333 + 1], 0.5f);  // mono on both sides
    EXPECT_EQ(out[2 * 383], 0.0f);            // 50 frames long
    // Past its 50 frames, the channel has ended by itself.
    EXPECT_FALSE(ch->isPlaying());
}

TEST_F(MixerFixture, PausedGroupHoldsItsClockAndItsChannels) {
    auto group = mixer.createGroup();
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(rampSound(4000, false), group, false, ch), Ok);
    device.render(300);
    group->setPaused(true);
    auto silent = device.render(500);
    EXPECT_EQ(firstNonZero(silent), -1);
    // Pausing at clock 300 held the group clock through the 500 silent frames.
    EXPECT_EQ(group->clock(), 300u);
    group->setPaused(false);
    auto out = device.render(10);
    // On resume the ramp continues from frame 300, not from 800.
    EXPECT_FLOAT_EQ(out[0], 300.0f / 32768.0f);
    EXPECT_EQ(group->clock(), 310u);
}

TEST_F(MixerFixture, ChannelStartsAtPcmOffsetAtTheSoundsOwnRate) {
    // A 4000 Hz stream in an 8000 Hz mixer: every source frame lasts two output frames.
    WavBuilder w;
    w.rate = kRate / 2;
    for (int i = 0; i < 2000; ++i) w.samples.push_back(static_cast<int16_t>(i * 4));
    auto bytes = std::make_shared<std::string>(w.bytes());
    std::shared_ptr<Sound> s;
    ASSERT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), "h.wav", bytes), true, s), Ok);
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(s, nullptr, true, ch), Ok);
    // The position is in source frames at 4000 Hz: frame 1000 holds 1000 * 4 = 4000, and each
    // source step of 4 spreads over two output frames.
    ASSERT_EQ(ch->setPosition(1000), Ok);
    ch->setPaused(false);
    auto out = device.render(4);
    EXPECT_FLOAT_EQ(out[0], 4000.0f / 32768.0f);
    EXPECT_FLOAT_EQ(out[2], 4002.0f / 32768.0f);  // halfway to the next frame
    EXPECT_FLOAT_EQ(out[4], 4004.0f / 32768.0f);
}

TEST_F(MixerFixture, StreamAndDecodedChannelsMixTheSameFrames) {
    // The same render sequence runs once with a decoded sound and once with a stream, and each
    // pass checks the ramp against its index.
    for (bool stream : {false, true}) {
        std::shared_ptr<Channel> ch;
        ASSERT_EQ(mixer.play(rampSound(20000, stream), nullptr, false, ch), Ok);
        auto out = device.render(20100);
        // The step 997 samples positions spread across the whole 20000-frame ramp.
        for (int i = 0; i < 20000; i += 997) ASSERT_FLOAT_EQ(out[2 * i], i / 32768.0f) << i;
        // Output frame 20000 lies just past the ramp's end and must be silent.
        EXPECT_EQ(out[2 * 20000], 0.0f);
        EXPECT_FALSE(ch->isPlaying());
    }
}

TEST_F(MixerFixture, FadePointsReachTheirValuesAtTheirSamples) {
    auto group = mixer.createGroup();
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(constantSound(4000, 32767), group, false, ch), Ok);
    // Points are (group frame, volume). Between points the volume is linear: frame 200 is halfway
    // from 0 to 1, giving 0.5, and frame 400 is halfway from 1 to 0.25, giving 0.625. After the
    // last point its value holds.
    group->addFadePoint(100, 0.0f);
    group->addFadePoint(300, 1.0f);
    group->addFadePoint(500, 0.25f);
    auto out = device.render(1000);
    // The constant 32767 decodes to 32767 / 32768, not quite 1.
    const float full = 32767.0f / 32768.0f;
    EXPECT_FLOAT_EQ(out[2 * 50], 0.0f);  // before the first point: its value
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
    EXPECT_NEAR(out[2 * 200], 0.5f * full, 1e-6);
    EXPECT_FLOAT_EQ(out[2 * 300], full);
    EXPECT_NEAR(out[2 * 400], 0.625f * full, 1e-6);
    EXPECT_FLOAT_EQ(out[2 * 500], 0.25f * full);
    EXPECT_FLOAT_EQ(out[2 * 900], 0.25f * full);
    EXPECT_EQ(group->fadePoints().size(), 3u);
    // Removing the range 100..500 drops all three points, so both ends of the range are included.
    group->removeFadePoints(100, 500);
    EXPECT_TRUE(group->fadePoints().empty());
}

TEST_F(MixerFixture, GroupVolumeAndChannelVolumeMultiply) {
    auto group = mixer.createGroup();
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(constantSound(100), group, false, ch), Ok);
    group->setVolume(0.5f);
    ch->setVolume(0.5f);
    auto out = device.render(10);
    // Sound 0.5 times group 0.5 times channel 0.5 gives 0.125.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
}

TEST_F(MixerFixture, GroupClockAdvancesAtItsPitch) {
    auto group = mixer.createGroup();
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(rampSound(30000, false), group, false, ch), Ok);
    group->setPitch(1.5f);
    auto out = device.render(8000);
    // At pitch 1.5, 8000 output frames advance the group clock by about 12000.
    EXPECT_NEAR(static_cast<double>(group->clock()), 12000.0, 3.0);
    // The output reads the group's mix 1.5 frames per output frame.
    EXPECT_NEAR(out[2 * 4000] * 32768.0f, 6000.0f, 1.0f);
    group->setPitch(0.8f);
    uint64_t before = group->clock();
    device.render(1000);
    // At pitch 0.8, 1000 output frames advance the clock by about 800.
    EXPECT_NEAR(static_cast<double>(group->clock() - before), 800.0, 3.0);
}

// Doubles every sample and counts its calls.
struct DoublingDsp : Dsp {
    int calls = 0;
    // Writes 2 * frames floats, one per side of each stereo frame, and returns 0.
    int process(const float* in, float* out, unsigned frames, int, int) override {
        ++calls;
        for (unsigned i = 0; i < 2 * frames; ++i) out[i] = in[i] * 2;
        return 0;
    }
};

TEST_F(MixerFixture, HeadDspProcessesTheGroupMix) {
    auto group = mixer.createGroup();
    auto dsp = std::make_shared<DoublingDsp>();
    group->setDsp(dsp);
    std::shared_ptr<Channel> ch;
    ASSERT_EQ(mixer.play(constantSound(1000), group, false, ch), Ok);
    auto out = device.render(512);
    // The constant 0.5 doubled gives 1.0.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // 512 frames in 256-frame blocks means two DSP calls.
    EXPECT_EQ(dsp->calls, 2);
    group->setDsp(nullptr);
    out = device.render(10);
    // With the DSP cleared, the plain 0.5 comes back.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST_F(MixerFixture, StoppedOrReleasedGroupSilencesItsChannels) {
    auto group = mixer.createGroup();
    std::shared_ptr<Channel> a, b;
    ASSERT_EQ(mixer.play(constantSound(4000), group, false, a), Ok);
    group->stop();
    // stop() on the group ends its channel at once, before any render.
    EXPECT_FALSE(a->isPlaying());
    ASSERT_EQ(mixer.play(constantSound(4000), group, false, b), Ok);
    group->release();
    // release() also ends a channel added after the group was stopped.
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(firstNonZero(device.render(100)), -1);
}

// Covers a channel that ends by itself and one stopped by the test. The inner scope drops the
// test's own references, so the weak_ptr shows whether anything still holds the sound.
TEST_F(MixerFixture, ChannelsTheMixDropsAreFreedByTheGameThread) {
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended");
        std::weak_ptr<Sound> watch;
        {
            auto s = constantSound(100);
            watch = s;
            std::shared_ptr<Channel> c;
            ASSERT_EQ(mixer.play(s, nullptr, false, c), Ok);
            if (stopped) c->stop();
        }
        device.render(256);  // the mix drops the channel in this block
        // After the mix has dropped the channel, the sound is still alive until the game thread
        // reclaims it.
        EXPECT_FALSE(watch.expired());
        mixer.reclaimEnded();
        // reclaimEnded() releases the last reference, so the sound is freed here.
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(MixerFixture, PlayWithoutSoundIsRefused) {
    std::shared_ptr<Channel> ch;
    EXPECT_EQ(mixer.play(nullptr, nullptr, false, ch), ErrInvalidParam);
    // A refused play leaves the out-parameter null.
    EXPECT_FALSE(ch);
}

}  // namespace
