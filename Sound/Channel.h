#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Sound.h"

namespace sound {

class ChannelGroup;

// One playback of a sound in a channel group. It may wait for an exact sample of
// its group's clock before it sounds, and may start at any PCM frame. A channel
// that has ended or been stopped stays a valid, silent object.
class Channel {
public:
    Channel(std::shared_ptr<std::mutex> lock, std::shared_ptr<Sound> sound, std::unique_ptr<Decoder> reader,
            std::weak_ptr<ChannelGroup> group, bool paused);

    void stop();
    bool isPlaying() const;  // neither stopped nor ended (a paused channel plays)
    void setPaused(bool paused);
    bool isPaused() const;
    void setVolume(float volume);
    float volume() const;
    // Moves to a PCM frame of the sound (native rate). A stream seeks its decoder
    // without the mixer lock (an MP3 seek may decode from the start), so the other
    // channels keep sounding; this channel is silent until the seek is done.
    int setPosition(int64_t frame);
    int64_t position() const;
    // The channel stays silent until its group's clock reaches `startClock`.
    void setDelay(uint64_t startClock);
    const std::shared_ptr<Sound>& sound() const { return _sound; }

    // Mixer thread, under the lock: adds frames for the group-clock span
    // [clock, clock + n) to the stereo buffer `out` at the mixer rate `rate`.
    void render(float* out, unsigned n, uint64_t clock, int rate);
    bool endedLocked() const { return _ended; }
    void stopLocked() { _ended = true; }

private:
    void refill();

    std::shared_ptr<std::mutex> _lock;
    std::shared_ptr<Sound> _sound;
    std::unique_ptr<Decoder> _reader;  // streams only
    std::weak_ptr<ChannelGroup> _group;
    bool _paused;
    bool _ended = false;
    bool _readerEnded = false;
    bool _seeking = false;  // the reader is being moved outside the lock
    std::mutex _seekMutex;  // one seek of the reader at a time
    float _volume = 1.0f;
    uint64_t _startClock = 0;
    double _pos = 0;          // decoded: absolute frame; stream: frame within _buffer
    int64_t _bufferBase = 0;  // stream: sound frame of _buffer[0]
    std::vector<float> _buffer;
    int64_t _bufferFrames = 0;
};

}  // namespace sound
