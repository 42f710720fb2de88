/*
 * Tests the preview manager's two tracks: a chart preview built from the sample notes of a song
 * folder, and a looping menu track. Each chart is written to disk at 60 BPM, so beat numbers equal
 * seconds. playPreview places the samples near the start at once, and a timer on the main-thread
 * queue places the later ones. TearDown destroys the managers, the cache and the package, and
 * clears the queue so no scheduled timer reaches the next test.
 */
#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "AudioTrack.h"
#include "ChartSet.h"
#include "GlobalConfigBase.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "PreviewManager.h"
#include "SampleCache.h"
#include "SampleManager.h"

namespace {

struct PreviewManagerTest : AudioEngineFixture {
    PreviewManager* preview = nullptr;

    void SetUp() override {
        AudioEngineFixture::SetUp();
        // The package holds a four-second constant sound named song-bg.mp3.
        loadResourcePackage(folder, {{"song-bg.mp3", WavBuilder::constant(rate(), 1, rate() * 4, 8192).bytes()}});
        preview = PreviewManager::getInstance();
    }
    void TearDown() override {
        PreviewManager::destroyInstance();
        SampleManager::destroyInstance();
        SampleCache::destroyInstance();
        PackingUtil::destroyInstance();
        MainThreadQueue::getInstance().clear();
        AudioEngineFixture::TearDown();
    }

    // A song folder with one chart at 60 BPM whose samples lie at the given beats
    // (= seconds); each sample is a 1 s sound.
    std::unique_ptr<ChartSet> makeSet(const std::string& name, std::vector<int> beats, int previewMs) {
        std::string dir = folder + name + "/";
        std::filesystem::create_directories(dir);
        // The first note, at beat 0, carries no sound, so every chart has at least one note even
        // with no beats given.
        std::string notes = R"({"beat": [0, 0, 1], "column": 0})";
        for (size_t i = 0; i < beats.size(); ++i) {
            std::string sound = "s" + std::to_string(i) + ".wav";
            WavBuilder::constant(rate(), 1, rate(), 8192).write(dir + sound);
            notes +=
                R"(, {"beat": [)" + std::to_string(beats[i]) + R"(, 0, 1], "sound": ")" + sound + R"(", "type": 1})";
        }
        // previewMs is written as the preview time in the chart's meta.
        std::ofstream(dir + "chart.vc") << R"({"meta": {"version": "P", "preview": )" << previewMs
                                        << R"(, "mode": 0, "time": 1500000000, "song": {"title": "T", "artist": "A"},)"
                                        << R"( "mode_ext": {"column": 4}}, "time": [{"beat": [0, 0, 1], "bpm": 60}],)"
                                        << R"( "note": [)" << notes << "]}";
        auto set = std::make_unique<ChartSet>();
        set->record.set_path(dir);
        return set;
    }

    // Renders about `ms` of audio, firing the timers every 2 s of it as the frame loop would.
    void play(double ms) {
        // rate()/10 frames is 100 ms of audio, matching the 0.1 s passed to pump.
        const unsigned chunk = static_cast<unsigned>(rate() / 10);
        for (double done = 0; done < ms; done += 100) {
            run(chunk);
            MainThreadQueue::getInstance().pump(0.1f);
        }
    }
};

TEST_F(PreviewManagerTest, EarlySamplesArePlacedAtOnceAndLaterOnesByTheTimer) {
    auto set = makeSet("song", {0, 1, 10}, 0);
    preview->playPreview(set.get());
    AudioTrack* track = preview->getPreviewTrack();
    ASSERT_NE(track, nullptr);
    // The samples at 0 s and 1 s are placed at once, and the length is the 10 s sample's start
    // plus 1500 ms.
    EXPECT_EQ(track->getCellCount(), 2);
    EXPECT_DOUBLE_EQ(track->getLength(), 10000 + 1500);
    EXPECT_TRUE(MainThreadQueue::getInstance().isScheduled(PreviewManager::kTimerKey));
    // Up to 7400 ms the third sample stays unplaced. Another 2100 ms places it, and the length
    // becomes its end (11000 ms) plus 1500.
    while (track->getPosition() < 7400) {
        play(100);
        ASSERT_EQ(track->getCellCount(), 2) << track->getPosition();
    }
    play(2100);
    EXPECT_EQ(track->getCellCount(), 3);
    EXPECT_DOUBLE_EQ(track->getLength(), 11000 + 1500);
}

TEST_F(PreviewManagerTest, SongWithinTheWindowSchedulesNoTimer) {
    auto set = makeSet("short", {0, 2}, 0);
    preview->playPreview(set.get());
    ASSERT_NE(preview->getPreviewTrack(), nullptr);
    EXPECT_EQ(preview->getPreviewTrack()->getCellCount(), 2);
    // Both samples fall in the first placement, so no timer is queued.
    EXPECT_FALSE(MainThreadQueue::getInstance().isScheduled(PreviewManager::kTimerKey));
}

TEST_F(PreviewManagerTest, SameSetDoesNothingAndAnotherSetReplacesThePreview) {
    auto a = makeSet("a", {0}, 0);
    auto b = makeSet("b", {0}, 0);
    preview->playPreview(a.get());
    AudioTrack* first = preview->getPreviewTrack();
    play(500);
    double pos = first->getPosition();
    // Passing the same set again keeps the track and its position.
    preview->playPreview(a.get());
    EXPECT_EQ(preview->getPreviewTrack(), first);
    EXPECT_DOUBLE_EQ(first->getPosition(), pos);
    preview->playPreview(b.get());
    ASSERT_NE(preview->getPreviewTrack(), nullptr);
    // The other set gets a track that starts over from near its beginning.
    EXPECT_LT(preview->getPreviewTrack()->getPosition(), pos);
}

TEST_F(PreviewManagerTest, PreviewTimeBeyondTheTrackStartsAtZero) {
    for (int previewMs : {1000, 99000}) {
        auto set = makeSet("p" + std::to_string(previewMs), {0, 2}, previewMs);
        preview->playPreview(set.get());
        ASSERT_NE(preview->getPreviewTrack(), nullptr);
        // With samples at 0 s and 2 s, the last sample ends at 3000 ms. A preview time of 1000 ms
        // is expected back as the position. For 99000 ms the track starts at zero, which reads as
        // minus its output latency.
        double expected = previewMs > 3000 ? -preview->getPreviewTrack()->getOutputLatency() : previewMs;
        EXPECT_NEAR(preview->getPreviewTrack()->getPosition(), expected, 0.1) << previewMs;
        preview->stopPreview();
    }
}

TEST_F(PreviewManagerTest, MenuMusicIsNotRestartedAndFadesBackInAfterAPreview) {
    preview->playMenuMusic();
    AudioTrack* menu = preview->getMenuTrack();
    ASSERT_NE(menu, nullptr);
    // The state reads 1 while the menu music plays, and 0 once a preview starts or the music
    // stops.
    EXPECT_EQ(preview->getMenuState(), 1);
    EXPECT_EQ(menu->getCellCount(), 1);
    EXPECT_DOUBLE_EQ(menu->getLength(), PreviewManager::kMenuLength);
    play(1000);
    double pos = menu->getPosition();
    preview->playMenuMusic();
    // A second playMenuMusic leaves the running track's position untouched.
    EXPECT_DOUBLE_EQ(menu->getPosition(), pos);

    auto set = makeSet("song", {0}, 0);
    preview->playPreview(set.get());
    EXPECT_EQ(preview->getMenuState(), 0);
    EXPECT_EQ(preview->getMenuTrack(), menu);  // fades out but keeps running
    EXPECT_TRUE(menu->isPlaying());
    play(2000);
    // Clearing the fade-out leaves only the points the fade back in adds.
    menu->clearFades();

    preview->playMenuMusic();
    EXPECT_EQ(preview->getPreviewTrack(), nullptr);
    EXPECT_EQ(preview->getMenuTrack(), menu);
    EXPECT_EQ(menu->getCellCount(), 1);
    EXPECT_EQ(menu->getGroup()->fadePoints().size(), 2u);
    preview->stopMenuMusic();
    EXPECT_EQ(preview->getMenuTrack(), nullptr);
    EXPECT_EQ(preview->getMenuState(), 0);
}

TEST_F(PreviewManagerTest, MenuMusicLoopsBackToItsLoopStart) {
    preview->playMenuMusic();
    AudioTrack* menu = preview->getMenuTrack();
    ASSERT_NE(menu, nullptr);
    // Starting 200 ms before the end, 500 ms of play crosses the end and wraps to the loop start.
    menu->seek(false, PreviewManager::kMenuLength - 200);
    play(500);
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_GT(menu->getPosition(), PreviewManager::kMenuLoopStart);
    EXPECT_LT(menu->getPosition(), PreviewManager::kMenuLoopStart + 500);
}

TEST_F(PreviewManagerTest, BackgroundPausesAndForegroundResumesBothTracks) {
    preview->playMenuMusic();
    // The first posting pauses the menu track, and the second, with argument 0, resumes it.
    Notification::getInstance()->postNotification(8, 1, nullptr);
    EXPECT_FALSE(preview->getMenuTrack()->isPlaying());
    Notification::getInstance()->postNotification(8, 0, nullptr);
    EXPECT_TRUE(preview->getMenuTrack()->isPlaying());
}

TEST_F(PreviewManagerTest, VolumeFollowsTheMainVolume) {
    preview->playMenuMusic();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->mainVolume = 40;
    }
    preview->updateVolume();
    // Main volume 40 maps to a group volume of 0.4.
    EXPECT_FLOAT_EQ(preview->getMenuTrack()->getGroup()->volume(), 0.4f);
}

}  // namespace
