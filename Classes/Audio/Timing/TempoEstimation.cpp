#include <algorithm>
#include <cmath>

#include "AutoTiming.h"
#include "PeakInterpolation.h"
#include "SignalRoutines.h"
#include "TempoCandidates.h"

namespace {

// Inputs longer than this are cut so the autocorrelation fits one 2^20-point transform.
constexpr size_t kLongInputCut = 699050;
constexpr size_t kLongInputLimit = 1048577;
constexpr size_t kMaxLag = 4000;      // ms
constexpr size_t kPeakRadius = 15;    // a peak is the largest within ±15 lags
constexpr size_t kPeakMargin = 16;    // lags kept clear at both ends of the search
constexpr long kChainTolerance = 10;  // a multiple is confirmed within ±10 ms
constexpr long kChainEndMargin = 10;
constexpr long kRefineRadius = 10;
constexpr long kRefineHit = 8;

std::vector<size_t> findPeaks(const std::vector<float>& r, size_t limit) {
    std::vector<size_t> peaks;
    for (size_t p = kPeakMargin; p + kPeakMargin < limit; ++p) {
        if (!(r[p] > 0)) continue;
        bool highest = true;
        for (size_t j = 1; j <= kPeakRadius && highest; ++j) highest = !(r[p - j] > r[p]) && !(r[p + j] > r[p]);
        if (highest) peaks.push_back(p);
    }
    return peaks;
}

// Follows the peaks found at multiples of the period of peak `start`, fitting the
// period through the origin as it goes; the chain becomes a candidate when it
// reaches past half the searched lags and is stronger than every earlier one.
void followChain(const std::vector<float>& r, const std::vector<size_t>& peaks, size_t start, long limit, double& best,
                 std::vector<TempoCandidate>& candidates, int& chosen) {
    const long p = static_cast<long>(peaks[start]);
    double mult = 1, sumM2 = 0, sumMX = 0, slope = static_cast<double>(p);
    float sum = 0;
    int hits = 0;
    long expected = p;
    size_t j = start;
    for (;;) {
        while (j < peaks.size() && static_cast<long>(peaks[j]) < expected - kChainTolerance) ++j;
        double x;
        bool found = j < peaks.size() && static_cast<long>(peaks[j]) <= expected + kChainTolerance;
        if (found) {
            size_t q = peaks[j];
            ++hits;
            sum += r[q];
            x = static_cast<double>(q) + peakOffset(r, q);
            sumM2 += mult * mult;
            sumMX += mult * x;
            slope = sumMX / sumM2;
        } else {
            x = static_cast<double>(expected);
        }
        expected = std::lrint(x + slope);
        if (expected >= limit - kChainEndMargin || !found) break;
        mult += 1;
    }
    float mean = sum / static_cast<float>(hits);
    if (expected > limit / 2 && mean > best && mean > 0.7 * r[p]) {
        candidates.push_back({sumMX / sumM2, mean});
        if (mean > 1.25 * best) chosen = static_cast<int>(candidates.size()) - 1;
        best = mean;
    }
}

// Walks the multiples of the period over all lags, fitting the period through
// the origin; stops at the first multiple without a peak near it.
int refine(const std::vector<float>& r, double period, AutoTimingResult& out) {
    const long lagCount = static_cast<long>(r.size());
    long f = std::lrint(period);
    double mult = 1, sumM2 = 0, sumMX = 0, sumX2 = 0, slope = period;
    int hits = 0, misses = 0;
    while (f + kRefineRadius < lagCount) {
        long c = std::max(0L, f - kRefineRadius);
        for (long i = c + 1; i <= f + kRefineRadius; ++i)
            if (r[i] > r[c]) c = i;
        double x;
        if (r[c] > 0 && std::labs(c - f) <= kRefineHit) {
            ++hits;
            x = static_cast<double>(c) + peakOffset(r, static_cast<size_t>(c));
            sumM2 += mult * mult;
            sumMX += mult * x;
            sumX2 += x * x;
            slope = sumMX / sumM2;
        } else {
            ++misses;
            x = static_cast<double>(f);
        }
        f = std::lrint(x + slope);
        if (misses > 0) break;
        mult += 1;
    }
    out.rawBpm = 60000.0 * sumM2 / sumMX;
    out.bpmError = out.rawBpm * std::sqrt(hits * (sumM2 * sumX2 / (sumMX * sumMX) - 1) / (hits - 1));
    if (hits < 4) return kTempoNone;
    double sd = std::sqrt((sumX2 - sumMX * sumMX / sumM2) / (hits - 1));
    if (sd > 2.4 || out.bpmError / out.rawBpm > 0.00005) return kTempoUnreliable;
    if (misses > 0 || sd > 0.6) return kTempoFlawed;
    return kTempoGood;
}

}  // namespace

int AutoTiming::estimateTempo(const std::vector<float>& envelope, ProgressReporter& reporter, AutoTimingResult& out) {
    ProgressReporter::FinishGuard finish(&reporter);
    const size_t n = envelope.size();
    std::vector<float> r = n + n / 2 < kLongInputLimit
                               ? dsp::autocorrelate(envelope.data(), n, n / 2)
                               : dsp::autocorrelate(envelope.data(), kLongInputCut, kLongInputCut / 2);
    reporter.setProgress(0.75);

    const size_t limit = std::min(r.size(), kMaxLag);
    std::vector<size_t> peaks = findPeaks(r, limit);
    reporter.setProgress(0.8);

    std::vector<TempoCandidate> candidates;
    int chosen = -1;
    double best = 0;
    for (size_t i = 0; i < peaks.size(); ++i) {
        if (peaks[i] + kChainEndMargin >= limit) continue;
        followChain(r, peaks, i, static_cast<long>(limit), best, candidates, chosen);
    }
    reporter.setProgress(0.85);
    if (chosen < 0) return kTempoNone;

    chosen = applyTempoCeiling(candidates, chosen);
    findTempoRatios(candidates, chosen, out.ratioAbove, out.ratioBelow);
    return refine(r, candidates[chosen].period, out);
}
