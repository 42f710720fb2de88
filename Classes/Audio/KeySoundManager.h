#pragma once
#include <memory>
#include <vector>

#include "KeySoundManagerBase.h"
#include "Sampler.h"

template<class T> class InstanceSlot;

// Key sounds as samplers of the mixer: up to ten plays of one sound overlap, and
// an eleventh takes over the one furthest along. The volume applies at each play.
class KeySoundManager : public KeySoundManagerBase {
public:
    static constexpr int kVoices = 10;

    static KeySoundManager* getInstance();
    static void destroyInstance();

    int load(const std::string& name, bool fromResource) override;
    void play(int index) override;
    void releaseAll() override;
    void stopAll() override;
    void setVolume(float volume) override { _volume = volume; }
    // Stored as rate × 100; a sampler plays at its own rate.
    void setRate(float rate) override { _rate = rate * 100.0f; }

    int count() const { return static_cast<int>(_samplers.size()); }
    const std::shared_ptr<sound::Sampler>& sampler(int index) const { return _samplers[static_cast<size_t>(index)]; }

private:
    friend class InstanceSlot<KeySoundManager>;
    KeySoundManager();
    ~KeySoundManager() override;

    std::vector<std::shared_ptr<sound::Sampler>> _samplers;
};
