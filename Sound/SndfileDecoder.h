#pragma once
#include <sndfile.h>

#include "Decoder.h"

namespace sound {

// WAV, FLAC, MP3, Ogg Vorbis and Opus through libsndfile, which reads them
// gaplessly and sample-exactly (the MP3 encoder delay and padding are removed).
class SndfileDecoder : public Decoder {
public:
    static std::unique_ptr<Decoder> open(const Source& source, int& result);
    ~SndfileDecoder() override;

    int64_t read(float* out, int64_t frames) override;
    bool seek(int64_t frame) override;

private:
    SndfileDecoder() = default;

    SNDFILE* _file = nullptr;
    MemoryCursor _cursor;
    std::shared_ptr<const void> _keepAlive;
    bool _eof = false;
};

}  // namespace sound
