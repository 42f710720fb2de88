#pragma once

namespace sound {

// A custom effect in a channel group's head slot. It runs on the mixer thread on
// blocks of the group's own clock domain (the group's pitch applies after it).
class Dsp {
public:
    virtual ~Dsp() = default;

    // Processes `frames` interleaved frames from `in` into `out` (never the same
    // buffer). Returns Ok (0) or an error code; on an error the block passes unchanged.
    virtual int process(const float* in, float* out, unsigned frames, int inChannels, int outChannels) = 0;
};

}  // namespace sound
