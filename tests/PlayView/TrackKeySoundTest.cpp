// Key sounds laid on the play's track: automatic play and "key_sound" off hear
// each note's own sound from its exact note-time sample. A watched replay sounds
// its recorded presses, as the live play did.
#include <cmath>
#include <string>
#include <vector>

#include "../Sound/WavBuilder.h"
#include "AudioTrack.h"
#include "JudgeCodes.h"
#include "LaneModeLayer.h"
#include "PackingUtil.h"
#include "SampleManager.h"
#include "StageFixture.h"
#include "TestEnvironment.h"

namespace {

constexpr int kNotes = 4;
constexpr int32_t kFirstNote = 1000;
constexpr int32_t kStep = 170;
constexpr int kSoundMs = 10;
constexpr float kSilent = 1e-4f;

struct TrackKeySounds : StageFixture {
    std::string folder;

    void SetUp() override {
        StageFixture::SetUp();
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        setSound(false, 30, true);
        StageFixture::TearDown();
        PackingUtil::destroyInstance();
    }
    static void setSound(bool keySound, int effectVolume, bool useNke) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->keySound = keySound;
        config->keySoundType = 1;
        config->effectVolume = effectVolume;
        config->useNke = useNke;
    }
    // The level of note i's own sound: a flat 10 ms block, louder for each note.
    static int16_t level(int i) { return static_cast<int16_t>(3000 * (i + 1)); }

    // Four taps on four lanes, each with its own sound file.
    std::unique_ptr<CodeChart> chart() {
        auto made = std::make_unique<CodeChart>(4);
        const int rate = static_cast<int>(AudioEngine::mixerRate);
        for (int i = 0; i < kNotes; ++i) {
            made->tap(i, kFirstNote + i * kStep);
            const std::string path = folder + "note-" + std::to_string(i) + ".wav";
            WavBuilder::constant(rate, 1, rate * kSoundMs / 1000, level(i)).write(path);
            made->getNotes().back()->soundPath = path;
        }
        return made;
    }

    // What the track's group put out, sample by sample on the group's clock.
    struct Heard {
        std::vector<float> left;  // indexed by group clock
        uint64_t startClock = 0;  // the group clock of track time 0
    };
    Heard listen(StagePlay* stage) {
        Heard heard;
        AudioTrack* track = stage->getTrack();
        const auto frameLength = static_cast<unsigned>(AudioEngine::mixerRate * kFrame);
        for (int i = 0; i < 100000 && stage->getState() != PlayState::Ended; ++i) {
            const uint64_t clock = track->getGroup()->clock();
            const bool playing = track->isPlaying();
            const std::vector<float> out = device->render(frameLength);
            if (playing) {
                if (heard.left.size() < clock + frameLength) heard.left.resize(clock + frameLength);
                for (unsigned k = 0; k < frameLength; ++k) heard.left[clock + k] = out[2 * k];
            }
            stage->update(kFrame);
        }
        // The stage ends in the frame that judges the last note; a sound started
        // in that frame still has to be heard out.
        for (int i = 0; i < 10; ++i) {
            const std::vector<float> out = device->render(frameLength);
            const size_t at = heard.left.size();
            heard.left.resize(at + frameLength);
            for (unsigned k = 0; k < frameLength; ++k) heard.left[at + k] = out[2 * k];
        }
        // The track's position is (clock - start) in ms less the output latency.
        const double ahead = (track->getPosition() + track->getOutputLatency()) * AudioEngine::mixerRate / 1000.0;
        heard.startClock = track->getGroup()->clock() - static_cast<uint64_t>(std::llround(ahead));
        return heard;
    }

    // Each note's sound starts on the sample of its note time and sounds once:
    // silence before it, its level for exactly its length, silence after.
    static void expectEachSoundOnceAtItsNote(const Heard& heard, const std::string& what) {
        const auto rate = static_cast<int64_t>(AudioEngine::mixerRate);
        const int64_t length = rate * kSoundMs / 1000;
        float unit = 0;
        for (int i = 0; i < kNotes; ++i) {
            const int64_t at =
                static_cast<int64_t>(heard.startClock) + (kFirstNote + i * kStep) * rate / 1000;  // truncated
            ASSERT_LT(static_cast<size_t>(at + length), heard.left.size()) << what;
            if (i == 0) unit = heard.left[at] / level(0);
            EXPECT_GT(unit, 0) << what;
            EXPECT_LT(std::fabs(heard.left[at - 1]), kSilent) << what << " note " << i << " starts early";
            int64_t sounding = 0;
            for (int64_t k = at; k < at + length; ++k) sounding += std::fabs(heard.left[k] - unit * level(i)) < 1e-3f;
            EXPECT_EQ(sounding, length) << what << " note " << i << " at its level for its length";
            EXPECT_LT(std::fabs(heard.left[at + length]), kSilent) << what << " note " << i << " heard twice";
        }
        // Nothing else sounds anywhere: no copy of a sound at another time.
        int64_t total = 0;
        for (float s : heard.left) total += std::fabs(s) > kSilent;
        EXPECT_EQ(total, kNotes * length) << what;
    }
};

TEST_F(TrackKeySounds, AutoPlayHearsEachNoteSoundFromItsNoteSampleOnce) {
    // Both key-sound players: neither may play a note again on the automatic press.
    for (bool useNke : {true, false}) {
        setSound(true, 100, useNke);
        auto notes = chart();
        StagePlay* stage = start(info(notes.get(), 2, kModAuto));
        ASSERT_TRUE(stage);
        EXPECT_EQ(stage->getTrack()->getCellCount(), kNotes);
        EXPECT_EQ(stage->getLayer()->hitSound(), PlayModeLayerBase::kNoKeySounds);
        for (HitObject* note : notes->getNotes()) EXPECT_EQ(note->soundIndex, -1) << "the sound went to the track";
        expectEachSoundOnceAtItsNote(listen(stage), useNke ? "auto, sampler" : "auto, engine");
        SampleManager::getInstance()->releaseSamples();
    }
}

TEST_F(TrackKeySounds, AWatchedReplaySoundsTheRecordedPressesNotTheNoteTimes) {
    setSound(true, 100, true);
    auto notes = chart();
    // A live play pressed 25 ms late, between frames of their own.
    constexpr int32_t kLate = 25;
    StagePlay* live = start(info(notes.get(), 2, 0));
    ASSERT_TRUE(live);
    auto& played = *static_cast<LaneModeLayer*>(live->getLayer());
    EXPECT_GE(played.hitSound(), 0) << "a live play keeps the press path";
    for (int i = 0; i < kNotes; ++i) {
        playUntil(live, kFirstNote + i * kStep + kLate);
        live->pressKey(played.keyBinding()[i]);
        frame(live);
        live->releaseKey(played.keyBinding()[i]);
    }
    playToEnd(live);
    auto replay = writtenAndRead(played.record(), kModeKey);
    ASSERT_TRUE(replay);
    ASSERT_EQ(replay->getCells().size(), 2u * kNotes);
    StagePlay* watched = start(info(notes.get(), 2, 0, kPlayReplay), std::move(replay));
    ASSERT_TRUE(watched);
    EXPECT_GE(watched->getLayer()->hitSound(), 0) << "the replay plays through the press path";
    EXPECT_EQ(watched->getTrack()->getCellCount(), 0) << "nothing laid on the track";
    const auto latency =
        static_cast<int64_t>(watched->getTrack()->getOutputLatency() * AudioEngine::mixerRate / 1000.0);
    const Heard heard = listen(watched);
    // Each note's sound once, for its whole length, where its press was fed:
    // after the note time plus the lateness (less one frame), never at the note time.
    const auto rate = static_cast<int64_t>(AudioEngine::mixerRate);
    const int64_t length = rate * kSoundMs / 1000;
    const int64_t frameSamples = static_cast<int64_t>(rate * kFrame);
    int64_t sounding = 0;
    for (float s : heard.left) sounding += std::fabs(s) > kSilent;
    EXPECT_EQ(sounding, kNotes * length) << "each sound once";
    int64_t previous = 0;
    for (int i = 0; i < kNotes; ++i) {
        const int64_t pressAt = static_cast<int64_t>(heard.startClock) + (kFirstNote + i * kStep + kLate) * rate / 1000;
        int64_t begin = previous;
        while (begin < static_cast<int64_t>(heard.left.size()) && std::fabs(heard.left[begin]) <= kSilent) ++begin;
        ASSERT_LT(begin + length, static_cast<int64_t>(heard.left.size())) << "note " << i << " never sounded";
        // A press sounds at once, so it is heard one output latency after the
        // frame that fed it: at most one frame after the recorded press time.
        EXPECT_GE(begin, pressAt + latency - frameSamples) << "note " << i << " sounded before its press";
        EXPECT_LE(begin, pressAt + latency + 2 * frameSamples) << "note " << i << " sounded long after its press";
        previous = begin + length;
    }
    EXPECT_EQ(countCode(static_cast<LaneModeLayer*>(watched->getLayer())->judgements(), kJudgeMiss), 0);
}

TEST_F(TrackKeySounds, WhereTheNoteSoundsGo) {
    struct Case {
        const char* name;
        bool keySound;
        int effectVolume;
        int32_t mods;
        int cells;     // laid on the track
        bool presses;  // a live press plays a sound
    } cases[] = {
        {"live, key sounds on", true, 80, 0, 0, true},
        {"live, key sounds off", false, 80, 0, kNotes, false},
        {"auto, key sounds off", false, 80, kModAuto, kNotes, false},
        {"auto, no effect volume", true, 0, kModAuto, 0, false},
        {"live, no effect volume", false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        setSound(c.keySound, c.effectVolume, true);
        auto notes = chart();
        StagePlay* stage = start(info(notes.get(), 2, c.mods));
        ASSERT_TRUE(stage) << c.name;
        EXPECT_EQ(stage->getTrack()->getCellCount(), c.cells) << c.name;
        EXPECT_EQ(stage->getLayer()->hitSound() != PlayModeLayerBase::kNoKeySounds, c.presses) << c.name;
        SampleManager::getInstance()->releaseSamples();
    }
}

TEST_F(TrackKeySounds, NotesWithoutASoundTakeTheHitSoundOnlyWithKeySoundsOn) {
    for (bool keySound : {true, false}) {
        setSound(keySound, 80, true);
        auto notes = CodeChart::generated(4, 6, 200);
        StagePlay* stage = start(info(notes.get(), 2, kModAuto));
        ASSERT_TRUE(stage);
        EXPECT_EQ(stage->getTrack()->getCellCount(), keySound ? 6 : 0) << keySound;
        SampleManager::getInstance()->releaseSamples();
    }
}

TEST_F(TrackKeySounds, AChartOffsetChangeMovesTheLaidSounds) {
    setSound(true, 100, true);
    auto notes = chart();
    StagePlay* stage = start(info(notes.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    // A note at chart time t sounds when the play reaches it: at track time t - offset.
    stage->changeChartOffset(-30);
    Heard heard = listen(stage);
    heard.startClock += 30 * AudioEngine::mixerRate / 1000;
    expectEachSoundOnceAtItsNote(heard, "offset -30");
    notes->record.set_offset(0);
}

}  // namespace
