/*
 * Maps keys to loaded engine sounds together with the name each came from, and keeps the effect
 * ids that playEffect fills lazily.
 */
#include "SampleManager.h"

#include "AudioEngine.h"
#include "InstanceSlot.h"
#include "Logger.h"

namespace {}

const char* const SampleManager::kEffectNames[kEffectCount] = {
    "click.ogg", "back.ogg", "bell.ogg", "hit.ogg", "switch.ogg", "shot.ogg", "hover.ogg", "coin.ogg", "fool-sound.ogg",
};

SampleManager* SampleManager::getInstance() { return InstanceSlot<SampleManager>::get(); }

void SampleManager::destroyInstance() { InstanceSlot<SampleManager>::release(); }

SampleManager::SampleManager() {
    // -1 marks each effect as not yet loaded.
    for (int& id : _effects) id = -1;
}

SampleManager::~SampleManager() { releaseSamples(); }

int SampleManager::loadSample(const std::string& name, const std::string& key, bool stream) {
    auto found = _samples.find(key);
    if (found != _samples.end()) {
        // Same key and same name reuse the loaded sound without loading it again.
        if (found->second.name == name) return found->second.id;
        // The key now names another file (the next chart's music under the same
        // key): the old sound must not be played in its place.
        AudioEngine::getInstance()->releaseSound(found->second.id);
        _samples.erase(found);
    }
    AudioEngine* engine = AudioEngine::getInstance();
    bool isPath = name.find('/') != std::string::npos;
    int id = isPath ? engine->loadCachedFile(name, stream) : engine->loadResource(name, stream);
    // Failures are not stored, so a later call loads again.
    if (id < 0) {
        Logger::getInstance()->debug("Audio", "Cannot load %s", name.c_str());
        return -1;
    }
    _samples[key] = Sample{name, id};
    return id;
}

// Only the named samples are released, never the effects. trimSlots runs once, and only when
// something was held.
void SampleManager::releaseSamples() {
    if (!_samples.empty()) {
        AudioEngine* engine = AudioEngine::getInstance();
        for (auto& [key, sample] : _samples)
            if (sample.id >= 0) engine->releaseSound(sample.id);
        engine->trimSlots();
    }
    _samples.clear();
}
