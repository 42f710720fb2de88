/*
 * Loads each key sound once from SampleCache bytes into a mixer sampler with kVoices voices, and
 * plays it by its index in _samplers. _names maps each name to that index or to -1, so repeat
 * loads are answered from the map. releaseAll hands every sampler back to the mixer and clears
 * both containers, so indices start again from 0.
 */
#include "KeySoundManager.h"

#include "AudioEngine.h"
#include "InstanceSlot.h"
#include "Logger.h"
#include "SampleCache.h"

namespace {}

KeySoundManager* KeySoundManager::getInstance() { return InstanceSlot<KeySoundManager>::get(); }

void KeySoundManager::destroyInstance() { InstanceSlot<KeySoundManager>::release(); }

KeySoundManager::KeySoundManager() {
    _rate = 100.0f;
    // The samplers play inside the mixer: their shortest buffer is one mixer block.
    // The platform gives no audio-buffer hint, so the second figure is 0.
    auto minimumBufferMs = static_cast<int>(AudioEngine::dspBufferLength * 1000 / AudioEngine::mixerRate);
    Logger::getInstance()->log("Audio", "minbuf %d, except %d", minimumBufferMs, 0);
}

KeySoundManager::~KeySoundManager() { releaseAll(); }

int KeySoundManager::load(const std::string& name, bool fromResource) {
    auto found = _names.find(name);
    if (found != _names.end()) return found->second;
    int index = -1;
    if (auto entry = SampleCache::getInstance()->load(name, fromResource)) {
        std::shared_ptr<sound::Sound> s;
        std::shared_ptr<sound::Sampler> sampler;
        auto source = sound::Source::memory(entry->data.data(), entry->usableLength, name);
        // The sound is loaded whole (stream false) before the sampler is made from it; either
        // failure leaves index at -1.
        if (sound::Sound::load(source, false, s) == sound::Ok &&
            AudioEngine::getInstance()->getMixer().createSampler(s, kVoices, sampler) == sound::Ok) {
            // The index is taken before push_back, so it is the new sampler's position.
            index = static_cast<int>(_samplers.size());
            _samplers.push_back(std::move(sampler));
        }
    }
    _names[name] = index;
    return index;
}

void KeySoundManager::play(int index) {
    // Bad indices, including the -1 of a failed load, are ignored.
    if (index < 0 || index >= count()) return;
    _samplers[static_cast<size_t>(index)]->play(_volume);
}

void KeySoundManager::releaseAll() {
    if (!_samplers.empty()) {
        // The engine is asked for only when there are samplers to return, so clearing an empty
        // manager does not touch it.
        auto& mixer = AudioEngine::getInstance()->getMixer();
        for (auto& s : _samplers) mixer.releaseSampler(s);
    }
    _samplers.clear();
    _names.clear();
}

void KeySoundManager::stopAll() {
    for (auto& s : _samplers) s->stopAll();
}
