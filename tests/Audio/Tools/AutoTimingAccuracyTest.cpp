/*
 * Tests tempo and first-beat detection on synthetic 20-second songs of clicks or drums. There is
 * one parameterized case per tempo, first beat, sample rate and channel count. Each case writes a
 * wave file with BeatSynth, runs AutoTiming::detect on it, and compares the snapped tempo and the
 * offset against the known values. A separate test checks that an unsupported sample rate is
 * refused with an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "AutoTiming.h"
#include "BeatSynth.h"
#include "TestEnvironment.h"

namespace {

struct AccuracyCase {
    BeatSynth::Kind kind;
    double bpm;
    double firstBeatMs;
    int rate;
    int channels;
};

// Tempos run from 60 to 240 BPM, including fractional ones, over 32000, 44100 and 48000 Hz in mono
// and stereo.
const AccuracyCase kCases[] = {
    {BeatSynth::Clicks, 60, 0, 44100, 2},
    {BeatSynth::Drums, 60, 731.2, 48000, 1},
    {BeatSynth::Clicks, 72.5, 402.9, 32000, 1},
    {BeatSynth::Drums, 88, 12.6, 44100, 2},
    {BeatSynth::Clicks, 90.5, 555.5, 48000, 2},
    {BeatSynth::Drums, 100, 250, 32000, 1},
    {BeatSynth::Clicks, 123.45, 77.7, 44100, 1},
    {BeatSynth::Drums, 128, 468.1, 44100, 2},
    {BeatSynth::Clicks, 400.0 / 3, 300.2, 48000, 1},
    {BeatSynth::Drums, 137.5, 5.5, 48000, 2},
    {BeatSynth::Clicks, 150, 399.0, 32000, 2},
    {BeatSynth::Drums, 155.25, 190.4, 44100, 1},
    {BeatSynth::Clicks, 174, 333.3, 44100, 2},
    {BeatSynth::Drums, 180, 2.0, 32000, 1},
    {BeatSynth::Clicks, 200, 150.6, 48000, 1},
    {BeatSynth::Drums, 215, 99.9, 48000, 2},
    {BeatSynth::Clicks, 240, 61.1, 32000, 1},
    {BeatSynth::Drums, 240, 180.8, 44100, 2},
};

std::string caseName(const testing::TestParamInfo<AccuracyCase>& info) {
    const AccuracyCase& c = info.param;
    // The tempo is written in hundredths, so 123.45 BPM at 44100 Hz gives
    // Clicks12345cBpm44100Hz_6; the index suffix keeps the names unique.
    std::string name = (c.kind == BeatSynth::Clicks ? "Clicks" : "Drums") + std::to_string(std::lrint(c.bpm * 100)) +
                       "cBpm" + std::to_string(c.rate) + "Hz";
    return name + "_" + std::to_string(info.index);
}

struct AutoTimingAccuracy : testing::TestWithParam<AccuracyCase> {};

}  // namespace

// The tempo is snapped to the true one and the offset P − (first beat mod P)
// lands within 2 ms.
TEST_P(AutoTimingAccuracy, FindsTempoAndFirstBeat) {
    const AccuracyCase& c = GetParam();
    BeatSynth song;
    song.kind = c.kind;
    song.bpm = c.bpm;
    song.firstBeatMs = c.firstBeatMs;
    song.rate = c.rate;
    song.seconds = 20;
    const std::string path = testenv::freshFolder("accuracy") + "song.wav";
    song.writeWav(path, c.channels);

    ProgressReporter reporter(nullptr);
    AutoTimingResult result = AutoTiming::detect(path, reporter);

    const double period = 60000.0 / c.bpm;
    if (c.bpm > 220 && result.bpm != c.bpm) {
        // Faster than 220 BPM the tempo may be reported at half speed, when a
        // chain of peaks at twice the period was found; ratioBelow then says
        // that a shorter period fits too.
        EXPECT_NEAR(result.bpm, c.bpm / 2, 1e-9) << "raw " << result.rawBpm << " ± " << result.bpmError;
        EXPECT_EQ(result.ratioBelow % 2, 0u) << result.ratioBelow;
    } else {
        EXPECT_NEAR(result.bpm, c.bpm, 1e-9) << "raw " << result.rawBpm << " ± " << result.bpmError;
    }
    // At 100 BPM the period is 600 ms, and a first beat at 250 ms gives an expected offset of 350
    // ms.
    const double expected = period - std::fmod(c.firstBeatMs, period);
    // remainder folds the error into plus or minus half a period, so an offset a whole period away
    // still passes.
    EXPECT_LE(std::fabs(std::remainder(result.offset - expected, period)), 2.0)
        << "offset " << result.offset << " expected " << expected;
    EXPECT_GT(result.offset, 0);
    // The offset must lie above zero and within one period of the reported tempo.
    EXPECT_LE(result.offset, 60000.0 / result.bpm);
}

INSTANTIATE_TEST_SUITE_P(Songs, AutoTimingAccuracy, testing::ValuesIn(kCases), caseName);

TEST(AutoTimingRates, Only32And44And48kHzAreAccepted) {
    BeatSynth song;
    // 22050 Hz is none of the three accepted rates.
    song.rate = 22050;
    song.seconds = 3;
    const std::string path = testenv::freshFolder("rates") + "song.wav";
    song.writeWav(path);
    ProgressReporter reporter(nullptr);
    try {
        AutoTiming::detect(path, reporter);
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported sample rate");
    }
}
