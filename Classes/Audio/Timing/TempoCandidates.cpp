/*
 * Adjusts and describes the chosen tempo candidate. applyTempoCeiling moves a choice faster than
 * 220 BPM to a later candidate whose period is a multiple of it, and findTempoRatios reports
 * whole-number ratios to later and earlier candidates. Both compare periods with isMultiple.
 */
#include "TempoCandidates.h"

#include <cmath>

namespace {

constexpr double kFastestPeriod = 60000.0 / 220;  // faster tempi look for a multiple
constexpr double kMultipleLimit = 60000.0 / 110;  // the multiple looked for stays below this
constexpr double kMultipleTolerance = 10;         // ms

bool isMultiple(double longer, double shorter) {
    // std::remainder measures distance to the nearest multiple: 545 against 273 leaves −1 and
    // matches, and 280 against 273 leaves 7 and also matches.
    return std::fabs(std::remainder(longer, shorter)) <= kMultipleTolerance;
}

}  // namespace

int applyTempoCeiling(const std::vector<TempoCandidate>& candidates, int chosen) {
    while (candidates[chosen].period < kFastestPeriod) {
        int next = -1;
        for (size_t i = chosen + 1; i < candidates.size(); ++i) {
            // The search ends at the first candidate of 545 ms or more; the outer loop repeats
            // while the chosen period is under about 272.7 ms.
            if (!(candidates[i].period < kMultipleLimit)) break;
            if (isMultiple(candidates[i].period, candidates[chosen].period)) {
                next = static_cast<int>(i);
                break;
            }
        }
        if (next < 0) break;
        chosen = next;
    }
    return chosen;
}

void findTempoRatios(const std::vector<TempoCandidate>& candidates, int chosen, uint32_t& above, uint32_t& below) {
    const double period = candidates[chosen].period;
    above = 1;
    for (size_t i = chosen + 1; i < candidates.size(); ++i) {
        if (!isMultiple(candidates[i].period, period)) continue;
        // The quotient is rounded; for example, 818 / 273 gives 3 and ends the search, while
        // ratios of 1 or 2 keep it going.
        above = static_cast<uint32_t>(std::lrint(candidates[i].period / period));
        if (above >= 3) break;
    }
    below = 1;
    for (int i = chosen - 1; i >= 0; --i) {
        if (!isMultiple(period, candidates[i].period)) continue;
        below = static_cast<uint32_t>(std::lrint(period / candidates[i].period));
        if (below >= 3) break;
    }
}
