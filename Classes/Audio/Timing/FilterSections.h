#pragma once

// One second-order filter section of the onset envelope:
//   w[n] = g·x[n] − a1·w[n−1] − a2·w[n−2],  y[n] = w[n] + b1·w[n−1] + b2·w[n−2].
struct FilterSection {
    double b1, b2, a1, a2, g;
};

// Every supported sample rate has one set of kFilterSectionCount sections, in these roles.
constexpr int kFilterSectionCount = 16;
constexpr int kLowBandSection = 0;           // 0–1 low-pass (band 0)
constexpr int kLowMidBandSection = 2;        // 2–5 band-pass (band 1)
constexpr int kHighMidBandSection = 6;       // 6–9 band-pass (band 2)
constexpr int kHighBandSection = 10;         // 10–11 high-pass (band 3)
constexpr int kLowEnergySection = 12;        // smoothing of band 0's energy
constexpr int kEnvelopeLowPassSection = 13;  // 13–14 low-pass of the summed envelope
constexpr int kMsSmoothingSection = 15;      // smoothing of the 1 kHz envelope

// The sections for a sample rate (32000, 44100 or 48000 Hz); null for any other rate.
const FilterSection* filterSectionsFor(unsigned rate);
