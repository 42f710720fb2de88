#pragma once
#include <memory>
#include <vector>

#include "Decoder.h"

namespace sound {

// A playable sound: either fully decoded into memory, or a stream that decodes
// while it plays (each channel of a stream reads with its own decoder).
class Sound {
public:
    // Opens `source`; with `stream` off the whole sound is decoded now and its
    // length is the number of frames actually decoded.
    static int load(const Source& source, bool stream, std::shared_ptr<Sound>& out);

    const SoundInfo& info() const { return _info; }
    bool isStream() const { return _stream; }

    // The decoded frames (empty for a stream).
    const std::vector<float>& samples() const { return _samples; }

    // A fresh reader positioned at frame 0, or null when a stream cannot be reopened.
    std::unique_ptr<Decoder> openReader() const;

private:
    Sound() = default;

    SoundInfo _info;
    bool _stream = false;
    Source _source;               // kept for streams
    std::vector<float> _samples;  // decoded sounds
};

}  // namespace sound
