#pragma once
#include <cstdint>
#include <vector>

// A beat period found by following a chain of autocorrelation peaks.
struct TempoCandidate {
    double period;    // ms
    double strength;  // mean autocorrelation of its chain
};

// Periods faster than 220 BPM give way to the first later candidate below 545 ms
// that is a multiple of them; returns the index finally chosen.
int applyTempoCeiling(const std::vector<TempoCandidate>& candidates, int chosen);

// The ratio of a longer candidate that is a multiple of the chosen period, and of
// the chosen period to a shorter candidate it is a multiple of (1 when none);
// each search stops at the first ratio of 3 or more.
void findTempoRatios(const std::vector<TempoCandidate>& candidates, int chosen, uint32_t& above, uint32_t& below);
