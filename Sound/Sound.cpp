#include "Sound.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sound {
namespace {

// Reads a decoded sound's frames.
class BufferReader : public Decoder {
public:
    BufferReader(const std::vector<float>& samples, const SoundInfo& info) : _samples(samples) { _info = info; }

    int64_t read(float* out, int64_t frames) override {
        int64_t n = std::clamp<int64_t>(_info.frames - _pos, 0, frames);
        std::memcpy(out, _samples.data() + _pos * _info.channels,
                    static_cast<size_t>(n * _info.channels) * sizeof(float));
        _pos += n;
        return n;
    }

    bool seek(int64_t frame) override {
        if (frame < 0 || frame > _info.frames) return false;
        _pos = frame;
        return true;
    }

private:
    const std::vector<float>& _samples;
    int64_t _pos = 0;
};

constexpr int64_t kDecodeChunk = 16384;
constexpr int64_t kTrustedReserveFrames = int64_t{1} << 22;

}  // namespace

int Sound::load(const Source& source, bool stream, std::shared_ptr<Sound>& out) {
    out.reset();
    int result = Ok;
    auto decoder = openDecoder(source, result);
    if (!decoder) return result;

    std::shared_ptr<Sound> sound(new Sound());
    sound->_info = decoder->info();
    sound->_stream = stream;
    if (stream) {
        sound->_source = source;
    } else {
        const int ch = sound->_info.channels;
        std::vector<float>& s = sound->_samples;
        // The reported length may be wrong for damaged or hostile files: reserve no
        // more than a short song from it and read until the end. A sound too large
        // for memory is refused rather than ending the program.
        int64_t total = 0;
        try {
            s.reserve(static_cast<size_t>(std::min(sound->_info.frames, kTrustedReserveFrames) * ch));
            while (true) {
                s.resize(static_cast<size_t>((total + kDecodeChunk) * ch));
                int64_t n = decoder->read(s.data() + total * ch, kDecodeChunk);
                total += n;
                if (n < kDecodeChunk) break;
            }
            s.resize(static_cast<size_t>(total * ch));
            s.shrink_to_fit();
        } catch (const std::bad_alloc&) {
            return ErrBadData;
        }
        if (total == 0) return ErrBadData;
        sound->_info.frames = total;
    }
    out = std::move(sound);
    return Ok;
}

std::unique_ptr<Decoder> Sound::openReader() const {
    if (!_stream) return std::make_unique<BufferReader>(_samples, _info);
    int result = Ok;
    return openDecoder(_source, result);
}

}  // namespace sound
