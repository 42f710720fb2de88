/*
 * Pins the production onset envelope, AutoTiming::onsetEnvelope, to a reference built directly
 * from the SignalRoutines primitives. The comparison covers three supported rates and four kinds
 * of input, including the shortest length allowed. Further tests check the output length of one
 * value per millisecond. They also check the exceptions for an unsupported rate and for too few
 * samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

#include "AutoTiming.h"
#include "BeatSynth.h"
#include "SignalRoutines.h"

namespace {

// The envelope step by step from the signal-processing routines, one band after
// the other: filter, square, smooth band 0, median, log-compress into the sum;
// then low-pass, one value per millisecond, and the smoothed-future-minus-past
// difference. The production envelope runs the bands side by side in two
// passes and must give the same floats bit for bit.
std::vector<float> stepByStepEnvelope(const std::vector<float>& x, unsigned rate) {
    // Per-rate coefficient table; the band runs and the named sections below are indices into it.
    const FilterSection* s = filterSectionsFor(rate);
    struct Band {
        int first, count;
        double weight;
        size_t advance;
    };
    // Each band gives its run of sections (first, count), its weight in the sum, and how many
    // samples ahead its compressed energy is read.
    const Band bands[] = {{0, 2, 0.3, 320}, {2, 4, 0.2, 64}, {6, 4, 0.2, 32}, {10, 2, 0.3, 0}};
    std::vector<float> acc(x.size(), 0.0f);
    for (int k = 0; k < 4; ++k) {
        // Each band filters its own copy of the input.
        std::vector<float> y = x;
        dsp::biquadCascade(bands[k].count, s + bands[k].first, y);
        for (float& v : y) v *= v;
        if (k == 0) dsp::biquadCascade(1, s + kLowEnergySection, y);
        // A band whose median energy is 0, as with sparse clicks, is left out of the sum instead
        // of being scaled by 2/0.
        float m = dsp::approxMedian(y, -4);
        if (m > 0) dsp::addLogCompressed(y, acc, bands[k].advance, 2.0f / m, bands[k].weight);
    }
    dsp::biquadCascade(2, s + kEnvelopeLowPassSection, acc);
    std::vector<float> e = dsp::resampleToMs(acc, 1000.0 / rate);
    // Smoothing the reversed copy and reversing it back runs the same filter backwards in time,
    // over the future.
    std::vector<float> forward = e, backward(e.rbegin(), e.rend());
    dsp::biquadCascade(1, s + kMsSmoothingSection, forward);
    dsp::biquadCascade(1, s + kMsSmoothingSection, backward);
    std::reverse(backward.begin(), backward.end());
    std::vector<float> d(e.size());
    for (size_t j = 0; j < d.size(); ++j)
        d[j] = (j + 1 < d.size() ? backward[j + 1] : 0.0f) - (j >= 1 ? forward[j - 1] : 0.0f);
    return d;
}

std::vector<float> envelope(const std::vector<float>& x, unsigned rate) {
    ProgressReporter reporter(nullptr);
    return AutoTiming::onsetEnvelope(x, rate, reporter);
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // memcmp compares exact bit patterns, so even -0.0f against 0.0f counts as a difference.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

TEST(OnsetEnvelope, MatchesTheStepByStepRoutinesBitForBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (unsigned rate : {32000u, 44100u, 48000u}) {
        BeatSynth drums;
        drums.kind = BeatSynth::Drums;
        drums.rate = static_cast<int>(rate);
        drums.seconds = 2.5;
        std::vector<float> music = drums.mono();
        // Half-second spacing gives four clicks in 2 s.
        std::vector<float> sparse(rate * 2, 0.0f);  // clicks in silence: most band energies are 0
        for (size_t i = 0; i < sparse.size(); i += rate / 2) sparse[i] = 0.9f;
        std::vector<float> hiss(rate / 3);
        for (float& v : hiss) v = noise(random);
        // Three samples above the minimum length that onsetEnvelope accepts.
        std::vector<float> shortest(AutoTiming::kMinSamples + 3, 0.25f);
        for (const std::vector<float>* x : {&music, &sparse, &hiss, &shortest})
            EXPECT_TRUE(sameBits(envelope(*x, rate), stepByStepEnvelope(*x, rate)))
                << rate << " Hz, " << x->size() << " samples";
    }
}

TEST(OnsetEnvelope, OneValuePerMillisecond) {
    EXPECT_EQ(envelope(std::vector<float>(44100, 0.1f), 44100).size(), 1000u);
    // 44100 samples are exactly 1000 ms; the one extra sample at 48000 Hz still yields a 1001st
    // value.
    EXPECT_EQ(envelope(std::vector<float>(48001, 0.1f), 48000).size(), 1001u);
}

TEST(OnsetEnvelope, RefusesOtherRatesAndTooFewSamples) {
    try {
        envelope(std::vector<float>(22050), 22050);
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported sample rate");
    }
    try {
        envelope(std::vector<float>(AutoTiming::kMinSamples - 1), 44100);
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Audio too short");
    }
}
