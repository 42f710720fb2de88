#include <cmath>

#include "AutoTiming.h"
#include "PeakInterpolation.h"

namespace {

// Snapping steps, coarsest first: a tempo is rounded to 1 / divisor BPM when it
// lies closer to that grid than allowance × its error.
struct SnapStep {
    double divisor;
    double allowance;
};

constexpr SnapStep kSnapSteps[] = {
    {1, 3}, {2, 2.5}, {3, 2}, {10, 2}, {20, 1.5}, {100, 1.5}, {200, 1},
};

constexpr int kFoldMargin = 10;    // extra values folded past one period
constexpr int kFoldEdge = 5;       // values at both ends left out of the peak search
constexpr double kOnsetLag = 1.2;  // ms the envelope's peak lies after the beat

}  // namespace

double AutoTiming::snapBpm(double bpm, double bpmError) {
    for (const SnapStep& step : kSnapSteps) {
        if (std::fabs(std::remainder(bpm, 1.0 / step.divisor)) < step.allowance * bpmError)
            return static_cast<double>(std::lrint(bpm * step.divisor)) / step.divisor;
    }
    return bpm;
}

int AutoTiming::estimateOffset(const std::vector<float>& envelope, double bpm, ProgressReporter& reporter,
                               double& offset) {
    ProgressReporter::FinishGuard finish(&reporter);
    if (!(bpm > 0)) return -1;
    const double period = 60000.0 / bpm;
    const size_t width = static_cast<size_t>(std::ceil(period)) + kFoldMargin;
    const size_t n = envelope.size();
    std::vector<double> fold(width, 0.0);
    const long beats = static_cast<long>(std::ceil(static_cast<double>(n) / period));
    for (long b = 0; b < beats; ++b) {
        size_t start = static_cast<size_t>(std::lrint(static_cast<double>(b) * period));
        for (size_t i = 0; i < width && start + i < n; ++i) fold[i] += envelope[start + i];
    }
    size_t c = kFoldEdge;
    for (size_t i = kFoldEdge + 1; i + kFoldEdge < width; ++i)
        if (fold[i] > fold[c]) c = i;
    offset = static_cast<double>(c) + peakOffset(fold, c) - kOnsetLag;
    return 0;
}
