/*
 * Plays one sound into a stereo float mix, either from samples held in memory or, when a Decoder
 * is given, streamed through a buffer of 8192 frames. The control methods take the lock shared
 * through `_lock`, while render reads the same fields without taking it. For a streamed sound
 * `_pos` is a fractional frame inside the buffer and `_bufferBase` the stream frame at its start;
 * refill drops the frames already played and reads more behind the rest.
 */
#include "Channel.h"

#include <cmath>
#include <cstring>

#include "MixKernel.h"

namespace sound {
namespace {
constexpr int64_t kStreamBufferFrames = 8192;
}

Channel::Channel(std::shared_ptr<std::mutex> lock, std::shared_ptr<Sound> sound, std::unique_ptr<Decoder> reader,
                 std::weak_ptr<ChannelGroup> group, bool paused)
    : _lock(std::move(lock)), _sound(std::move(sound)), _reader(std::move(reader)), _group(std::move(group)),
      _paused(paused) {
    // Only streamed channels get a buffer, sized in interleaved samples: frames times channels.
    if (_reader) _buffer.resize(static_cast<size_t>(kStreamBufferFrames * _sound->info().channels));
}

void Channel::stop() {
    std::lock_guard<std::mutex> g(*_lock);
    _ended = true;
}

bool Channel::isPlaying() const {
    std::lock_guard<std::mutex> g(*_lock);
    return !_ended;
}

void Channel::setPaused(bool paused) {
    std::lock_guard<std::mutex> g(*_lock);
    _paused = paused;
}

bool Channel::isPaused() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _paused;
}

void Channel::setVolume(float volume) {
    std::lock_guard<std::mutex> g(*_lock);
    _volume = volume;
}

float Channel::volume() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _volume;
}

int Channel::setPosition(int64_t frame) {
    if (frame < 0) return ErrInvalidParam;
    // The seek mutex lets only one seek run at a time, while the shared lock is released during
    // the decoder's seek.
    std::lock_guard<std::mutex> seekGuard(_seekMutex);
    std::unique_lock<std::mutex> g(*_lock);
    if (!_reader) {
        _pos = static_cast<double>(frame);
        return Ok;
    }
    // While `_seeking` is set render skips this channel, so the unlocked decoder seek never races
    // a mix.
    _seeking = true;
    g.unlock();
    bool reached = _reader->seek(frame);
    g.lock();
    _seeking = false;
    _bufferFrames = 0;
    _bufferBase = frame;
    _pos = 0;
    // The buffer is emptied and restarted at the new frame; a seek that fails marks the reader as
    // ended.
    _readerEnded = !reached;
    return Ok;
}

int64_t Channel::position() const {
    std::lock_guard<std::mutex> g(*_lock);
    return (_reader ? _bufferBase : 0) + static_cast<int64_t>(_pos);
}

void Channel::setDelay(uint64_t startClock) {
    std::lock_guard<std::mutex> g(*_lock);
    _startClock = startClock;
}

void Channel::refill() {
    const int ch = _sound->info().channels;
    // Only whole frames before the play position are dropped: with 8192 frames and `_pos` 8190.5,
    // 8190 go, 2 move to the front, `_bufferBase` grows by 8190 and `_pos` becomes 0.5.
    auto keep = static_cast<int64_t>(_pos);
    if (keep > _bufferFrames) keep = _bufferFrames;
    int64_t left = _bufferFrames - keep;
    std::memmove(_buffer.data(), _buffer.data() + keep * ch, static_cast<size_t>(left * ch) * sizeof(float));
    _bufferFrames = left;
    _bufferBase += keep;
    _pos -= static_cast<double>(keep);
    int64_t got = _reader->read(_buffer.data() + left * ch, kStreamBufferFrames - left);
    _bufferFrames += got;
    // A read of zero frames marks the stream's end, which lets the mix use the last frames.
    if (got == 0) _readerEnded = true;
}

void Channel::render(float* out, unsigned n, uint64_t clock, int rate) {
    if (_ended || _paused || _seeking) return;
    // A start clock at or beyond the end of this block means the channel is silent for the whole
    // block.
    if (_startClock >= clock + n) return;
    // With clock 1000, 512 frames and a start clock of 1100, mixing begins 100 frames in (200
    // floats) and covers 412 frames.
    unsigned offset = _startClock > clock ? static_cast<unsigned>(_startClock - clock) : 0;
    out += 2 * offset;
    n -= offset;
    const SoundInfo& info = _sound->info();
    // The source rate over the output rate gives the source frames per output frame: 44100 over
    // 48000 is 0.91875.
    const double step = static_cast<double>(info.rate) / rate;
    if (!_reader) {
        unsigned w =
            mixResampled(_sound->samples().data(), info.frames, info.channels, true, _pos, step, _volume, out, n);
        // Fewer frames written than asked means the samples ran out, so the channel ends.
        if (w < n) _ended = true;
        return;
    }
    while (n > 0) {
        unsigned w =
            mixResampled(_buffer.data(), _bufferFrames, info.channels, _readerEnded, _pos, step, _volume, out, n);
        out += 2 * w;
        n -= w;
        if (n == 0) break;
        // With the reader at its end the kernel has used every frame.
        if (_readerEnded) {
            _ended = true;
            return;
        }
        // The buffer is exhausted before the block is full, so it is topped up and mixing
        // continues.
        refill();
    }
}

}  // namespace sound
