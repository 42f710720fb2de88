/*
 * Wraps one loaded sound and its optional channel. The engine supplies the channel, play rewinds
 * and unpauses it, and stop ends and drops it; the stored volume carries to later channels.
 */
#include "AudioSound.h"

#include "Logger.h"

// The length is frames × 1000 / rate, so 88200 frames at 44100 Hz gives 2000 ms. It depends on
// _defaultFrequency being declared, and so set, before _length.
AudioSound::AudioSound(std::shared_ptr<sound::Sound> sound, int id)
    : _sound(std::move(sound)), _defaultFrequency(static_cast<float>(_sound->info().rate)),
      _length(static_cast<double>(_sound->info().frames) * 1000.0 / _defaultFrequency), _id(id) {}

void AudioSound::play() {
    if (!_channel) {
        Logger::getInstance()->log("Audio", "play: NULL");
        return;
    }
    _channel->setPosition(0);
    _channel->setPaused(false);
}

void AudioSound::stop() {
    if (_channel) _channel->stop();
    _channel.reset();
}

void AudioSound::setVolume(float volume) {
    _volume = volume;
    if (_channel) _channel->setVolume(volume);
}
