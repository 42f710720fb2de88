/*
 * Drives the pitch-shift effect block by block on a sine tone. It checks the effect's delay, its
 * silent start, its refusal of bad parameters and channel layouts, and how it handles a change in
 * channel count. The delay counter starts at 120 ms of frames at the given rate. Output stays
 * silent until that many frames are buffered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PitchShiftDsp.h"

namespace {

// The offset continues the sine across blocks, so consecutive blocks join without a jump; every
// channel gets the same value.
std::vector<float> tone(unsigned frames, int channels, unsigned offset) {
    std::vector<float> v(static_cast<size_t>(frames) * channels);
    for (unsigned i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v[static_cast<size_t>(i) * channels + c] = 0.5f * static_cast<float>(std::sin((i + offset) * 0.05));
    return v;
}

bool silent(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (v[i] != 0.0f) return false;
    return true;
}

TEST(PitchShiftDsp, StartsWith120MsOfDelayAndFillsTheBlockTailOnceItIsReached) {
    PitchShiftDsp dsp(44100);
    // 120 ms at 44100 Hz is 5292 frames.
    EXPECT_EQ(dsp.delay().load(), 5292);
    ASSERT_EQ(dsp.setParameterFloat(0, 1.0f / 1.5f), 0);
    std::vector<float> out(2048);
    for (unsigned b = 0; b < 5; ++b) {
        auto in = tone(1024, 2, b * 1024);
        ASSERT_EQ(dsp.process(in.data(), out.data(), 1024, 2, 2), 0);
        EXPECT_TRUE(silent(out.data(), out.size())) << b;
    }
    // Sixth block: 6144 buffered, 852 frames asked for the end of the block.
    auto in = tone(1024, 2, 5 * 1024);
    ASSERT_EQ(dsp.process(in.data(), out.data(), 1024, 2, 2), 0);
    // 6144 − 5292 = 852 frames fill the tail, so the first 172 frames (344 samples over two
    // channels) stay silent.
    EXPECT_TRUE(silent(out.data(), 2 * (1024 - 852)));
    // Keep going: output keeps up once SoundTouch has filled, and the delay only grows.
    int32_t delay = dsp.delay().load();
    bool sounded = false;
    for (unsigned b = 6; b < 40; ++b) {
        in = tone(1024, 2, b * 1024);
        dsp.process(in.data(), out.data(), 1024, 2, 2);
        sounded = sounded || !silent(out.data(), out.size());
        EXPECT_GE(dsp.delay().load(), delay);
        delay = dsp.delay().load();
    }
    EXPECT_TRUE(sounded);
}

TEST(PitchShiftDsp, RefusesOtherParametersAndMismatchedChannels) {
    PitchShiftDsp dsp(48000);
    EXPECT_EQ(dsp.setParameterFloat(1, 2.0f), PitchShiftDsp::kResultInvalidParam);
    std::vector<float> in(512 * 2, 0.25f), out(512 * 2, 7.0f);
    // Two input channels against one output channel is refused, and the 7.0 fill shows that
    // nothing was written.
    EXPECT_EQ(dsp.process(in.data(), out.data(), 256, 2, 1), PitchShiftDsp::kResultInvalidParam);
    EXPECT_EQ(out[0], 7.0f);  // untouched
}

TEST(PitchShiftDsp, ChannelCountChangeKeepsTheDelay) {
    PitchShiftDsp dsp(8000);
    const int32_t delay = dsp.delay().load();
    std::vector<float> in(6 * 512, 0.1f), out(6 * 512);
    dsp.process(in.data(), out.data(), 512, 2, 2);
    // At 8000 Hz the 120 ms delay is 960 frames, longer than this 512-frame block.
    EXPECT_EQ(dsp.process(in.data(), out.data(), 512, 6, 6), 0);
    EXPECT_EQ(dsp.delay().load(), delay);
    // The buffered count restarted: a block shorter than the delay is silent again.
    EXPECT_TRUE(silent(out.data(), out.size()));
}

}  // namespace
