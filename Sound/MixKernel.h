#pragma once
#include <cstdint>

namespace sound {

// Adds native frames of `src` (`channels` interleaved, `avail` frames) to the stereo
// buffer `out`, reading from the fractional frame `pos` in steps of `step` with linear
// interpolation. A mono source goes to both sides. Stops when the next output frame
// needs a frame at or beyond `avail`; with `atEnd` the frame after the last counts
// as silence. Returns the frames written; `pos` moves on.
unsigned mixResampled(const float* src, int64_t avail, int channels, bool atEnd, double& pos, double step, float gain,
                      float* out, unsigned n);

}  // namespace sound
