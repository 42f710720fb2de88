#include <atomic>
#include <thread>

#include "AudioSound.h"
#include "AudioTestSupport.h"
#include "AudioTrack.h"
#include "KeySoundManager.h"
#include "SampleCache.h"

namespace {

// The mixer renders on its own thread while the main thread drives the game's
// audio: loads during play, cells, seeks, rate changes with the pitch shift,
// fades, key sounds, suspend and release. Run under the thread sanitizer this
// shows any state the two threads share without the mixer's lock.
struct MixerThreadTest : AudioEngineFixture {
    std::atomic<bool> mixing{true};
    std::thread mixer;

    void startMixerThread() {
        mixer = std::thread([this] {
            while (mixing) device->render(AudioEngine::dspBufferLength);
        });
    }
    void TearDown() override {
        mixing = false;
        if (mixer.joinable()) mixer.join();
        KeySoundManager::destroyInstance();
        SampleCache::destroyInstance();
        AudioEngineFixture::TearDown();
    }
};

TEST_F(MixerThreadTest, GameThreadDrivesTheAudioWhileTheMixerRenders) {
    std::string music = writeWav("music.wav", toneWav(rate(), 440, 0, 2000));
    std::string key = writeWav("key.wav", WavBuilder::constant(rate(), 1, rate() / 10, 8000));
    startMixerThread();
    const uint64_t clockBefore = engine->getMixer().clock();

    for (int round = 0; round < 20; ++round) {
        int trackId = engine->createTrack();
        AudioTrack* track = engine->getTrack(trackId);
        int streamId = engine->loadFile(music, true);
        int soundId = engine->loadCachedFile(music, false);
        ASSERT_GE(streamId, 0);
        ASSERT_GE(soundId, 0);
        track->setCellTime(track->addCell(engine->getSound(streamId), 1.0f), 0);
        track->setCellTime(track->addCell(engine->getSound(soundId), 0.5f), 250);
        track->setLength(2000);
        track->setRate(round % 2 ? 1.2f : 0.8f);
        track->fadeIn(50, 0);
        track->seek(false, -20);
        track->play();

        int keyIndex = KeySoundManager::getInstance()->load(key, false);
        for (int i = 0; i < 50; ++i) {
            engine->update();
            (void)track->getPosition();
            KeySoundManager::getInstance()->play(keyIndex);
            if (i == 10) track->seek(false, 500);  // restarts the stream cell mid-way
            if (i == 20) engine->mixerSuspend();
            if (i == 22) engine->mixerResume();
            if (i == 30) track->setRate(1.0f);
            if (i == 40) {
                // A sound loaded during play.
                int late = engine->loadFile(music, false);
                engine->releaseSound(late);
            }
            std::this_thread::yield();
        }
        track->clearFades();
        engine->releaseTrack(trackId);
        engine->releaseSound(streamId);
        engine->releaseSound(soundId);
        KeySoundManager::getInstance()->releaseAll();
        engine->trimSlots();
    }
    mixing = false;
    mixer.join();
    EXPECT_GT(engine->getMixer().clock(), clockBefore);
}

}  // namespace
