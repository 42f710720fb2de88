/*
 * Keeps key sounds as ordinary AudioEngine sounds. The index returned is the engine's sound id,
 * loaded through the sample cache without streaming. Each play stops the sound's current channel
 * and starts a fresh one from frame 0.
 */
#include "KeySoundManagerFMOD.h"

#include "AudioEngine.h"
#include "InstanceSlot.h"
#include "Logger.h"

namespace {}

KeySoundManagerFMOD* KeySoundManagerFMOD::getInstance() { return InstanceSlot<KeySoundManagerFMOD>::get(); }

void KeySoundManagerFMOD::destroyInstance() { InstanceSlot<KeySoundManagerFMOD>::release(); }

KeySoundManagerFMOD::~KeySoundManagerFMOD() { releaseAll(); }

int KeySoundManagerFMOD::load(const std::string& name, bool fromResource) {
    auto found = _names.find(name);
    if (found != _names.end()) return found->second;
    AudioEngine* engine = AudioEngine::getInstance();
    int id = fromResource ? engine->loadResource(name, false) : engine->loadCachedFile(name, false);
    if (id < 0) {
        Logger::getInstance()->debug("Audio", "Cannot load %s", name.c_str());
    } else {
        // The current volume is copied onto the sound here; a later setVolume changes only sounds
        // loaded after it.
        engine->getSound(id)->setVolume(_volume);
    }
    _names[name] = id;
    return id;
}

void KeySoundManagerFMOD::play(int index) {
    AudioEngine* engine = AudioEngine::getInstance();
    AudioSound* s = engine->getSound(index);
    if (!s) return;
    // The old channel is dropped first, because startSound returns a sound that still has a
    // channel unchanged; play then rewinds and unpauses the new one.
    s->stop();
    engine->startSound(s);
    s->play();
}

void KeySoundManagerFMOD::releaseAll() {
    if (!_names.empty()) {
        AudioEngine* engine = AudioEngine::getInstance();
        for (auto& [name, id] : _names)
            if (id >= 0) engine->releaseSound(id);
        // Runs once all ids are released, so the engine's trailing empty slots are removed.
        engine->trimSlots();
    }
    _names.clear();
}

// getSound returns null for the -1 of a failed name, so such entries are skipped.
void KeySoundManagerFMOD::stopAll() {
    AudioEngine* engine = AudioEngine::getInstance();
    for (auto& [name, id] : _names)
        if (AudioSound* s = engine->getSound(id)) s->stop();
}
