#pragma once
#include <map>
#include <string>

// The key-sound player interface: a chart's key sounds are loaded by name and
// played by index, with the lowest latency and many overlapping.
class KeySoundManagerBase {
public:
    virtual ~KeySoundManagerBase() = default;

    // The index of the named sound, loading it on first use; -1 when it fails
    // (a failed name is not retried until releaseAll).
    virtual int load(const std::string& name, bool fromResource) = 0;
    virtual void play(int index) = 0;
    virtual void releaseAll() = 0;
    virtual void stopAll() = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setRate(float rate) { _rate = rate; }

    float getVolume() const { return _volume; }
    float getRate() const { return _rate; }

protected:
    // Callers set the volume before they play; until then it is full.
    float _volume = 1.0f;
    float _rate = 1.0f;
    std::map<std::string, int> _names;
};
