#pragma once
#include <memory>

#include "Channel.h"
#include "Sound.h"

// One loaded sound of the audio engine, addressed by its slot index (id), with
// at most one current channel.
class AudioSound {
public:
    AudioSound(std::shared_ptr<sound::Sound> sound, int id);

    // Restarts the current channel from PCM frame 0 and unpauses it.
    void play();
    // Stops the current channel and forgets it.
    void stop();
    void setVolume(float volume);
    float getVolume() const { return _volume; }
    // Length in ms.
    double getLength() const { return _length; }
    float getDefaultFrequency() const { return _defaultFrequency; }
    int getId() const { return _id; }

    const std::shared_ptr<sound::Sound>& getSound() const { return _sound; }
    const std::shared_ptr<sound::Channel>& getChannel() const { return _channel; }
    void setChannel(std::shared_ptr<sound::Channel> channel) { _channel = std::move(channel); }

private:
    std::shared_ptr<sound::Sound> _sound;
    std::shared_ptr<sound::Channel> _channel;
    float _defaultFrequency;
    double _length;
    float _volume = 1.0f;
    int _id;
};
