/*
 * Runs every lane mode in kLaneModes through the stage fixture in two ways. Under auto play, each
 * of the 200 generated notes must be judged best, the play must be a full combo, the score must
 * read "400000.00" and the grade must be 1. A scripted live play under no mod, kModLuck and
 * kModFlip is written, read back and replayed on the same chart and mods. The replay must then
 * match the live play's column map, judgements, score, max combo and gauge.
 */
#include "JudgeCodes.h"
#include "LaneModeLayer.h"
#include "StageFixture.h"

namespace {

// name only labels failure messages; mode goes to info(), while lanes and pad go to
// CodeChart::generated.
struct LaneMode {
    const char* name;
    int32_t mode;
    int lanes;
    bool pad;
};

const LaneMode kLaneModes[] = {
    {"key", kModeKey, 7, false},
    {"step", kModeStep, 4, false},
    {"dj", kModeDJ, 8, false},
    {"pad", kModePad, 16, true},
};

// The cast is unchecked, so it is only applied to stages started with a mode from kLaneModes.
LaneModeLayer& lanes(StagePlay* stage) { return *static_cast<LaneModeLayer*>(stage->getLayer()); }

using StagePlayModes = StageFixture;

TEST_F(StagePlayModes, AutoPlayOfEveryLaneModeIsAFullComboAtTheMaximumScore) {
    for (const LaneMode& m : kLaneModes) {
        auto chart = CodeChart::generated(m.lanes, 200, 150, m.pad);
        StagePlay* stage = start(info(chart.get(), 2, kModAuto, kPlayNormal, m.mode));
        ASSERT_TRUE(stage) << m.name;
        playToEnd(stage);
        ASSERT_EQ(stage->getState(), PlayState::Ended) << m.name;
        Score& score = lanes(stage).score();
        // 200 matches the generated note count; hold ticks may also be judged, so the loop below
        // accepts kJudgeHoldTick too.
        EXPECT_EQ(score.getCount(kJudgeBest), 200u) << m.name;
        for (const auto& [time, code] : lanes(stage).judgements())
            EXPECT_TRUE(code == kJudgeBest || code == kJudgeHoldTick) << m.name << " " << code << " at " << time;
        EXPECT_TRUE(score.isFullCombo()) << m.name;
        EXPECT_EQ(score.getDecimalScore().toString(), "400000.00") << m.name;
        EXPECT_EQ(score.getGrade(), 1) << m.name;
    }
}

TEST_F(StagePlayModes, EveryLaneModeReplaysALivePlayExactly) {
    for (const LaneMode& m : kLaneModes) {
        // Luck and flip may move columns, so the input below goes through columnMap() and the
        // replay compares it.
        for (int32_t mods : std::vector<int32_t>{0, kModLuck, kModFlip}) {
            auto chart = CodeChart::generated(m.lanes, 80, 160, m.pad);
            StagePlay* live = start(info(chart.get(), 2, mods, kPlayNormal, m.mode));
            ASSERT_TRUE(live) << m.name;
            // Presses every note of the played lane with an offset that varies, some not at all.
            LaneModeLayer& layer = lanes(live);
            std::vector<std::tuple<int32_t, int, bool>> input;
            const std::vector<int>& map = layer.columnMap();
            for (int i = 0; i < 80; ++i) {
                // Notes 6, 19, 32, 45, 58 and 71 get no press, which makes the miss count checked
                // after the play non-zero.
                if (i % 13 == 6) continue;
                const int32_t note = 1000 + i * 160;
                // The offset runs from -80 to +80 ms; for i = 1 it is 53 - 80 = -27, a press at
                // 1160 - 27 = 1133.
                const int32_t press = note + static_cast<int32_t>((i * 53) % 161) - 80;
                // Note i is taken to sit in chart column i % lanes, mapped to the lane it is
                // played in.
                const int lane = map[i % m.lanes];
                input.emplace_back(press, lane, true);
                // Every fifth note (i % 5 == 4) is held until 240 ms after its time, e.g. 1640 +
                // 240 = 1880 for i = 4. The others are released 30 ms after the press.
                input.emplace_back(i % 5 == 4 ? note + 240 : press + 30, lane, false);
            }
            // Tuples order by time, then lane, then pressed, so at one time and lane a release
            // comes before a press.
            std::sort(input.begin(), input.end());
            for (const auto& [time, lane, pressed] : input) {
                // The clock is moved to the event's time first, so the key is judged at that time.
                playUntil(live, time);
                if (pressed)
                    live->pressKey(layer.keyBinding()[lane]);
                else
                    live->releaseKey(layer.keyBinding()[lane]);
            }
            playToEnd(live);
            ASSERT_EQ(live->getState(), PlayState::Ended) << m.name;
            EXPECT_GT(layer.score().getCount(kJudgeMiss), 0u) << m.name;
            EXPECT_GT(layer.score().getCount(kJudgeBest) + layer.score().getCount(kJudgeBestEarly), 0u) << m.name;

            auto loaded = writtenAndRead(layer.record(), m.mode);
            ASSERT_TRUE(loaded) << m.name;

            // The replay uses the same chart and mods, with the loaded record moved in as its
            // input.
            StagePlay* replay = start(info(chart.get(), 2, mods, kPlayReplay, m.mode), std::move(loaded));
            ASSERT_TRUE(replay);
            playToEnd(replay);
            LaneModeLayer& watched = lanes(replay);
            EXPECT_EQ(watched.columnMap(), layer.columnMap()) << m.name << mods;
            EXPECT_EQ(watched.judgements(), layer.judgements()) << m.name << mods;
            EXPECT_EQ(watched.score().getDecimalScore().toString(), layer.score().getDecimalScore().toString());
            EXPECT_EQ(watched.score().getMaxCombo(), layer.score().getMaxCombo()) << m.name;
            EXPECT_EQ(watched.score().getGauge(), layer.score().getGauge()) << m.name;
        }
    }
}

}  // namespace
