/*
 * Exercises the key (lane) mode of the play stage: auto plays at several judge levels and mods, a
 * live play recorded, written, read back and replayed, the pause and resume countdown, a quick
 * double Escape, restarts, the intro skip, the low-gauge warning, a spinner inside a key chart and
 * input the stage refuses. Every test starts a stage through StageFixture::start and advances it
 * only with frame, playUntil or playToEnd. The judge clock therefore moves in 16 ms steps, with
 * the manual device rendering the matching audio first.
 */
#include "events/CCEventKeyboard.h"
#include "JudgeCodes.h"
#include "LaneModeLayer.h"
#include "StageFixture.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;
constexpr int kEscape = static_cast<int>(Key::KEY_ESCAPE);

// The cast assumes the stage plays the key mode, which is the default mode of StageFixture::info.
LaneModeLayer& keyLayer(StagePlay* stage) { return *static_cast<LaneModeLayer*>(stage->getLayer()); }

using StagePlayKey = StageFixture;

TEST_F(StagePlayKey, AutoPlayThroughTheStageGivesFullComboAndTheMaximumScore) {
    struct Case {
        int level;
        int32_t mods;
        const char* score;
    };
    // The score strings are compared as text, so the number of decimals each case prints is part
    // of what is checked.
    const Case cases[] = {
        {2, kModAuto, "400000.00"},
        {0, kModAuto | kModSlow, "171600.000000"},
        {1, kModAuto | kModDash | kModLuck, "357000.000000"},
    };
    for (const Case& c : cases) {
        auto chart = CodeChart::generated(7, 200, 150);
        StagePlay* stage = start(info(chart.get(), c.level, c.mods));
        ASSERT_TRUE(stage);
        playToEnd(stage);
        ASSERT_EQ(stage->getState(), PlayState::Ended) << c.score;
        LaneModeLayer& layer = keyLayer(stage);
        Score& score = layer.score();
        EXPECT_EQ(countCode(layer.judgements(), kJudgeBest), 200) << c.score;
        // At least one tick proves the generated chart holds hold notes.
        const int ticks = countCode(layer.judgements(), kJudgeHoldTick);
        EXPECT_GT(ticks, 0);
        // This sum makes every judgement either a top hit or a hold tick; any other code would
        // make the sides differ.
        EXPECT_EQ(countCode(layer.judgements(), kJudgeBest) + ticks, static_cast<int>(layer.judgements().size()));
        EXPECT_TRUE(score.isFullCombo());
        EXPECT_EQ(score.getDecimalScore().toString(), c.score);
        EXPECT_EQ(score.restartCount, 0);
        // The end is shown once, then Enter hands the results over.
        frame(stage);
        EXPECT_EQ(stage->getResultBannerCount(), 1);
        stage->releaseKey(static_cast<int>(Key::KEY_ENTER));
        EXPECT_EQ(stage->getLeave(), StagePlay::Leave::Results);
        // The results find the play, this score and the new record on the hand-over list.
        HandedOver results = handedOver();
        ASSERT_TRUE(results.info && results.record);
        EXPECT_EQ(results.info->chart, chart.get());
        // Comparing pointers proves the list holds the layer's own Score rather than a copy.
        ASSERT_EQ(results.score.get(), &score);
        EXPECT_EQ(results.record->getMode(), kModeKey);
        EXPECT_EQ(score.getGrade(), 1);
        EXPECT_FLOAT_EQ(score.getAccuracy(), 100.0f);
        EXPECT_FALSE(score.isRecordable());  // an auto play is not recorded
    }
}

// Presses a lane's key at judge times relative to the notes.
void pressAt(StageFixture& f, StagePlay* stage, const std::vector<std::tuple<int32_t, int, bool>>& input) {
    // The binding is copied once, before any frame runs.
    const std::vector<int> binding = keyLayer(stage).keyBinding();
    // playUntil only moves forward, so the input must be sorted by time; each event fires on the
    // first frame at or past its time, up to 16 ms late.
    for (const auto& [time, lane, pressed] : input) {
        f.playUntil(stage, time);
        if (pressed)
            stage->pressKey(binding[lane]);
        else
            stage->releaseKey(binding[lane]);
    }
    // After the last event the stage runs on, so the notes nobody pressed are judged too.
    f.playToEnd(stage);
}

TEST_F(StagePlayKey, LivePlayRecordedWrittenReadAndReplayedIsTheSame) {
    auto chart = CodeChart::generated(7, 60, 170);
    std::vector<std::tuple<int32_t, int, bool>> input;
    for (int i = 0; i < 60; ++i) {
        // i = 3, 14, 25, 36, 47 and 58 are skipped: six notes left as misses.
        if (i % 11 == 3) continue;  // never pressed: a miss
        // The offset (i * 37) % 141 - 70 lies within -70..70; for i = 1 it is -33, so the press
        // falls at 1000 + 170 - 33 = 1137.
        const int32_t time = 1000 + i * 170 + static_cast<int32_t>((i * 37) % 141) - 70;
        input.emplace_back(time, i % 7, true);
        // When i % 5 == 4 the key is released 255 ms after the note (i = 4 gives 1935); otherwise
        // it is released 40 ms after the press.
        input.emplace_back(i % 5 == 4 ? 1000 + i * 170 + 255 : time + 40, i % 7, false);
    }
    // Tuples sort by time, then lane, then the flag, so a release at the same ms and lane comes
    // before a press.
    std::sort(input.begin(), input.end());
    StagePlay* live = start(info(chart.get(), 2, 0));
    ASSERT_TRUE(live);
    pressAt(*this, live, input);
    ASSERT_EQ(live->getState(), PlayState::Ended);
    LaneModeLayer& played = keyLayer(live);
    EXPECT_GT(played.score().getCount(kJudgeMiss), 0u);
    EXPECT_GT(played.score().getCount(kJudgeCool) + played.score().getCount(kJudgeCoolEarly), 0u);

    // This is the same write and read a replay file goes through, so the replay checks the
    // serialized form.
    auto loaded = writtenAndRead(played.record(), kModeKey);
    ASSERT_TRUE(loaded);

    StagePlay* replay = start(info(chart.get(), 2, 0, kPlayReplay), std::move(loaded));
    ASSERT_TRUE(replay);
    playToEnd(replay);
    LaneModeLayer& watched = keyLayer(replay);
    EXPECT_EQ(watched.judgements(), played.judgements());
    EXPECT_EQ(watched.score().getDecimalScore().toString(), played.score().getDecimalScore().toString());
    // Codes 0 to 7 are compared one by one, on top of the judgement list.
    for (int code = 0; code < 8; ++code) EXPECT_EQ(watched.score().getCount(code), played.score().getCount(code));
    EXPECT_EQ(watched.score().getMaxCombo(), played.score().getMaxCombo());
    EXPECT_EQ(watched.score().getGauge(), played.score().getGauge());
    // The stage is ended explicitly here, without an Enter key, to put its own record on the
    // hand-over list.
    replay->finishPlay();
    HandedOver results = handedOver();
    ASSERT_TRUE(results.record);  // the watched replay's own record
    EXPECT_EQ(results.record->getCells().size(), played.record().getCells().size());
}

TEST_F(StagePlayKey, PauseCountdownAndResume) {
    auto chart = CodeChart::generated(4, 40, 200);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    playUntil(stage, 1500);
    stage->pressKey(kEscape);
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    EXPECT_EQ(stage->getSavedState(), PlayState::Running);
    const double held = stage->getJudgeTime();
    // 30 frames, 480 ms, with the stage paused.
    for (int i = 0; i < 30; ++i) frame(stage);
    EXPECT_EQ(stage->getJudgeTime(), held);  // nothing moves while paused
    stage->pressKey(kEscape);                // long after the first: resume, not quit
    EXPECT_EQ(stage->getState(), PlayState::Resuming);
    EXPECT_EQ(stage->getCountdown(), StagePlay::kResumeCountdown);
    // Paused again during the countdown: the saved state is the countdown.
    frame(stage);
    stage->togglePause();
    EXPECT_EQ(stage->getSavedState(), PlayState::Resuming);
    stage->togglePause();
    EXPECT_EQ(stage->getCountdown(), StagePlay::kResumeCountdown);
    int frames = 0;
    while (stage->getState() == PlayState::Resuming && frames < 1000) {
        frame(stage);
        ++frames;
    }
    EXPECT_EQ(stage->getState(), PlayState::Running);
    // Frames are counted until the state leaves Resuming; 1500 ms is about 94 frames of 16 ms, and
    // the tolerance is two frames.
    EXPECT_NEAR(frames * 16, 1500, 32);
    playToEnd(stage);
    EXPECT_TRUE(keyLayer(stage).score().isFullCombo());
}

TEST_F(StagePlayKey, EscapeTwiceQuitsAndLeavesOnce) {
    auto chart = CodeChart::generated(4, 40, 200);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    playUntil(stage, 500);
    // A second Escape one frame after the first quits, where the later Escape in
    // PauseCountdownAndResume resumed.
    stage->pressKey(kEscape);
    frame(stage);
    stage->pressKey(kEscape);  // 16 ms later
    EXPECT_EQ(stage->getLeave(), StagePlay::Leave::Hub);
    EXPECT_EQ(stage->getState(), PlayState::Idle);
    stage->finishPlay();  // too late: the stage already left
    EXPECT_EQ(stage->getLeave(), StagePlay::Leave::Hub);
}

TEST_F(StagePlayKey, RetryCountsRestartsByHowFarThePlayWent) {
    struct Case {
        double at;
        int32_t restarts;
    };
    // The same auto play restarted after reaching 5000 ms must count one restart, and after 7000
    // ms two.
    for (const Case& c : {Case{1000 + 4000, 1}, Case{1000 + 6000, 2}}) {
        auto chart = CodeChart::generated(4, 60, 200);
        StagePlay* stage = start(info(chart.get(), 2, kModAuto));
        ASSERT_TRUE(stage);
        playUntil(stage, c.at);
        stage->restart();
        EXPECT_EQ(stage->getLayer()->score().restartCount, c.restarts) << c.at;
        EXPECT_EQ(stage->getState(), PlayState::Running);
        // A restart clears the judgements and leaves the play in Running.
        EXPECT_TRUE(keyLayer(stage).judgements().empty());
        playToEnd(stage);
        EXPECT_TRUE(stage->getLayer()->score().isFullCombo());
    }
}

TEST_F(StagePlayKey, EnterSkipsTheIntroOnlyWhenTheFirstNoteIsFarAhead) {
    struct Case {
        int32_t firstNote;
        double pressAt;     // judge time of the Enter key
        double expectedAt;  // judge time one frame later, about
    };
    const Case cases[] = {
        {3000, -1000, -1000},  // no skip for a chart starting at 3000 ms
        {8000, 0, 6000},       // seeks to 2000 ms before the first note
        {8000, 6500, 6500},    // the note is 1500 ms away: only the click
    };
    for (const Case& c : cases) {
        auto chart = std::make_unique<CodeChart>(4);
        chart->tap(0, c.firstNote);
        // The second note, 500 ms later, lets the play go on after a skip.
        chart->tap(1, c.firstNote + 500);
        StagePlay* stage = start(info(chart.get(), 2, kModAuto));
        ASSERT_TRUE(stage);
        playUntil(stage, c.pressAt);
        stage->releaseKey(static_cast<int>(Key::KEY_ENTER));
        for (int i = 0; i < 3; ++i) frame(stage);
        // The 100 ms tolerance covers the three frames, 48 ms, run after the key.
        EXPECT_NEAR(stage->getJudgeTime(), c.expectedAt, 100) << c.firstNote << " " << c.pressAt;
        playToEnd(stage);
        EXPECT_TRUE(stage->getLayer()->score().isFullCombo());
    }
}

TEST_F(StagePlayKey, LowGaugeShowsTheWarningUnlessOrigin) {
    for (int32_t mods : std::vector<int32_t>{0, kModOrigin}) {
        auto chart = CodeChart::generated(4, 60, 100);
        StagePlay* stage = start(info(chart.get(), 2, mods));
        ASSERT_TRUE(stage);
        // With no mods the play is not automatic, so without input every note is let pass.
        playToEnd(stage);  // nothing pressed: every note missed
        EXPECT_LT(stage->getLayer()->score().getGauge(), 0.15f);
        EXPECT_EQ(stage->isGaugeWarningShown(), mods == 0) << mods;
        EXPECT_FALSE(stage->getLayer()->score().isFullCombo());
    }
}

// An osu key-mode chart may hold a spinner: it is skipped, the rest plays.
TEST_F(StagePlayKey, ASpinnerInAKeyChartIsSkipped) {
    auto chart = CodeChart::generated(4, 20, 200);
    // The added object comes after the generated notes, so the stable sort moves it into time
    // order and keeps notes that start together in their order.
    chart->fruit(256, 2050, 2900);  // a spinner among the column notes
    HitObjectList& notes = chart->getNotes();
    std::stable_sort(notes.begin(), notes.end(),
                     [](const HitObject* a, const HitObject* b) { return a->start.time < b->start.time; });
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    // The 20 lane notes show the added object was not made a lane note.
    EXPECT_EQ(keyLayer(stage).laneNotes().size(), 20u);
    playToEnd(stage);
    EXPECT_EQ(countCode(keyLayer(stage).judgements(), kJudgeBest), 20);
    EXPECT_TRUE(stage->getLayer()->score().isFullCombo());
}

TEST_F(StagePlayKey, BadInputIsRefusedWithAMessage) {
    auto empty = std::make_unique<CodeChart>(7);
    // A chart without notes is refused.
    EXPECT_EQ(start(info(empty.get(), 2, 0)), nullptr);

    // This chart is only used by the replay case further down.
    auto chart = CodeChart::generated(7, 10, 200);
    EXPECT_EQ(start(nullptr), nullptr);

    auto otherMode = std::make_unique<PlayRecord>();
    otherMode->setMode(kModeCatch);
    // A key play given a replay record of the catch mode is refused.
    EXPECT_EQ(start(info(chart.get(), 2, 0, kPlayReplay), std::move(otherMode)), nullptr);

    // A short stream that is not a record body; read must report failure.
    std::istringstream damaged(std::string("\x01\x02\x03", 3));
    BinaryStream reader(&damaged, nullptr);
    PlayRecord broken;
    EXPECT_FALSE(broken.read(reader, kModeKey));
}

}  // namespace
