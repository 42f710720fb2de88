/*
 * Runs all four band filters on one sample per call to next, one band per vector lane. The
 * constructor copies each band's sections into lane-wise coefficients and pads bands shorter than
 * kDepth with pass-through sections. The filter state carries over between calls, so one bank
 * filters one signal from its first sample.
 */
#include "BandFilterBank.h"

namespace {

// With g = 1 and all other coefficients 0, w[n] = x[n] and y[n] = w[n], so the value passes
// through unchanged.
constexpr FilterSection kPassThrough{0, 0, 0, 0, 1};

}  // namespace

BandFilterBank::BandFilterBank(const FilterSection* sections, const Band (&bands)[kBands],
                               const FilterSection& smoothing) {
    for (int s = 0; s < kDepth; ++s) {
        for (int lane = 0; lane < kBands; ++lane) {
            const FilterSection& f =
                s < bands[lane].sectionCount ? sections[bands[lane].firstSection + s] : kPassThrough;
            _b1[s][lane] = static_cast<float>(f.b1);
            _b2[s][lane] = static_cast<float>(f.b2);
            _a1[s][lane] = static_cast<float>(f.a1);
            _a2[s][lane] = static_cast<float>(f.a2);
            _g[s][lane] = static_cast<float>(f.g);
        }
    }
    _smoothing[0] = static_cast<float>(smoothing.b1);
    _smoothing[1] = static_cast<float>(smoothing.b2);
    _smoothing[2] = static_cast<float>(smoothing.a1);
    _smoothing[3] = static_cast<float>(smoothing.a2);
    _smoothing[4] = static_cast<float>(smoothing.g);
}

void BandFilterBank::next(float x, float energy[kBands]) {
    Lanes y = {x, x, x, x};
    for (int s = 0; s < kDepth; ++s) {
        Lanes w = _g[s] * y - _a1[s] * _w1[s] - _a2[s] * _w2[s];
        y = w + _b1[s] * _w1[s] + _b2[s] * _w2[s];
        _w2[s] = _w1[s];
        _w1[s] = w;
    }
    y = y * y;
    // Only lane 0's squared output goes through the scalar smoothing section; lanes 1–3 report
    // their squares as they are.
    float w = _smoothing[4] * y[0] - _smoothing[2] * _s1 - _smoothing[3] * _s2;
    energy[0] = w + _smoothing[0] * _s1 + _smoothing[1] * _s2;
    _s2 = _s1;
    _s1 = w;
    for (int lane = 1; lane < kBands; ++lane) energy[lane] = y[lane];
}
