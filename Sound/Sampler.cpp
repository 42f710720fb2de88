/*
 * Plays one decoded sound on a fixed set of voices. play, stopAll and the inspection calls take
 * the mixer's shared lock. render runs on the mixer thread with that lock already held and
 * advances each active voice by resampling into the output. A voice turns idle once the resampler
 * writes fewer frames than were asked for.
 */
#include "Sampler.h"

#include "MixKernel.h"

namespace sound {

Sampler::Sampler(std::shared_ptr<std::mutex> lock, std::shared_ptr<Sound> sound, int voices)
    : _lock(std::move(lock)), _sound(std::move(sound)), _voices(static_cast<size_t>(voices > 0 ? voices : 1)) {}

int Sampler::play(float volume) {
    std::lock_guard<std::mutex> g(*_lock);
    // The first idle voice wins; otherwise the busy voice with the largest position is taken over.
    // Example: with all active at positions 300, 900 and 500, voice 1 is chosen.
    int chosen = -1;
    for (size_t i = 0; i < _voices.size(); ++i) {
        if (!_voices[i].active) {
            chosen = static_cast<int>(i);
            break;
        }
        if (chosen < 0 || _voices[i].pos > _voices[static_cast<size_t>(chosen)].pos) chosen = static_cast<int>(i);
    }
    // Taking a voice restarts it at frame 0 with the new volume, whatever it was playing.
    _voices[static_cast<size_t>(chosen)] = Voice{true, 0.0, volume};
    return chosen;
}

void Sampler::stopAll() {
    std::lock_guard<std::mutex> g(*_lock);
    for (auto& v : _voices) v.active = false;
}

int Sampler::activeVoices() const {
    std::lock_guard<std::mutex> g(*_lock);
    int n = 0;
    for (const auto& v : _voices) n += v.active ? 1 : 0;
    return n;
}

std::vector<int64_t> Sampler::voicePositions() const {
    std::lock_guard<std::mutex> g(*_lock);
    std::vector<int64_t> out;
    for (const auto& v : _voices) out.push_back(v.active ? static_cast<int64_t>(v.pos) : -1);
    return out;
}

void Sampler::render(float* out, unsigned n, int rate) {
    const SoundInfo& info = _sound->info();
    // step is source frames per output frame: a 48000 Hz sound in a 44100 Hz mix advances about
    // 1.088 source frames per output frame.
    const double step = static_cast<double>(info.rate) / rate;
    for (auto& v : _voices) {
        if (!v.active) continue;
        unsigned w =
            mixResampled(_sound->samples().data(), info.frames, info.channels, true, v.pos, step, v.volume, out, n);
        if (w < n) v.active = false;
    }
}

}  // namespace sound
