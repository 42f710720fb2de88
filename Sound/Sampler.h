#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "Sound.h"

namespace sound {

// A polyphonic player of one decoded sound for key sounds: up to `voices` plays
// sound together; a play when all are busy takes over the voice furthest along.
// Voices mix straight into the master output, unaffected by any group's pitch.
class Sampler {
public:
    static constexpr int kDefaultVoices = 10;

    Sampler(std::shared_ptr<std::mutex> lock, std::shared_ptr<Sound> sound, int voices);

    // Starts a voice at `volume`; returns its index.
    int play(float volume);
    void stopAll();
    int activeVoices() const;
    // Frame position of every voice, -1 for an idle one (for inspection).
    std::vector<int64_t> voicePositions() const;
    const std::shared_ptr<Sound>& sound() const { return _sound; }

    // Mixer thread, under the lock.
    void render(float* out, unsigned n, int rate);

private:
    struct Voice {
        bool active = false;
        double pos = 0;
        float volume = 1.0f;
    };

    std::shared_ptr<std::mutex> _lock;
    std::shared_ptr<Sound> _sound;
    std::vector<Voice> _voices;
};

}  // namespace sound
