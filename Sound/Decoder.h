#pragma once
#include <cstdint>
#include <memory>

#include "SoundTypes.h"

namespace sound {

// Reads one sound as interleaved float frames at its native rate and channel count.
class Decoder {
public:
    virtual ~Decoder() = default;

    const SoundInfo& info() const { return _info; }

    // Reads up to `frames` frames into `out` (frames × channels floats). Returns the
    // frames read; fewer than asked only at the end of the sound (or of damaged data).
    virtual int64_t read(float* out, int64_t frames) = 0;

    // Moves to a frame; false when the decoder cannot get there.
    virtual bool seek(int64_t frame) = 0;

protected:
    SoundInfo _info;
};

// A read position over caller-owned bytes, for decoders reading from memory.
struct MemoryCursor {
    const unsigned char* data = nullptr;
    int64_t size = 0;
    int64_t pos = 0;

    // Copies up to `count` bytes to `out`; returns the bytes copied.
    int64_t read(void* out, int64_t count);
    // Moves to `offset` from the start, the current position or the end
    // (SEEK_SET, SEEK_CUR, SEEK_END); -1 outside the bytes.
    int64_t seek(int64_t offset, int whence);
};

// Opens the decoder that reads `source`: FFmpeg for ".m4a" and ".aac", libsndfile
// for everything else. Rates outside kMinRate..kMaxRate and more than kMaxChannels
// channels are refused. On failure returns null and sets `result`.
std::unique_ptr<Decoder> openDecoder(const Source& source, int& result);

// Checks what a decoder reported; Ok or the error to return.
int validateInfo(const SoundInfo& info);

}  // namespace sound
