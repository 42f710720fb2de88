/*
 * Runs whole plays without display through HeadlessPlay and checks judgements, score, column maps,
 * replays and scroll positions. Charts are built by CodeChart, and StageFixture supplies the play
 * settings through info() along with record round trips and the record handed to results. A run
 * must report started() before it is driven. run() with no input plays automatic or recorded
 * input, and run(input) feeds LaneInput presses and releases in time order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "JudgeCodes.h"
#include "PlayHarness.h"

namespace {

using HeadlessPlayTest = StageFixture;

// Counts the judgements that carry one code.
int countCode(const std::vector<Judgement>& judgements, int code) {
    return static_cast<int>(
        std::count_if(judgements.begin(), judgements.end(), [&](const Judgement& j) { return j.code == code; }));
}

TEST_F(HeadlessPlayTest, AutoPlayGivesFullComboAndTheMaximumScore) {
    // score is the exact decimal text, and its digits after the point differ by mod set. shown is
    // the integer score.
    struct Case {
        int level;
        int32_t mods;
        const char* score;
        uint32_t shown;
    };
    // Every best is worth 2000 x multiplier at full bonus.
    const Case cases[] = {
        {2, 0, "400000.00", 400000},
        {4, kModRush | kModConst, "510720.0000000", 510720},
        {0, kModSlow, "171600.000000", 171600},
        {1, kModDash | kModLuck, "357000.000000", 357000},
    };
    // Every case uses the same generated chart, so only the level and mods change the score.
    for (const Case& c : cases) {
        auto chart = CodeChart::generated(7, 200, 150);
        HeadlessPlay run(*this, info(chart.get(), c.level, c.mods | kModAuto));
        ASSERT_TRUE(run.started()) << c.score;
        run.run();
        Score& score = run.score();
        // With kModAuto every note is judged best. The only other judgements are hold ticks, and
        // each tick adds to the combo.
        EXPECT_EQ(countCode(run.judgements(), kJudgeBest), 200) << c.score;
        const int ticks = countCode(run.judgements(), kJudgeHoldTick);
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(countCode(run.judgements(), kJudgeBest) + ticks, static_cast<int>(run.judgements().size()));
        EXPECT_TRUE(score.isFullCombo());
        EXPECT_EQ(score.getMaxCombo(), static_cast<uint32_t>(200 + ticks));
        // Under the comment above, dividing shown by 200 × 2000 gives each case's multiplier. For
        // example, 510720 / 400000 = 1.2768.
        EXPECT_EQ(score.getDecimalScore().toString(), c.score);
        EXPECT_EQ(score.getScore(), c.shown);
        EXPECT_EQ(score.getGrade(), 1);
        EXPECT_FLOAT_EQ(score.getAccuracy(), 100.0f);
        EXPECT_FLOAT_EQ(score.getGauge(), 1.0f);
        EXPECT_EQ(score.restartCount, 0);
    }
}

TEST_F(HeadlessPlayTest, PressesAtChosenOffsets) {
    // (note, press time, expected code) for a tap in every lane, level 2.
    struct Case {
        // Here a negative offset is early, the opposite sign of JudgeKeyTest's PressCase.
        int32_t pressOffset;  // press time - note time
        int code;
    };
    // Lane i uses case i. For level 2 the cases show 35 ms early as still best and 36 ms late as
    // cool, 110 ms late as a miss and 150 ms early as an early miss.
    const Case cases[] = {
        {0, kJudgeBest},  {-35, kJudgeBestEarly},  {36, kJudgeCool},  {-75, kJudgeCoolEarly},
        {80, kJudgeGood}, {-109, kJudgeGoodEarly}, {110, kJudgeMiss}, {-150, kJudgeMissEarly},
    };
    CodeChart chart(8);
    std::vector<LaneInput> input;
    for (int i = 0; i < 8; ++i) {
        int32_t time = 1000 + 1000 * i;
        chart.tap(i, time);
        // Each press is released 20 ms later.
        input.push_back({time + cases[i].pressOffset, i, true});
        input.push_back({time + cases[i].pressOffset + 20, i, false});
    }
    // The events are built lane by lane, so they are sorted because run takes input in time order.
    std::sort(input.begin(), input.end(), [](const LaneInput& a, const LaneInput& b) { return a.time < b.time; });
    HeadlessPlay run(*this, info(&chart, 2, 0));
    ASSERT_TRUE(run.started());
    run.run(input);
    ASSERT_EQ(run.judgements().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(run.judgements()[i].code, cases[i].code) << cases[i].pressOffset;
        EXPECT_EQ(run.judgements()[i].time, 1000 + 1000 * i + cases[i].pressOffset);
    }
    // The two misses (+110 and -150) give 2, and they leave a longest combo of 6.
    EXPECT_EQ(run.score().getCount(kJudgeMiss), 2u);
    EXPECT_EQ(run.score().getMaxCombo(), 6u);
    float mean, deviation;
    run.judge().getOffsetStats(mean, deviation);
    // The mean uses only the six hits, with the offset sign flipped: (0 + 35 - 36 + 75 - 80 + 109)
    // / 6 = 103 / 6 ≈ 17.17.
    EXPECT_FLOAT_EQ(mean, (0 + 35 - 36 + 75 - 80 + 109) / 6.0f);
}

TEST_F(HeadlessPlayTest, UnpressedNotesAreMissedAndHoldsCanBeLetGoEarly) {
    CodeChart chart(4);
    chart.tap(0, 1000);
    chart.hold(1, 2000, 3000);
    HeadlessPlay run(*this, info(&chart, 2, 0));
    ASSERT_TRUE(run.started());
    // The tap at 1000 is never pressed. The hold is pressed on time at 2000 and let go at 2500,
    // before its end at 3000.
    run.run({{2000, 1, true}, {2500, 1, false}});
    std::vector<int> codes;
    for (const Judgement& j : run.judgements()) codes.push_back(j.code);
    EXPECT_EQ(codes, (std::vector<int>{kJudgeMiss, kJudgeBest, kJudgeHoldTick, kJudgeHoldTick, kJudgeHoldTick,
                                       kJudgeHoldTick, kJudgeEarlyRelease}));
    EXPECT_FALSE(run.score().isFullCombo());
    // The expected bonus reads as 100, minus 32 for the miss, plus 1 for the best, minus 32 for
    // the early release.
    EXPECT_EQ(run.score().getBonus(), 100 - 32 + 1 - 32);
}

TEST_F(HeadlessPlayTest, MissedHoldHeadEndsTheHold) {
    // Lane 0 holds from 1000 to 1600, then a tap at 1650.
    struct Story {
        const char* name;
        std::vector<LaneInput> input;
        std::vector<Judgement> expected;
        int32_t bonus;  // the miss costs 32 once
    };
    const Story stories[] = {
        // 1200 press: the head is 200 ms late, a miss
        // 1250 release: the hold is already lost, no early release on top
        // 1300 press again, held to the end at 1600: no ticks
        // 1650 the tap, pressed on time
        {"pressed again after the miss",
         {{1200, 0, true}, {1250, 0, false}, {1300, 0, true}, {1600, 0, false}, {1650, 0, true}, {1680, 0, false}},
         {{1200, kJudgeMiss}, {1650, kJudgeBest}},
         100 - 32 + 1},
        // 1200 press: a miss; 1250 release
        // 1590 press for the tap, 60 ms early and before the hold's end: it is the tap's
        {"next note pressed before the hold's end",
         {{1200, 0, true}, {1250, 0, false}, {1590, 0, true}, {1620, 0, false}},
         {{1200, kJudgeMiss}, {1590, kJudgeCoolEarly}},
         100 - 32 - 2},
    };
    // Both stories expect the missed head to end the hold. There are no ticks, no early release
    // and only one judgement for the later tap, which leaves a max combo of 1.
    for (const Story& story : stories) {
        CodeChart chart(4);
        chart.hold(0, 1000, 1600);
        chart.tap(0, 1650);
        HeadlessPlay run(*this, info(&chart, 2, 0));
        ASSERT_TRUE(run.started()) << story.name;
        run.run(story.input);
        EXPECT_EQ(run.judgements(), story.expected) << story.name;
        EXPECT_EQ(run.score().getMaxCombo(), 1u) << story.name;
        EXPECT_EQ(run.score().getBonus(), story.bonus) << story.name;
    }
}

// A play with mistakes of every kind, recorded under the given mods.
std::vector<LaneInput> sloppyInput(const HeadlessPlay& run) {
    std::vector<LaneInput> input = run.autoInput();
    for (size_t i = 0; i < input.size(); ++i) {
        // Each press moves by (i × 37) % 181 - 90, which lies in [-90, 90]. For example, i = 3
        // gives 111 - 90 = +21 ms, while releases keep their times.
        if (input[i].pressed) input[i].time += static_cast<int32_t>((i * 37) % 181) - 90;
    }
    // Four consecutive events are removed, so some notes are never pressed.
    input.erase(input.begin() + 10, input.begin() + 14);  // some notes never pressed
    // stable_sort keeps events with equal times in their recorded order, so the replayed input
    // stays deterministic.
    std::stable_sort(input.begin(), input.end(),
                     [](const LaneInput& a, const LaneInput& b) { return a.time < b.time; });
    return input;
}

TEST_F(HeadlessPlayTest, ReplayRepeatsThePlayExactly) {
    // One pass each without mods, with Luck, and with Flip plus Hide.
    for (int32_t mods : std::vector<int32_t>{0, kModLuck, kModFlip | kModHide}) {
        auto chart = CodeChart::generated(7, 120, 170);
        HeadlessPlay live(*this, info(chart.get(), 3, mods));
        ASSERT_TRUE(live.started()) << mods;
        live.run(sloppyInput(live));

        // The record goes through a write and a read before the replay, so the replay depends only
        // on what was stored.
        auto loaded = writtenAndRead(live.record(), kModeKey);
        ASSERT_TRUE(loaded);
        // The seed of the Luck map goes with the record.
        ASSERT_EQ(loaded->getSeed(), live.record().getSeed());

        // The replay takes the loaded record and is run without given input.
        HeadlessPlay replay(*this, info(chart.get(), 3, mods, kPlayReplay), std::move(loaded));
        ASSERT_TRUE(replay.started()) << mods;
        replay.run();

        EXPECT_EQ(replay.columnMap(), live.columnMap()) << mods;
        EXPECT_EQ(replay.judgements(), live.judgements()) << mods;
        EXPECT_EQ(replay.score().getDecimalScore().toString(), live.score().getDecimalScore().toString());
        // Every judgement code from 0 to 7 must count the same in both plays.
        for (int code = 0; code < 8; ++code) EXPECT_EQ(replay.score().getCount(code), live.score().getCount(code));
        EXPECT_EQ(replay.score().getMaxCombo(), live.score().getMaxCombo());
        EXPECT_EQ(replay.score().getGauge(), live.score().getGauge());
        // The results get the watched record: the live play's cells.
        replay.stage()->finishPlay();
        // After finishPlay, the record handed to results must match the live cells one by one in
        // time, type and flag.
        HandedOver watched = StageFixture::handedOver();
        ASSERT_TRUE(watched.record);
        ASSERT_EQ(watched.record->getCells().size(), live.record().getCells().size());
        for (size_t i = 0; i < watched.record->getCells().size(); ++i) {
            auto* a = static_cast<PlayRecord::RecordCellKey*>(live.record().getCells()[i]);
            auto* b = static_cast<PlayRecord::RecordCellKey*>(watched.record->getCells()[i]);
            EXPECT_EQ(a->time, b->time);
            EXPECT_EQ(a->type, b->type);
            EXPECT_EQ(a->flag, b->flag);
        }
        // The play had every kind of judgement.
        EXPECT_GT(live.score().getCount(kJudgeMiss), 0u);
        // The checks on Miss, Cool and Good confirm that sloppyInput really produced mistakes, so
        // the replay comparison covers more than perfect hits.
        EXPECT_GT(live.score().getCount(kJudgeCool), 0u);
        EXPECT_GT(live.score().getCount(kJudgeGood), 0u);
    }
}

// A record of no input that only carries the seed of the Luck map.
std::unique_ptr<PlayRecord> seedOnly(int64_t seed) {
    // The mode must be set along with the seed for the record to drive a Luck replay.
    auto record = std::make_unique<PlayRecord>();
    record->setMode(kModeKey);
    record->setSeed(seed);
    return record;
}

TEST_F(HeadlessPlayTest, LuckAndFlipColumnMaps) {
    auto chart = CodeChart::generated(7, 10, 200);
    HeadlessPlay flipped(*this, info(chart.get(), 2, kModFlip));
    ASSERT_TRUE(flipped.started());
    // Flip reverses the seven columns.
    EXPECT_EQ(flipped.columnMap(), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));

    std::set<std::vector<int>> maps;
    // Seed 1 is used twice. Equal seeds must give equal maps, different seeds are expected to give
    // different maps, and each map must be a permutation of 0..6.
    for (int64_t seed : {1, 2, 3, 1}) {
        HeadlessPlay a(*this, info(chart.get(), 2, kModLuck, kPlayReplay), seedOnly(seed));
        HeadlessPlay b(*this, info(chart.get(), 2, kModLuck, kPlayReplay), seedOnly(seed));
        ASSERT_TRUE(a.started() && b.started()) << seed;
        EXPECT_EQ(a.columnMap(), b.columnMap());
        std::vector<int> sorted = a.columnMap();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        maps.insert(a.columnMap());
    }
    // Four runs but only three seeds, so the set holds three maps.
    EXPECT_EQ(maps.size(), 3u);  // three seeds, three maps
}

TEST_F(HeadlessPlayTest, ConstModScrollsAtTheSameSpeedEverywhere) {
    CodeChart chart(4);
    chart.section(2000, 250);
    chart.tap(0, 1000);
    chart.tap(1, 3000);
    chart.tap(2, 5000);
    HeadlessPlay scrolled(*this, info(&chart, 2, 0));
    ASSERT_TRUE(scrolled.started());
    // Without Const the third tap is placed at 2000 × 0.5 + 3000 = 4000 rather than at its time.
    // With Const its start position equals its time, 5000.
    EXPECT_EQ(scrolled.positions()[2].startPosition, 2000 * 0.5 + 3000);  // the fast section is the reference
    HeadlessPlay flat(*this, info(&chart, 2, kModConst));
    ASSERT_TRUE(flat.started());
    EXPECT_EQ(flat.positions()[2].startPosition, 5000);
}

}  // namespace
