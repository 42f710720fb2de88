/*
 * Plays one interface effect, loading its resource on first use and keeping the id in _effects.
 */
#include "AudioEngine.h"
#include "GlobalConfigBase.h"
#include "SampleManager.h"

void SampleManager::playEffect(int index) {
    if (index < 0 || index >= kEffectCount) return;
    AudioEngine* engine = AudioEngine::getInstance();
    // -1 marks an effect not yet loaded, so a failed load is retried next time.
    if (_effects[index] == -1) _effects[index] = engine->loadResource(kEffectNames[index], false);
    AudioSound* s = engine->getSound(_effects[index]);
    if (!s) return;
    // The effect is stopped first so a repeat restarts it.
    s->stop();
    engine->playSound(_effects[index]);
    float volume;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        volume = static_cast<float>(GlobalConfigBase::getInstance()->effectVolume) / 100.0f;
    }
    s->setVolume(volume);
    s->play();
}
