#pragma once
#include "KeySoundManagerBase.h"

template<class T> class InstanceSlot;

// Key sounds as sounds of the audio engine: one voice per key sound, restarted by
// each play; the volume is fixed when a sound loads and the rate is not applied.
class KeySoundManagerFMOD : public KeySoundManagerBase {
public:
    static KeySoundManagerFMOD* getInstance();
    static void destroyInstance();

    int load(const std::string& name, bool fromResource) override;
    void play(int index) override;
    void releaseAll() override;
    void stopAll() override;
    void setVolume(float volume) override { _volume = volume; }

private:
    friend class InstanceSlot<KeySoundManagerFMOD>;
    KeySoundManagerFMOD() = default;
    ~KeySoundManagerFMOD() override;
};
