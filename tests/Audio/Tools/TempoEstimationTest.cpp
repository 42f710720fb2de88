#include <gtest/gtest.h>

#include <cmath>

#include "AutoTiming.h"
#include "SignalRoutines.h"
#include "TempoCandidates.h"

namespace {

struct TempoEstimation : testing::Test {
    static void SetUpTestSuite() { dsp::ensureFftTables(); }
};

// An envelope with a unit spike every `periodMs`, starting at `firstMs`.
std::vector<float> spikes(size_t length, double periodMs, double firstMs) {
    std::vector<float> e(length, 0.0f);
    for (double t = firstMs; t < static_cast<double>(length); t += periodMs) e[static_cast<size_t>(std::lrint(t))] = 1;
    return e;
}

}  // namespace

TEST(SnapBpm, RoundsToTheCoarsestStepTheErrorAllows) {
    struct Case {
        double bpm, error, snapped;
    };
    const Case cases[] = {
        {119.998, 0.001, 120},          // within 3 × error of a whole number
        {120.004, 0.01, 120},           //
        {127.47, 0.05, 127.5},          // 0.47 is not below 0.15: the half step takes it
        {133.3335, 0.0002, 400.0 / 3},  // thirds
        {123.4502, 0.0002, 123.45},     // twentieths
        {97.123, 0.00001, 97.123},      // too precise for any step: unchanged
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(AutoTiming::snapBpm(c.bpm, c.error), c.snapped) << c.bpm;
}

TEST(TempoCeiling, FastPeriodsGiveWayToTheFirstMultipleBelow545ms) {
    // 250 ms (240 BPM) is too fast; 380 is no multiple, 501 is within 10 ms of one.
    std::vector<TempoCandidate> found{{250, 1}, {380, 1}, {501, 1}};
    EXPECT_EQ(applyTempoCeiling(found, 0), 2);
    // The search stops at the first candidate of 545 ms or more.
    std::vector<TempoCandidate> stopped{{250, 1}, {600, 1}, {501, 1}};
    EXPECT_EQ(applyTempoCeiling(stopped, 0), 0);
    // A period at 220 BPM or slower stays.
    std::vector<TempoCandidate> slow{{300, 1}, {600, 1}};
    EXPECT_EQ(applyTempoCeiling(slow, 0), 0);
    // The ceiling repeats from the new choice.
    std::vector<TempoCandidate> twice{{130, 1}, {260, 1}, {520, 1}};
    EXPECT_EQ(applyTempoCeiling(twice, 0), 2);
}

TEST(TempoCeiling, RatiosNameTheMultiplesAroundTheChosenPeriod) {
    std::vector<TempoCandidate> found{{125, 1}, {250, 1}, {500, 1}, {1000, 1}, {1500, 1}, {2000, 1}};
    uint32_t above = 0, below = 0;
    findTempoRatios(found, 2, above, below);
    EXPECT_EQ(above, 3u);  // 1000 gives 2, then 1500 gives 3 and the search stops
    EXPECT_EQ(below, 4u);  // 250 gives 2, then 125 gives 4
    findTempoRatios(found, 5, above, below);
    EXPECT_EQ(above, 1u);
    EXPECT_EQ(below, 4u);  // 1500 does not divide 2000; 1000 gives 2, then 500 gives 4
}

TEST_F(TempoEstimation, ShortEnvelopeHasNoTempo) {
    AutoTimingResult result;
    ProgressReporter reporter(nullptr);
    EXPECT_EQ(AutoTiming::estimateTempo(std::vector<float>(65, 1.0f), reporter, result), kTempoNone);
}

TEST_F(TempoEstimation, SpikesEveryHalfSecondAre120Bpm) {
    AutoTimingResult result;
    std::vector<double> progress;
    ProgressReporter reporter([&progress](double v) { progress.push_back(v); });
    EXPECT_EQ(AutoTiming::estimateTempo(spikes(60000, 500, 100), reporter, result), kTempoGood);
    EXPECT_NEAR(result.rawBpm, 120, 1e-6);
    EXPECT_LT(result.bpmError, 1e-3);
    EXPECT_EQ(progress, (std::vector<double>{0.75, 0.8, 0.85, 1.0}));
}

// Past about 11.6 minutes only the first 699050 ms are correlated, so the
// transform stays within its 2^20-point tables.
TEST_F(TempoEstimation, LongSongsAreCutToFitTheTransform) {
    AutoTimingResult result;
    ProgressReporter reporter(nullptr);
    EXPECT_EQ(AutoTiming::estimateTempo(spikes(1200000, 600, 50), reporter, result), kTempoGood);
    EXPECT_NEAR(result.rawBpm, 100, 1e-6);
}

TEST_F(TempoEstimation, FlatEnvelopeHasNoTempo) {
    AutoTimingResult result;
    ProgressReporter reporter(nullptr);
    EXPECT_EQ(AutoTiming::estimateTempo(std::vector<float>(30000, 0.0f), reporter, result), kTempoNone);
}

TEST(EstimateOffset, FoldsTheEnvelopeByThePeriod) {
    ProgressReporter reporter(nullptr);
    double offset = 0;
    EXPECT_EQ(AutoTiming::estimateOffset(spikes(1000, 500, 0), 0, reporter, offset), -1);

    EXPECT_EQ(AutoTiming::estimateOffset(spikes(20000, 500, 137), 120, reporter, offset), 0);
    EXPECT_DOUBLE_EQ(offset, 137 - 1.2);

    // At 120 BPM the fold is 510 values wide and searched over 5…504: a beat at
    // 4 ms past each period start is found at 504, as the tail of the previous period.
    EXPECT_EQ(AutoTiming::estimateOffset(spikes(20000, 500, 4), 120, reporter, offset), 0);
    EXPECT_DOUBLE_EQ(offset, 504 - 1.2);
}
