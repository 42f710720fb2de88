/*
 * Pulls mixer output only on request, in blocks of at most the mixer's buffer length; the max with
 * 1 keeps a zero buffer length from looping forever.
 */
#include "ManualDevice.h"

#include <algorithm>

namespace sound {

std::vector<float> ManualDevice::render(unsigned frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames), 0.0f);
    if (!_mixer) return out;
    const unsigned block = std::max(1u, _mixer->bufferLength());
    for (unsigned done = 0; done < frames;) {
        unsigned n = std::min(block, frames - done);
        _mixer->render(out.data() + 2 * static_cast<size_t>(done), n);
        done += n;
    }
    return out;
}

}  // namespace sound
