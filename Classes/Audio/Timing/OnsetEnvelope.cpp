#include <algorithm>
#include <stdexcept>

#include "AutoTiming.h"
#include "SignalRoutines.h"

namespace {

// The four frequency bands summed into the envelope. The advance moves each band
// earlier by the delay its filters add, so their onsets line up.
struct Band {
    int firstSection;
    int sectionCount;
    bool smoothEnergy;  // band 0's energy is smoothed before the median
    double weight;
    size_t advance;  // samples
};

constexpr Band kBands[] = {
    {kLowBandSection, 2, true, 0.3, 320},
    {kLowMidBandSection, 4, false, 0.2, 64},
    {kHighMidBandSection, 4, false, 0.2, 32},
    {kHighBandSection, 2, false, 0.3, 0},
};

constexpr int kMedianPrecision = -4;

}  // namespace

std::vector<float> AutoTiming::onsetEnvelope(const std::vector<float>& samples, unsigned rate,
                                             ProgressReporter& reporter) {
    const FilterSection* sections = filterSectionsFor(rate);
    if (!sections) throw std::invalid_argument("Unsupported sample rate");
    if (samples.size() < kMinSamples) throw std::invalid_argument("Audio too short");
    const size_t n = samples.size();

    // One work buffer for all bands: fresh memory costs a page fault per page on
    // first touch, which on a long song costs more than the filtering.
    std::vector<float> acc(n, 0.0f), y(n);
    int bandIndex = 0;
    for (const Band& band : kBands) {
        ProgressReporter step = reporter.subRange((bandIndex + 1) * 0.2);
        std::copy(samples.begin(), samples.end(), y.begin());
        dsp::biquadCascade(band.sectionCount, sections + band.firstSection, y);
        step.setProgress(0.6);
        for (float& v : y) v *= v;
        if (band.smoothEnergy) dsp::biquadCascade(1, sections + kLowEnergySection, y);
        step.setProgress(0.8);
        float median = dsp::approxMedian(y, kMedianPrecision);
        // A band that is silent for half the song has no level to scale by; it adds
        // nothing rather than infinities.
        if (median > 0.0f) dsp::addLogCompressed(y, acc, band.advance, 2.0f / median, band.weight);
        step.finish();
        ++bandIndex;
    }
    y = {};
    dsp::biquadCascade(2, sections + kEnvelopeLowPassSection, acc);

    std::vector<float> e = dsp::resampleToMs(acc, 1000.0 / rate);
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
