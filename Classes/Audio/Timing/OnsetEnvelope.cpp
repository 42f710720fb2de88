#include <algorithm>
#include <array>
#include <stdexcept>

#include "AutoTiming.h"
#include "BandFilterBank.h"
#include "SignalRoutines.h"

namespace {

// The four frequency bands summed into the envelope, and what each adds: the
// log of its energy scaled by 2 / its median, times its weight, moved earlier
// by the delay its filters add (the advance) so the bands' onsets line up.
constexpr BandFilterBank::Band kBands[BandFilterBank::kBands] = {
    {kLowBandSection, 2},      // low-pass; its energy is smoothed
    {kLowMidBandSection, 4},   // band-pass
    {kHighMidBandSection, 4},  // band-pass
    {kHighBandSection, 2},     // high-pass
};
constexpr double kWeights[BandFilterBank::kBands] = {0.3, 0.2, 0.2, 0.3};
constexpr size_t kAdvances[BandFilterBank::kBands] = {320, 64, 32, 0};  // samples
constexpr size_t kLongestAdvance = 320;
constexpr int kMedianPrecision = -4;

// Log terms of the last samples of every band, enough to reach back the longest advance.
constexpr size_t kRingSize = 512;
static_assert(kRingSize > kLongestAdvance);

}  // namespace

// Band by band, the envelope is: filter the samples, square, smooth band 0,
// take the median, add weight · ln(1 + 2 / median · energy) into the sum. The
// same is done here in two passes over the samples with the bands side by side
// (the first for the medians, the second for the sum), which gives the same
// floats with a quarter of the filtering work and no copy of the signal per band.
std::vector<float> AutoTiming::onsetEnvelope(std::vector<float> samples, unsigned rate, ProgressReporter& reporter) {
    const FilterSection* sections = filterSectionsFor(rate);
    if (!sections) throw std::invalid_argument("Unsupported sample rate");
    if (samples.size() < kMinSamples) throw std::invalid_argument("Audio too short");
    const size_t n = samples.size();
    const FilterSection& smoothing = sections[kLowEnergySection];
    dsp::FlushToZero ftz;
    float energy[BandFilterBank::kBands];

    std::vector<dsp::MedianHistogram> histograms(BandFilterBank::kBands, dsp::MedianHistogram(kMedianPrecision));
    {
        ProgressReporter step = reporter.subRange(0.4);
        BandFilterBank bank(sections, kBands, smoothing);
        for (size_t j = 0; j < n; ++j) {
            bank.next(samples[j], energy);
            for (int k = 0; k < BandFilterBank::kBands; ++k) histograms[k].add(energy[k]);
        }
    }

    // A band silent for half the song has no level to scale by (2 / 0); it adds nothing.
    bool adds[BandFilterBank::kBands];
    float scales[BandFilterBank::kBands], factors[BandFilterBank::kBands];
    size_t ends[BandFilterBank::kBands];
    for (int k = 0; k < BandFilterBank::kBands; ++k) {
        float median = histograms[k].median();
        adds[k] = median > 0.0f && dsp::logCompressedFits(n, kAdvances[k]);
        scales[k] = adds[k] ? 2.0f / median : 0.0f;
        factors[k] = dsp::logFactor(kWeights[k]);
        ends[k] = adds[k] ? dsp::logCompressedEnd(n, kAdvances[k]) : 0;
    }

    // The sum is written over the samples: value i is complete only once sample
    // i + 320 has been read, and sample i was read long before.
    std::vector<float>& acc = samples;
    {
        ProgressReporter step = reporter.subRange(0.8);
        std::array<std::array<float, kRingSize>, BandFilterBank::kBands> terms{};
        // Sum value i takes band k's term of sample i + advance, bands in order.
        auto sumAt = [&](size_t i) {
            float sum = 0.0f;
            for (int k = 0; k < BandFilterBank::kBands; ++k)
                if (i < ends[k]) sum += terms[k][(i + kAdvances[k]) % kRingSize];
            acc[i] = sum;
        };
        BandFilterBank bank(sections, kBands, smoothing);
        for (size_t j = 0; j < n; ++j) {
            bank.next(acc[j], energy);
            for (int k = 0; k < BandFilterBank::kBands; ++k)
                terms[k][j % kRingSize] = dsp::logCompressed(energy[k], scales[k], factors[k]);
            if (j >= kLongestAdvance) sumAt(j - kLongestAdvance);
        }
        for (size_t i = n - kLongestAdvance; i < n; ++i) sumAt(i);
    }
    dsp::biquadCascade(2, sections + kEnvelopeLowPassSection, acc);

    std::vector<float> e = dsp::resampleToMs(acc, 1000.0 / rate);
    samples = {};
    reporter.setProgress(0.9);

    // Smoothed forwards and backwards; the difference of the smoothed future and
    // the smoothed past peaks where the level rises.
    std::vector<float> forward = e;
    dsp::biquadCascade(1, sections + kMsSmoothingSection, forward);
    std::vector<float> backward(e.rbegin(), e.rend());
    dsp::biquadCascade(1, sections + kMsSmoothingSection, backward);
    std::reverse(backward.begin(), backward.end());

    const size_t len = e.size();
    std::vector<float> d(len);
    for (size_t j = 0; j < len; ++j) {
        float future = j + 1 < len ? backward[j + 1] : 0.0f;
        float past = j >= 1 ? forward[j - 1] : 0.0f;
        d[j] = future - past;
    }
    reporter.finish();
    return d;
}
