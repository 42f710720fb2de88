#pragma once
#include "FilterSections.h"

// The four band filters of the onset envelope run side by side, one band per
// lane of a four-float vector, so one pass over the samples filters them all.
// Each lane does exactly the single-precision operations, in the same order,
// that the band's own cascade does section after section over the whole
// signal; a band with fewer sections than the deepest one ends in
// pass-through sections, which leave its values unchanged.
class BandFilterBank {
public:
    static constexpr int kBands = 4;
    static constexpr int kDepth = 4;

    struct Band {
        int firstSection;
        int sectionCount;  // 1 … kDepth
    };

    // `sections`: the rate's section set; band 0's energy is smoothed by `smoothing`.
    BandFilterBank(const FilterSection* sections, const Band (&bands)[kBands], const FilterSection& smoothing);

    // Filters the next sample and gives each band's energy: its output squared,
    // band 0's then smoothed.
    void next(float x, float energy[kBands]);

private:
    using Lanes = float __attribute__((vector_size(16)));

    Lanes _b1[kDepth], _b2[kDepth], _a1[kDepth], _a2[kDepth], _g[kDepth];
    Lanes _w1[kDepth] = {}, _w2[kDepth] = {};
    float _smoothing[5];  // b1, b2, a1, a2, g
    float _s1 = 0, _s2 = 0;
};
