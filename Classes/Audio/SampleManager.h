#pragma once
#include <map>
#include <string>

template<class T> class InstanceSlot;

// Interface sound effects (click, back, bell, hit, switch, shot, hover, coin and
// the fool sound), loaded on first use and kept, and named samples (chart music
// and background samples) loaded once per key.
class SampleManager {
public:
    static constexpr int kEffectCount = 9;
    static const char* const kEffectNames[kEffectCount];

    static SampleManager* getInstance();
    static void destroyInstance();

    // Plays effect 0..8 at the configured effect volume, cutting the same effect
    // if it still sounds.
    void playEffect(int index);
    // The engine sound id under `key`, loading `name` (a resource name, or a file
    // path when it holds a "/") when the key is new or was loaded from another
    // name; -1 on failure.
    int loadSample(const std::string& name, const std::string& key, bool stream);
    // Releases every named sample; effects stay.
    void releaseSamples();

    virtual ~SampleManager();

private:
    friend class InstanceSlot<SampleManager>;
    SampleManager();

    struct Sample {
        std::string name;
        int id = -1;
    };

    int _effects[kEffectCount];
    std::map<std::string, Sample> _samples;
};
