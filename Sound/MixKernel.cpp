/*
 * Resamples one source into a stereo buffer by linear interpolation, stopping wherever the source
 * data runs out so that the caller can refill it and resume.
 */
#include "MixKernel.h"

#include <cmath>

namespace sound {

unsigned mixResampled(const float* src, int64_t avail, int channels, bool atEnd, double& pos, double step, float gain,
                      float* out, unsigned n) {
    unsigned i = 0;
    for (; i < n; ++i) {
        auto k = static_cast<int64_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(k));
        if (k >= avail) break;
        bool haveNext = k + 1 < avail;
        // A fractional position on the last available frame needs the frame after it. Without
        // atEnd the loop stops so the caller can refill; with atEnd that next frame is zero.
        // Example: pos 2.5, avail 3 and atEnd give l = l0 × 0.5.
        if (f != 0.0f && !haveNext && !atEnd) break;
        const float* a = src + k * channels;
        float l0 = a[0];
        // A mono source copies its one sample to the right side.
        float r0 = channels > 1 ? a[1] : l0;
        float l = l0, r = r0;
        if (f != 0.0f) {
            float l1 = 0.0f, r1 = 0.0f;
            if (haveNext) {
                l1 = a[channels];
                r1 = channels > 1 ? a[channels + 1] : l1;
            }
            l = l0 + (l1 - l0) * f;
            r = r0 + (r1 - r0) * f;
        }
        out[2 * i] += l * gain;
        out[2 * i + 1] += r * gain;
        pos += step;
    }
    return i;
}

}  // namespace sound
