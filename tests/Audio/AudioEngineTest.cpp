/*
 * Exercises AudioEngine's table of loaded sounds, its channels and its mixer suspension, on the
 * fixture's manual device, where the mix moves only when a test renders. The tests check how ids
 * are handed out and trimmed, what unknown ids and failed loads return, and how a sound's channel
 * is created, played and stopped. One test checks that a track's clock stands still while the
 * mixer is suspended. The last test loads and releases sounds from two threads at once while the
 * mix runs.
 */
#include <atomic>
#include <thread>

#include "AudioTestSupport.h"
#include "AudioTrack.h"

namespace {

using AudioEngineTest = AudioEngineFixture;

TEST_F(AudioEngineTest, ReportsTheMixerValuesAfterStartUp) {
    // The default buffer is 1024 frames and there are 2 buffers. In milliseconds the buffer is
    // 1024 * 1000 / rate, for example about 21.33 ms at 48000 Hz.
    EXPECT_EQ(AudioEngine::dspBufferLength, 1024u);
    EXPECT_EQ(AudioEngine::dspBufferCount, 2);
    EXPECT_EQ(AudioEngine::mixerRate, static_cast<uint32_t>(engine->getMixer().rate()));
    EXPECT_DOUBLE_EQ(engine->getDspBufferLength(false), 1024.0);
    EXPECT_DOUBLE_EQ(engine->getDspBufferLength(true), 1024.0 * 1000 / rate());
}

TEST_F(AudioEngineTest, SoundIdsGrowUntilTrailingSlotsAreTrimmed) {
    // 800 frames at 8000 Hz make the 100 ms length checked at the end.
    std::string path = writeWav("a.wav", WavBuilder::constant(8000, 1, 800, 1000));
    EXPECT_EQ(engine->loadFile(path, false), 0);
    EXPECT_EQ(engine->loadFile(path, false), 1);
    EXPECT_EQ(engine->loadFile(path, true), 2);
    engine->releaseSound(1);
    EXPECT_EQ(engine->getSound(1), nullptr);
    // Releasing id 1 leaves its slot empty without reusing it, so the next load gets 3.
    EXPECT_EQ(engine->loadFile(path, false), 3);
    engine->releaseSound(2);
    engine->releaseSound(3);
    engine->trimSlots();
    // After 2 and 3 are released, `trimSlots` drops the empty slots at the end, including 1. The
    // next load therefore gets id 1 again.
    EXPECT_EQ(engine->loadFile(path, false), 1);
    EXPECT_DOUBLE_EQ(engine->getSound(0)->getLength(), 100.0);
    EXPECT_FLOAT_EQ(engine->getSound(0)->getDefaultFrequency(), 8000.0f);
}

TEST_F(AudioEngineTest, UnknownIdsNameNoSound) {
    EXPECT_EQ(engine->getSound(-1), nullptr);
    EXPECT_EQ(engine->getSound(5), nullptr);
    EXPECT_EQ(engine->playSound(5), nullptr);
    engine->releaseSound(7);
    EXPECT_EQ(engine->getTrack(0), nullptr);
}

TEST_F(AudioEngineTest, FailedLoadsReturnMinusOne) {
    Logger::getInstance()->setKeepHistory();
    // The log names the failed path in quotes, and `logged` searches the kept history for that
    // message.
    EXPECT_EQ(engine->loadFile(folder + "missing.ogg", false), -1);
    EXPECT_TRUE(logged("Failed to load \"" + folder + "missing.ogg\""));
    EXPECT_EQ(engine->loadCachedFile(folder + "missing.ogg", true), -1);
    EXPECT_EQ(engine->loadResource("no-such-resource.ogg", false), -1);
    std::string empty = writeWav("empty.wav", WavBuilder());
    // A WAV holding no samples fails to load, just as a missing file does.
    EXPECT_EQ(engine->loadFile(empty, false), -1);
}

TEST_F(AudioEngineTest, StartSoundMakesOneChannelAndPlayRestartsIt) {
    // The sound is a constant 16384, that is 0.5 of full scale.
    std::string path = writeWav("a.wav", WavBuilder::constant(rate(), 1, 4000, 16384));
    int id = engine->loadFile(path, false);
    AudioSound* s = engine->playSound(id);
    ASSERT_NE(s, nullptr);
    auto channel = s->getChannel();
    // `startSound` on a sound that already has a channel returns the same sound and keeps that
    // channel.
    EXPECT_EQ(engine->startSound(s), s);
    EXPECT_EQ(s->getChannel(), channel);
    EXPECT_EQ(firstAbove(device->render(100), 0.1f), -1);  // paused until played
    s->setVolume(0.5f);
    s->play();
    // A sample of 0.5 at volume 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(device->render(10)[0], 0.25f);
    s->stop();
    EXPECT_EQ(s->getChannel(), nullptr);
    s->play();  // no channel: logged, nothing happens
}

TEST_F(AudioEngineTest, SuspendedMixerHoldsTrackClocks) {
    int t = engine->createTrack();
    AudioTrack* track = engine->getTrack(t);
    track->setLength(10000);
    track->play();
    // `run` calls `update` after each block, which moves the track clock. While the mixer is
    // suspended, 4096 more rendered frames must leave the position unchanged.
    run(2048);
    double before = track->getPosition();
    engine->mixerSuspend();
    run(4096);
    EXPECT_DOUBLE_EQ(track->getPosition(), before);
    engine->mixerResume();
    run(1024);
    EXPECT_GT(track->getPosition(), before);
}

// Automatic timing loads, reads and releases sounds on a worker thread while the
// main thread does the same: the sound list must stay consistent.
TEST_F(AudioEngineTest, SoundListIsSafeFromAWorkerThread) {
    std::string path = writeWav("a.wav", WavBuilder::constant(8000, 1, 80, 1000));
    std::atomic<bool> failed{false};
    // The worker uses `loadFile` while the main thread uses `loadCachedFile`. Each checks that the
    // id it got still names a sound, and the worker also checks that the sound reports that same
    // id.
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            int id = engine->loadFile(path, false);
            AudioSound* s = engine->getSound(id);
            if (!s || s->getId() != id) failed = true;
            engine->releaseSound(id);
        }
    });
    for (int i = 0; i < 200; ++i) {
        int id = engine->loadCachedFile(path, false);
        if (!engine->getSound(id)) failed = true;
        engine->releaseSound(id);
        // Rendering between the table changes keeps the mixer running while both threads edit the
        // list.
        device->render(16);
    }
    worker.join();
    EXPECT_FALSE(failed);
}

}  // namespace
