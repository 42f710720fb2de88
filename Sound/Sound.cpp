#include "Sound.h"

#include <algorithm>
#include <cstring>

namespace sound {
namespace {

// Reads a decoded sound's frames.
class BufferReader : public Decoder {
public:
    BufferReader(const std::vector<float>& samples, const SoundInfo& info) : _samples(samples) { _info = info; }

    int64_t read(float* out, int64_t frames) override {
        int64_t n = std::clamp<int64_t>(_info.frames - _pos, 0, frames);
        std::memcpy(out, _samples.data() + _pos * _info.channels, static_cast<size_t>(n * _info.channels) * sizeof(float));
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
        // The reported length may be wrong for damaged files: read until the end.
        s.reserve(static_cast<size_t>(std::min<int64_t>(sound->_info.frames, int64_t{1} << 28) * ch));
        int64_t total = 0;
        while (true) {
            s.resize(static_cast<size_t>((total + kDecodeChunk) * ch));
            int64_t n = decoder->read(s.data() + total * ch, kDecodeChunk);
            total += n;
            if (n < kDecodeChunk) break;
        }
        s.resize(static_cast<size_t>(total * ch));
        s.shrink_to_fit();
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
