/*
 * Drives the catch mode through the shared stage fixture. One test lets the auto mod play a fixed
 * fruit chart and checks that every fruit gets the top code. The other plays a live pattern of the
 * three bound keys, writes the layer's record to a byte stream and reads it back, then replays it
 * and requires the same judgement list and the same score text. Both tests run whole frames until
 * the stage reports Ended.
 */
#include "CatchModeLayer.h"
#include "JudgeCodes.h"
#include "StageFixture.h"

namespace {

// The static_cast is only valid for stages started with kModeCatch; on any other mode's layer it
// is undefined.
CatchModeLayer& catcher(StagePlay* stage) { return *static_cast<CatchModeLayer*>(stage->getLayer()); }

// 50 fruits zigzagging over the field, then a banana shower.
std::unique_ptr<CodeChart> fruitChart() {
    auto chart = std::make_unique<CodeChart>(1);
    // x = 64 + (i * 97) % 384 stays within 64..447, e.g. i = 1 gives 161 and i = 4 gives 64 + 388
    // % 384 = 68; the times run every 300 ms from 1000 to 15700.
    for (int i = 0; i < 50; ++i) chart->fruit(64 + (i * 97) % 384, 1000 + i * 300);
    // A fruit with an end time, starting 800 ms after the last plain fruit.
    chart->fruit(0, 16500, 17500);
    return chart;
}

using StagePlayCatch = StageFixture;

TEST_F(StagePlayCatch, AutoCatcherCatchesEveryFruitAtTheTopGrade) {
    auto chart = fruitChart();
    StagePlay* stage = start(info(chart.get(), 2, kModAuto, kPlayNormal, kModeCatch));
    ASSERT_TRUE(stage);
    playToEnd(stage);
    ASSERT_EQ(stage->getState(), PlayState::Ended);
    CatchModeLayer& layer = catcher(stage);
    // 50 is exactly the fruit count, so no plain fruit can be lost or counted twice.
    EXPECT_EQ(countCode(layer.judgements(), kJudgeBest), 50);
    EXPECT_EQ(countCode(layer.judgements(), kJudgeMiss), 0);
    EXPECT_GT(countCode(layer.judgements(), 10), 0);  // bananas
    EXPECT_TRUE(layer.score().isFullCombo());
    EXPECT_EQ(layer.score().getGrade(), 1);
}

TEST_F(StagePlayCatch, LiveCatcherPathIsReplayedExactly) {
    auto chart = fruitChart();
    StagePlay* live = start(info(chart.get(), 2, 0, kPlayNormal, kModeCatch));
    ASSERT_TRUE(live);
    CatchModeLayer& layer = catcher(live);
    const std::vector<int>& keys = layer.keyBinding();
    // Left and right in turns, dashing now and then.
    for (int i = 0; i < 40; ++i) {
        // Steps at judge times 800, 1200, ... up to 16400 for i = 39, each landing on the first
        // frame at or past that time.
        playUntil(live, 800 + i * 400);
        // The other key is released before this one is pressed, so one of keys 0 and 1 is always
        // held; key 2 is pressed when i % 3 == 0 and released otherwise.
        live->releaseKey(keys[(i + 1) % 2]);
        live->pressKey(keys[i % 2]);
        if (i % 3 == 0)
            live->pressKey(keys[2]);
        else
            live->releaseKey(keys[2]);
    }
    playToEnd(live);
    ASSERT_EQ(live->getState(), PlayState::Ended);
    EXPECT_GT(countCode(layer.judgements(), kJudgeMiss), 0);
    EXPECT_GT(countCode(layer.judgements(), kJudgeBest) + countCode(layer.judgements(), kJudgeCool) +
                  countCode(layer.judgements(), kJudgeGood),
              0);

    // A null result means the read failed, and the assertion stops the test there.
    auto loaded = writtenAndRead(layer.record(), kModeCatch);
    ASSERT_TRUE(loaded);
    StagePlay* replay = start(info(chart.get(), 2, 0, kPlayReplay, kModeCatch), std::move(loaded));
    ASSERT_TRUE(replay);
    playToEnd(replay);
    EXPECT_EQ(catcher(replay).judgements(), layer.judgements());
    EXPECT_EQ(catcher(replay).score().getDecimalScore().toString(), layer.score().getDecimalScore().toString());
}

}  // namespace
