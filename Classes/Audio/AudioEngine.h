#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AudioSound.h"
#include "Device.h"
#include "Mixer.h"

template<class T> class InstanceSlot;

class AudioTrack;

// The single owner of the mixer and its output device. Keeps the loaded sounds
// and the tracks in slot lists (an id is a slot index), ticks every track once per
// frame and suspends the mixer while the application is in the background. The
// output buffering is the configuration's (OutputBuffer), read once at start.
//
// The sound list is guarded by a lock: automatic timing loads, reads and releases
// sounds from a worker thread while the main thread uses the list too.
class AudioEngine {
public:
    // Mixer values shared with every track and the play clock; before start-up
    // 44100 Hz and 512 × 2, afterwards the mixer's own.
    static uint32_t mixerRate;
    static uint32_t dspBufferLength;
    static int dspBufferCount;

    static AudioEngine* getInstance();
    static void destroyInstance();
    // Output for the next engine made by getInstance instead of the sound card
    // (tests pass a manual device). Must be called before getInstance.
    static void setOutputDevice(std::unique_ptr<sound::Device> device);

    void update();
    void pauseAutoUpdate();
    void resumeAutoUpdate();

    int loadFile(const std::string& path, bool stream);
    int loadCachedFile(const std::string& path, bool stream);
    int loadResource(const std::string& name, bool stream);
    void releaseSound(int id);
    AudioSound* getSound(int id);
    AudioSound* playSound(int id);
    AudioSound* startSound(AudioSound* sound);
    void trimSlots();

    int createTrack();
    AudioTrack* getTrack(int id);
    void releaseTrack(int id);

    void mixerSuspend();
    void mixerResume();
    double getDspBufferLength(bool inMilliseconds) const;
    // The output's buffer as the device reports it (ms); the mixed block's
    // length when the device reports none.
    double getDeviceBufferMs() const;

    sound::Mixer& getMixer() { return *_mixer; }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    friend class InstanceSlot<AudioEngine>;
    AudioEngine();
    ~AudioEngine();

    int addSound(std::shared_ptr<sound::Sound> sound);
    int loadMemory(const std::string& name, bool fromResource, bool stream);

    std::unique_ptr<sound::Mixer> _mixer;
    std::unique_ptr<sound::Device> _device;
    std::recursive_mutex _soundMutex;
    std::vector<std::unique_ptr<AudioSound>> _sounds;
    std::vector<std::unique_ptr<AudioTrack>> _tracks;
};
