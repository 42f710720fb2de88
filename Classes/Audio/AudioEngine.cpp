/*
 * Runs the process-wide audio engine. getInstance creates it through InstanceSlot under a mutex.
 * Its constructor picks a sample rate, builds the mixer from the configured output buffer and
 * starts an output device. It then publishes the mixer's real rate and buffer into the static
 * fields, which tracks copy when they are built. Sounds and tracks live in vectors whose index is
 * the id handed out, so releasing a slot nulls it instead of shifting later ids. A main-thread
 * queue entry calls update each frame to reclaim ended channels and tick every track.
 */
#include "AudioEngine.h"

#include <unistd.h>

#include "AudioTrack.h"
#include "InstanceSlot.h"
#include "Logger.h"
#include "MainThreadQueue.h"
#include "NullDevice.h"
#include "OutputBuffer.h"
#include "SampleCache.h"
#include "SdlDevice.h"

// These defaults are what any reader sees before the engine exists; the constructor overwrites all
// three with the mixer's own values.
uint32_t AudioEngine::mixerRate = 44100;
uint32_t AudioEngine::dspBufferLength = 512;
int AudioEngine::dspBufferCount = 2;

namespace {

constexpr const char* kUpdateKey = "audio_update";
constexpr uint64_t kLowMemory = 1073741824;

// Guards the instance slot and pendingDevice together; getInstance holds it across
// InstanceSlot<AudioEngine>::get, so setOutputDevice cannot change pendingDevice during that call.
std::mutex instanceMutex;
std::unique_ptr<sound::Device> pendingDevice;

// Computes total physical memory as page count times page size. It returns 0 when sysconf reports
// either value as 0 or -1, and the constructor takes 0 to mean the rate should not be lowered.
uint64_t physicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    std::lock_guard<std::mutex> g(instanceMutex);
    return InstanceSlot<AudioEngine>::get();
}

void AudioEngine::destroyInstance() {
    std::lock_guard<std::mutex> g(instanceMutex);
    InstanceSlot<AudioEngine>::release();
}

void AudioEngine::setOutputDevice(std::unique_ptr<sound::Device> device) {
    std::lock_guard<std::mutex> g(instanceMutex);
    pendingDevice = std::move(device);
}

AudioEngine::AudioEngine() {
    Logger* log = Logger::getInstance();
    log->log("Audio", "Starting audio engine");
    // Takes the device left by setOutputDevice; the moved-from unique_ptr is empty afterwards, so
    // an engine made after destroyInstance uses SDL unless a device is set again.
    _device = std::move(pendingDevice);

    // With an injected device the SDL rate is not queried, so rate starts at 0 and takes the 44100
    // fallback below.
    int rate = _device ? 0 : sound::SdlDevice::nativeRate();
    if (rate <= 0) {
        log->error("Audio", "Failed to retrieve native sample rate: %s", sound::resultText(sound::ErrDevice));
        rate = 44100;
    } else {
        log->debug("Audio", "Native sample rate: %d Hz", rate);
    }
    uint64_t memory = physicalMemory();
    // Applied after either rate choice: a native 48000 Hz on a machine with fewer than kLowMemory
    // bytes becomes 22050, while an unknown size (0) leaves the rate alone.
    if (memory != 0 && memory < kLowMemory) rate = 22050;

    const OutputBuffer buffer = OutputBuffer::configured();
    _mixer = std::make_unique<sound::Mixer>(sound::Mixer::Config{rate, buffer.length, buffer.count});
    if (!_device) {
        _device = std::make_unique<sound::SdlDevice>();
        // If the SDL device fails to start, a NullDevice takes its place, so the mixer still runs
        // and its clocks still advance.
        if (_device->start(*_mixer) != sound::Ok) {
            log->error("Audio", "No audio output device; mixing in real time without output");
            _device = std::make_unique<sound::NullDevice>();
            _device->start(*_mixer);
        }
    } else {
        _device->start(*_mixer);
    }

    // Read back after start because the mixer's values are the ones that count; AudioTrack copies
    // these statics in its constructor, and KeySoundManager reads them in its own.
    dspBufferLength = _mixer->bufferLength();
    dspBufferCount = _mixer->bufferCount();
    mixerRate = static_cast<uint32_t>(_mixer->rate());
    log->log("Audio", "DSP buffer: %d x %d @ %d, device buffer %.1f ms", static_cast<int>(dspBufferLength),
             dspBufferCount, static_cast<int>(mixerRate), getDeviceBufferMs());
    // Comes last, so the first scheduled update finds _mixer and _device set.
    resumeAutoUpdate();
}

// Unschedules first, so no queued update runs during teardown. Sounds are then stopped under the
// sound lock and tracks are destroyed, each stopping and releasing its group, before the device
// stops. Member destruction then frees the device before the mixer.
AudioEngine::~AudioEngine() {
    pauseAutoUpdate();
    {
        std::lock_guard<std::recursive_mutex> g(_soundMutex);
        for (auto& s : _sounds)
            if (s) s->stop();
        _sounds.clear();
    }
    _tracks.clear();
    _device->stop();
}

void AudioEngine::update() {
    // Ended channels are reclaimed before the tracks schedule new ones.
    _mixer->reclaimEnded();
    for (size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i]) _tracks[i]->update();
}

void AudioEngine::pauseAutoUpdate() { MainThreadQueue::getInstance().unschedule(kUpdateKey); }

void AudioEngine::resumeAutoUpdate() {
    // An interval of 0 runs the lambda on every tick of the queue. The lambda captures this, so
    // pauseAutoUpdate must run before the engine goes away, as the destructor does.
    MainThreadQueue::getInstance().schedule(kUpdateKey, 0.0f, [this](float) { update(); });
}

int AudioEngine::addSound(std::shared_ptr<sound::Sound> sound) {
    std::lock_guard<std::recursive_mutex> g(_soundMutex);
    // The id is the current size, so a nulled lower slot is never reused. Only trimSlots can
    // shrink the vector so that a later add reuses the top ids: [A, null] trims to [A], and the
    // next add gets id 1.
    int id = static_cast<int>(_sounds.size());
    _sounds.push_back(std::make_unique<AudioSound>(std::move(sound), id));
    return id;
}

// Loads straight from the file without SampleCache; on failure it logs the result text and returns
// -1, otherwise it returns the new slot id.
int AudioEngine::loadFile(const std::string& path, bool stream) {
    std::shared_ptr<sound::Sound> s;
    int result = sound::Sound::load(sound::Source::file(path), stream, s);
    if (result != sound::Ok) {
        Logger::getInstance()->error("Audio", "Failed to load \"%s\": %s", path.c_str(), sound::resultText(result));
        return -1;
    }
    return addSound(std::move(s));
}

int AudioEngine::loadMemory(const std::string& name, bool fromResource, bool stream) {
    // Returns -1 without logging when the cache cannot supply the bytes; only entry->usableLength
    // bytes of entry->data are handed to the decoder.
    auto entry = SampleCache::getInstance()->load(name, fromResource);
    if (!entry) return -1;
    // The sound holds the cache entry, so its bytes outlive any eviction.
    auto source = sound::Source::memory(entry->data.data(), entry->usableLength, name, entry);
    std::shared_ptr<sound::Sound> s;
    if (sound::Sound::load(source, stream, s) != sound::Ok) return -1;
    return addSound(std::move(s));
}

int AudioEngine::loadCachedFile(const std::string& path, bool stream) { return loadMemory(path, false, stream); }

int AudioEngine::loadResource(const std::string& name, bool stream) { return loadMemory(name, true, stream); }

void AudioEngine::releaseSound(int id) {
    std::lock_guard<std::recursive_mutex> g(_soundMutex);
    // Out-of-range and already released ids are ignored; the slot becomes null and its id stays
    // taken until trimSlots.
    if (id < 0 || id >= static_cast<int>(_sounds.size()) || !_sounds[static_cast<size_t>(id)]) return;
    _sounds[static_cast<size_t>(id)]->stop();
    _sounds[static_cast<size_t>(id)].reset();
}

// Returns nullptr both for a bad id and for a released slot. The pointer is used after the lock
// drops and stays valid only until that slot is released.
AudioSound* AudioEngine::getSound(int id) {
    std::lock_guard<std::recursive_mutex> g(_soundMutex);
    if (id < 0 || id >= static_cast<int>(_sounds.size())) return nullptr;
    return _sounds[static_cast<size_t>(id)].get();
}

AudioSound* AudioEngine::playSound(int id) {
    // The mutex is recursive because getSound locks it again on this thread; startSound then runs
    // under this lock.
    std::lock_guard<std::recursive_mutex> g(_soundMutex);
    AudioSound* s = getSound(id);
    return s ? startSound(s) : nullptr;
}

AudioSound* AudioEngine::startSound(AudioSound* s) {
    if (!s) return nullptr;
    // A sound that already has a channel is returned as is, so repeated calls never create a
    // second channel.
    if (s->getChannel()) return s;
    std::shared_ptr<sound::Channel> channel;
    // The channel is created with the same flag AudioTrack uses for paused channels;
    // AudioSound::play is what unpauses it.
    if (_mixer->play(s->getSound(), nullptr, true, channel) != sound::Ok) {
        Logger::getInstance()->error("Audio", "Failed to play sound");
        return nullptr;
    }
    // The volume stored on the AudioSound carries over to each new channel.
    channel->setVolume(s->getVolume());
    s->setChannel(std::move(channel));
    return s;
}

// Only trailing null slots are popped, so live ids never move: [A, null, B, null] becomes [A,
// null, B]. The track list is trimmed outside the sound lock.
void AudioEngine::trimSlots() {
    {
        std::lock_guard<std::recursive_mutex> g(_soundMutex);
        while (!_sounds.empty() && !_sounds.back()) _sounds.pop_back();
    }
    while (!_tracks.empty() && !_tracks.back()) _tracks.pop_back();
}

int AudioEngine::createTrack() {
    int id = static_cast<int>(_tracks.size());
    _tracks.push_back(std::make_unique<AudioTrack>(*_mixer, id));
    return id;
}

AudioTrack* AudioEngine::getTrack(int id) {
    if (id < 0 || id >= static_cast<int>(_tracks.size())) return nullptr;
    return _tracks[static_cast<size_t>(id)].get();
}

// Destroying the track stops and releases its channel group; the slot stays null until trimSlots.
void AudioEngine::releaseTrack(int id) {
    if (id < 0 || id >= static_cast<int>(_tracks.size())) return;
    _tracks[static_cast<size_t>(id)].reset();
}

void AudioEngine::mixerSuspend() { _mixer->suspend(); }

void AudioEngine::mixerResume() { _mixer->resume(); }

// A device reporting 0 or less falls back to the mixer block in ms: 512 frames at 44100 Hz gives
// about 11.6 ms.
double AudioEngine::getDeviceBufferMs() const {
    const double reported = _device ? _device->bufferMs() : 0;
    return reported > 0 ? reported : getDspBufferLength(true);
}

double AudioEngine::getDspBufferLength(bool inMilliseconds) const {
    double length = _mixer->bufferLength();
    // Converts frames to ms at the mixer rate: 1024 frames at 48000 Hz gives about 21.3 ms.
    return inMilliseconds ? length * 1000.0 / _mixer->rate() : length;
}
