// Every play mode through the real play stage: an automatic play of a small
// chart to its end, then its record written, read back and watched as a replay.
#include <functional>
#include <string>

#include "JudgeCodes.h"
#include "StageFixture.h"

namespace {

// 50 fruits zigzagging over the field, a banana shower, five more fruits.
std::unique_ptr<CodeChart> fruitChart() {
    auto chart = std::make_unique<CodeChart>(1);
    for (int i = 0; i < 50; ++i) chart->fruit(64 + (i * 97) % 384, 1000 + i * 300);
    chart->fruit(0, 16500, 17500);
    for (int i = 0; i < 5; ++i) chart->fruit(100 + 70 * i, 18000 + i * 250);
    return chart;
}

// Dons and kats, every sixth big, a roll and a balloon of 5 hits, a last don.
std::unique_ptr<CodeChart> drumChart() {
    auto chart = std::make_unique<CodeChart>(1);
    for (int i = 0; i < 60; ++i) chart->drum((i % 3 == 0 ? 2 : 1) + (i % 6 == 5 ? 2 : 0), 1000 + i * 200);
    chart->drum(5, 13200, 14000);
    chart->drum(7, 14400, 15400, 5);
    chart->drum(1, 16000);
    return chart;
}

struct ModeCase {
    const char* name;
    int32_t mode;
    int32_t mods;  // besides Auto
    std::function<std::unique_ptr<CodeChart>()> chart;
    uint32_t scored;    // notes that score; every one a best in auto play
    const char* score;  // 2000 a best, by the mods' multiplier, and the extras
};

const ModeCase kModes[] = {
    {"key", kModeKey, kModLuck, [] { return CodeChart::generated(7, 120, 150); }, 120, "240000.00"},
    {"step", kModeStep, kModFlip, [] { return CodeChart::generated(4, 120, 150); }, 120, "240000.00"},
    // Dash scores 1.05 times.
    {"dj", kModeDJ, kModDash, [] { return CodeChart::generated(8, 120, 150); }, 120, "252000.0000"},
    // 55 fruits, and 200 for each of the shower's 11 bananas.
    {"catch", kModeCatch, kModFlip, fruitChart, 55, "112200.00"},
    {"pad", kModePad, kModHide, [] { return CodeChart::generated(16, 120, 150, true); }, 120, "240000.00"},
    // 61 notes, the 10 big ones twice, 14 roll hits at 100, 4 balloon hits
    // at 300 and its pop at 5000.
    {"taiko", kModeTaiko, kModLuck, drumChart, 61, "149600.00"},
};

void expectSameCells(const PlayRecord& a, const PlayRecord& b, const char* name) {
    ASSERT_EQ(a.getCells().size(), b.getCells().size()) << name;
    EXPECT_EQ(a.getMode(), b.getMode()) << name;
    EXPECT_EQ(a.getSeed(), b.getSeed()) << name;
    for (size_t i = 0; i < a.getCells().size(); ++i) {
        const PlayRecord::RecordCellBase* x = a.getCells()[i];
        const PlayRecord::RecordCellBase* y = b.getCells()[i];
        EXPECT_EQ(x->time, y->time) << name << " cell " << i;
        EXPECT_EQ(x->type, y->type) << name << " cell " << i;
        if (auto* key = dynamic_cast<const PlayRecord::RecordCellKey*>(x)) {
            EXPECT_EQ(key->flag, dynamic_cast<const PlayRecord::RecordCellKey&>(*y).flag) << name << " cell " << i;
        } else {
            auto& catchX = dynamic_cast<const PlayRecord::RecordCellCatch&>(*x);
            auto& catchY = dynamic_cast<const PlayRecord::RecordCellCatch&>(*y);
            EXPECT_EQ(catchX.position, catchY.position) << name << " cell " << i;
            EXPECT_EQ(catchX.flag, catchY.flag) << name << " cell " << i;
        }
    }
}

using EveryMode = StageFixture;

TEST_F(EveryMode, AutoPlayIsAFullComboAtTheMaximumScoreAndItsRecordReplaysTheSame) {
    for (const ModeCase& m : kModes) {
        auto chart = m.chart();
        StagePlay* played = start(info(chart.get(), 2, m.mods | kModAuto, kPlayNormal, m.mode));
        ASSERT_TRUE(played) << m.name;
        playToEnd(played);
        ASSERT_EQ(played->getState(), PlayState::Ended) << m.name;
        Score& score = played->getLayer()->score();
        EXPECT_TRUE(score.isFullCombo()) << m.name;
        EXPECT_EQ(score.getCount(kJudgeBest), m.scored) << m.name;
        for (int code : {kJudgeBestEarly, kJudgeCool, kJudgeCoolEarly, kJudgeGood, kJudgeGoodEarly, kJudgeMiss})
            EXPECT_EQ(score.getCount(code), 0u) << m.name << " code " << code;
        EXPECT_EQ(score.getDecimalScore().toString(), m.score) << m.name;
        EXPECT_EQ(score.getGrade(), 1) << m.name;
        EXPECT_FLOAT_EQ(score.getAccuracy(), 100.0f) << m.name;
        EXPECT_FLOAT_EQ(score.getGauge(), 1.0f) << m.name;
        ASSERT_FALSE(played->getLayer()->record().getCells().empty()) << m.name;

        // The record as a replay file keeps it, watched without Auto.
        auto loaded = writtenAndRead(played->getLayer()->record(), m.mode);
        ASSERT_TRUE(loaded) << m.name;
        StagePlay* watched = start(info(chart.get(), 2, m.mods, kPlayReplay, m.mode), std::move(loaded));
        ASSERT_TRUE(watched) << m.name;
        playToEnd(watched);
        ASSERT_EQ(watched->getState(), PlayState::Ended) << m.name;
        EXPECT_EQ(judgementsOf(watched), judgementsOf(played)) << m.name;
        Score& again = watched->getLayer()->score();
        for (int code = 0; code < 8; ++code) EXPECT_EQ(again.getCount(code), score.getCount(code)) << m.name;
        EXPECT_EQ(again.getMaxCombo(), score.getMaxCombo()) << m.name;
        EXPECT_EQ(again.getDecimalScore().toString(), score.getDecimalScore().toString()) << m.name;
        EXPECT_EQ(again.getGauge(), score.getGauge()) << m.name;
        // The results get the watched record, cell for cell the played one.
        const PlayRecord& recorded = played->getLayer()->record();
        watched->finishPlay();
        HandedOver results = handedOver();
        ASSERT_TRUE(results.record) << m.name;
        expectSameCells(*results.record, recorded, m.name);
    }
}

}  // namespace
