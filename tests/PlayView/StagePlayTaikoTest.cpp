/*
 * Plays taiko charts from drumChart() through the stage fixture. Auto play under plain, flip and
 * luck mods must hit every note, strike each big note twice, drum the roll and pop the balloon
 * without a miss. A scripted live play with wrong colours, timing spread, skipped notes and a
 * drummed roll must come out the same when its written and read record is replayed.
 */
#include "JudgeCodes.h"
#include "StageFixture.h"
#include "TaikoModeLayer.h"

namespace {

TaikoModeLayer& drums(StagePlay* stage) { return *static_cast<TaikoModeLayer*>(stage->getLayer()); }

// 60 dons and kats, every sixth big, then a roll and a balloon of 5 hits.
std::unique_ptr<CodeChart> drumChart() {
    // A chart of one column; drum() adds notes by type and time.
    auto chart = std::make_unique<CodeChart>(1);
    for (int i = 0; i < 60; ++i) {
        // i % 3 == 0 gives type 2, otherwise 1, and i % 6 == 5 adds 2. So i = 5 is type 3, i = 3
        // is type 2, and the ten notes 5, 11, …, 59 are big.
        const int32_t type = (i % 3 == 0 ? 2 : 1) + (i % 6 == 5 ? 2 : 0);
        chart->drum(type, 1000 + i * 200);
    }
    // The roll lasts 800 ms, the span the expected roll hits below are counted over.
    chart->drum(5, 13200, 14000);
    // Five hits are expected as four balloon hits and one pop.
    chart->drum(7, 14400, 15400, 5);
    chart->drum(1, 16000);
    return chart;
}

using StagePlayTaiko = StageFixture;

TEST_F(StagePlayTaiko, AutoPlayHitsEveryNoteBigNotesTwiceAndPopsTheBalloon) {
    for (int32_t mods : std::vector<int32_t>{kModAuto, kModAuto | kModFlip, kModAuto | kModLuck}) {
        auto chart = drumChart();
        StagePlay* stage = start(info(chart.get(), 2, mods, kPlayNormal, kModeTaiko));
        ASSERT_TRUE(stage);
        playToEnd(stage);
        ASSERT_EQ(stage->getState(), PlayState::Ended);
        TaikoModeLayer& layer = drums(stage);
        // 61 best hits are the 60 notes plus the last don; the 10 second-best hits are the big
        // notes' second strikes.
        EXPECT_EQ(countCode(layer.judgements(), kJudgeBest), 61) << mods;
        EXPECT_EQ(countCode(layer.judgements(), kJudgeSecondBest), 10) << mods;
        // One roll hit per kRollStep over the 800 ms, plus one at the start.
        EXPECT_EQ(countCode(layer.judgements(), kJudgeRollHit), 800 / TaikoModeLayer::kRollStep + 1) << mods;
        EXPECT_EQ(countCode(layer.judgements(), kJudgeBalloonHit), 4) << mods;
        EXPECT_EQ(countCode(layer.judgements(), kJudgeBalloonPop), 1) << mods;
        EXPECT_EQ(countCode(layer.judgements(), kJudgeMiss), 0) << mods;
        EXPECT_TRUE(layer.score().isFullCombo());
        // The max combo equals the 61 notes, so roll and balloon hits do not add to it.
        EXPECT_EQ(layer.score().getMaxCombo(), 61u);
        EXPECT_EQ(layer.score().getGrade(), 1);
    }
}

TEST_F(StagePlayTaiko, LiveDrummingIsReplayedExactly) {
    auto chart = drumChart();
    StagePlay* live = start(info(chart.get(), 2, 0, kPlayNormal, kModeTaiko));
    ASSERT_TRUE(live);
    TaikoModeLayer& layer = drums(live);
    // (time, key): wrong colours, late and early hits, missed notes, a drummed roll.
    std::vector<std::pair<int32_t, int>> input;
    for (int i = 0; i < 60; ++i) {
        // Notes 3, 10, 17, … get no strike and are missed.
        if (i % 7 == 3) continue;
        const auto& note = layer.notes()[i];
        const bool don = note->type == 1 || note->type == 3;
        // Key 1 is struck for a don and key 0 for a kat, except when i % 11 == 5, where the
        // colours swap.
        const int key = (i % 11 == 5) ? (don ? 0 : 1) : (don ? 1 : 0);
        // The offset runs from -60 to +60 ms; for i = 1 it is 29 - 60 = -31.
        const int32_t at = note->start.time + static_cast<int32_t>((i * 29) % 121) - 60;
        input.emplace_back(at, key);
        // A big note's second strike comes 10 ms later on the other hand: key 1 becomes 2 and key
        // 0 becomes 3.
        if (note->type >= 3) input.emplace_back(at + 10, key == 1 ? 2 : 3);
    }
    // Eight strikes with key 2, from 13250 to 13950 ms, inside the roll.
    for (int32_t t = 13250; t < 14000; t += 100) input.emplace_back(t, 2);
    std::sort(input.begin(), input.end());
    for (const auto& [time, key] : input) {
        playUntil(live, time);
        // Each strike is an instant press and release.
        live->pressKey(layer.keyBinding()[key]);
        live->releaseKey(layer.keyBinding()[key]);
    }
    playToEnd(live);
    EXPECT_GT(countCode(layer.judgements(), kJudgeMiss), 0);
    EXPECT_GT(countCode(layer.judgements(), kJudgeCool), 0);
    EXPECT_GT(countCode(layer.judgements(), kJudgeRollHit), 0);
    EXPECT_FALSE(layer.score().isFullCombo());

    auto loaded = writtenAndRead(layer.record(), kModeTaiko);
    ASSERT_TRUE(loaded);
    StagePlay* replay = start(info(chart.get(), 2, 0, kPlayReplay, kModeTaiko), std::move(loaded));
    ASSERT_TRUE(replay);
    playToEnd(replay);
    EXPECT_EQ(drums(replay).judgements(), layer.judgements());
    EXPECT_EQ(drums(replay).score().getDecimalScore().toString(), layer.score().getDecimalScore().toString());
    EXPECT_EQ(drums(replay).score().getGauge(), layer.score().getGauge());
}

}  // namespace
