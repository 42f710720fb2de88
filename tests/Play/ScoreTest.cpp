/*
 * Drives Score through addResult with judge codes and checks the points, bonus, combo, counters,
 * gauge, multiplier and grade that result. A hit scores its base value times the multiplier from
 * setJudgeLevel and a factor of one plus bonus/100. The bonus moves before the hit is scored, so a
 * best after a miss scores at 1.69. Special codes such as roll hits, hold ticks and combo breaks
 * touch only part of that state, and each test builds a fresh Score.
 */
#include <gtest/gtest.h>

#include <vector>

#include "JudgeCodes.h"
#include "PlayInfo.h"
#include "Score.h"

namespace {

// Feeds the codes in order, since each result's points depend on the bonus left by the ones
// before.
void feed(Score& score, const std::vector<int>& codes) {
    for (int code : codes) score.addResult(code);
}

TEST(Score, FirstBestAtFullBonus) {
    Score score;
    // The bonus starts at 100 and a best does not raise it above that, so the factor is 2.00 and
    // 1000 base points become 2000.
    score.addResult(kJudgeBest);
    EXPECT_EQ(score.getBonus(), 100);
    EXPECT_EQ(score.getDecimalScore().toString(), "2000.00");
    EXPECT_EQ(score.getScore(), 2000u);
    EXPECT_EQ(score.getCombo(), 1u);
    EXPECT_EQ(score.getMaxCombo(), 1u);
    EXPECT_EQ(score.getCount(kJudgeBestEarly), 0u);
    EXPECT_EQ(score.getCount(kJudgeBest), 1u);
    EXPECT_TRUE(score.isFullCombo());
}

TEST(Score, BestAfterAMissUsesTheRaisedBonus) {
    Score score;
    score.addResult(kJudgeMiss);
    // A miss takes 32 off the bonus, from 100 to 68, and adds no points.
    EXPECT_EQ(score.getBonus(), 68);
    EXPECT_EQ(score.getDecimalScore().toString(), "0.00");
    score.addResult(kJudgeBest);
    EXPECT_EQ(score.getBonus(), 69);
    EXPECT_EQ(score.getDecimalScore().toString(), "1690.00");
}

TEST(Score, EarlyReleaseBonusIsClampedOnlyByTheNextJudgement) {
    Score score;
    feed(score, {kJudgeMiss, kJudgeMiss, kJudgeGood, kJudgeGood});              // 100-32-32-8-8 = 20
    feed(score, {kJudgeCool, kJudgeCool, kJudgeCool, kJudgeCool, kJudgeCool});  // 10
    ASSERT_EQ(score.getBonus(), 10);
    std::string before = score.getDecimalScore().toString();
    // An early release also takes 32, which drives the bonus below zero to -22; it adds no points
    // and breaks the combo.
    score.addResult(kJudgeEarlyRelease);
    EXPECT_EQ(score.getBonus(), -22);
    EXPECT_EQ(score.getCombo(), 0u);
    EXPECT_FALSE(score.isFullCombo());
    EXPECT_EQ(score.getDecimalScore().toString(), before);
    // The same results without the early release give the baseline that the next best is measured
    // against.
    Score reference;
    feed(reference,
         {kJudgeMiss, kJudgeMiss, kJudgeGood, kJudgeGood, kJudgeCool, kJudgeCool, kJudgeCool, kJudgeCool, kJudgeCool});
    uint32_t withoutBest = reference.getScore();
    score.addResult(kJudgeBest);
    // After the best the bonus is back at 0 rather than -21, so the best scores at a factor of
    // 1.00.
    EXPECT_EQ(score.getBonus(), 0);
    EXPECT_EQ(score.getScore() - withoutBest, 1000u);  // 1000 x 1 x 1.00
}

TEST(Score, MultiplierOfLevelAndMods) {
    struct Case {
        int level;
        uint32_t mods;
        const char* multiplier;
    };
    // Level 2 with no mods is the neutral multiplier of 1; the strings are compared as written,
    // trailing zeros included.
    const Case cases[] = {
        {4, kModRush | kModConst, "1.27680"},
        {2, kModDash | kModRush, "1.05"},
        {0, kModSlow, "0.4290"},
        {1, 0, "0.85"},
        {3, kModSlow | kModRush, "1.232"},
        {2, 0, "1"},
        {7, kModConst, "0.95"},
    };
    for (const Case& c : cases) {
        Score score;
        score.setJudgeLevel(c.level, c.mods);
        EXPECT_EQ(score.getMultiplier().toString(), c.multiplier) << c.level << " " << c.mods;
    }
}

TEST(Score, LevelZeroSlowBestsAreWorth858) {
    Score score;
    score.setJudgeLevel(0, kModSlow);
    score.addResult(kJudgeBest);
    // 1000 x 0.4290 x 2.00 = 858, and the decimal string carries six places.
    EXPECT_EQ(score.getDecimalScore().toString(), "858.000000");
    EXPECT_EQ(score.getScore(), 858u);
    // An early best scores like a best and the bonus stays at 100, so three hits make 3 x 858.
    feed(score, {kJudgeBestEarly, kJudgeBest});
    EXPECT_EQ(score.getScore(), 2574u);
}

TEST(Score, FractionIsDroppedFromTheShownScore) {
    Score score;
    score.setJudgeLevel(1, kModDash);  // 0.8925
    score.addResult(kJudgeCool);       // 750 x 0.8925 x 1.98 = 1325.3625
    EXPECT_EQ(score.getDecimalScore().toString(), "1325.362500");
    // getScore drops the fraction rather than rounding it.
    EXPECT_EQ(score.getScore(), 1325u);
}

TEST(Score, BonusPointsIgnoreMultiplierAndBonus) {
    Score score;
    score.setJudgeLevel(4, kModRush);
    // Only the miss is judged. The four bonus codes add 5600 at face value despite the multiplier
    // and the lowered bonus of 68, and they build no combo. The gauge falls from 1 to 0.95 through
    // the miss alone.
    feed(score, {kJudgeMiss, kJudgeRollHit, kJudgeBigRollHit, kJudgeBalloonHit, kJudgeBalloonPop});
    EXPECT_EQ(score.getScore(), 5600u);
    EXPECT_EQ(score.getBonus(), 68);
    EXPECT_EQ(score.getCombo(), 0u);
    EXPECT_EQ(score.getJudgedCount(), 1u);
    EXPECT_FLOAT_EQ(score.getGauge(), 0.95f);
}

TEST(Score, HoldTickAndComboBreakCountNowhere) {
    Score score;
    // Hold ticks build combo without counting as judged; a combo break clears the combo but keeps
    // the maximum.
    feed(score, {kJudgeHoldTick, kJudgeHoldTick});
    EXPECT_EQ(score.getCombo(), 2u);
    EXPECT_EQ(score.getMaxCombo(), 2u);
    EXPECT_EQ(score.getJudgedCount(), 0u);
    score.addResult(kJudgeComboBreak);
    EXPECT_EQ(score.getCombo(), 0u);
    EXPECT_EQ(score.getMaxCombo(), 2u);
    EXPECT_FALSE(score.isFullCombo());
    EXPECT_EQ(score.getJudgedCount(), 0u);
    EXPECT_EQ(score.getScore(), 0u);
}

TEST(Score, SecondHitsScoreWithoutCountingOrCombo) {
    Score score;
    // The second hits add points but do not extend the combo or count as judged; the second cool
    // scores at 1.98, like a first cool at full bonus.
    feed(score, {kJudgeBest, kJudgeSecondBest, kJudgeSecondCool});
    EXPECT_EQ(score.getCombo(), 1u);
    EXPECT_EQ(score.getJudgedCount(), 1u);
    EXPECT_EQ(score.getScore(), 2000u + 2000u + 750u * 198 / 100);
}

TEST(Score, NothingAndNegativeCodesChangeNothing) {
    Score score;
    // A negative code is ignored like kJudgeNothing and kJudgeExtraHit.
    feed(score, {kJudgeNothing, -1, kJudgeExtraHit});
    EXPECT_EQ(score.getCombo(), 0u);
    EXPECT_EQ(score.getScore(), 0u);
    EXPECT_EQ(score.getBonus(), 100);
    EXPECT_TRUE(score.isRecordable());
    EXPECT_FALSE(score.isFullCombo());  // no combo yet
}

// Accuracy averages per-note weights of 1000 for a best, 750 for a cool, 400 for a good and 0 for
// a miss over the note count, as a percentage. For example, 19 bests and a cool give 19750 / 20 /
// 10 = 98.75.
TEST(Score, GradesAndAccuracy) {
    Score allBest;
    allBest.setNoteCount(4);
    feed(allBest, {kJudgeBest, kJudgeBestEarly, kJudgeBest, kJudgeBestEarly});
    EXPECT_EQ(allBest.getGrade(), 1);
    EXPECT_FLOAT_EQ(allBest.getAccuracy(), 100.0f);

    Score oneMiss;  // 24 bests and one miss: 96 %
    oneMiss.setNoteCount(25);
    for (int i = 0; i < 24; ++i) oneMiss.addResult(kJudgeBest);
    oneMiss.addResult(kJudgeMissEarly);
    EXPECT_EQ(oneMiss.getGrade(), 3);
    EXPECT_FLOAT_EQ(oneMiss.getAccuracy(), 96.0f);

    Score noMissHigh;  // 19 bests and a cool: 98.75 %, no miss
    noMissHigh.setNoteCount(20);
    for (int i = 0; i < 19; ++i) noMissHigh.addResult(kJudgeBest);
    noMissHigh.addResult(kJudgeCool);
    EXPECT_EQ(noMissHigh.getGrade(), 2);

    Score goods;  // all goods: 40 %
    goods.setNoteCount(2);
    feed(goods, {kJudgeGood, kJudgeGoodEarly});
    EXPECT_EQ(goods.getGrade(), 0);
    EXPECT_FLOAT_EQ(goods.computeAccuracy(), 40.0f);

    // With no note count set, the grade is 0 even for all bests.
    Score noNotes;
    feed(noNotes, {kJudgeBest, kJudgeBest});
    EXPECT_EQ(noNotes.getGrade(), 0);
}

TEST(Score, GradeBoundariesAreStrict) {
    // n bests and m goods give an accuracy of (1000 n + 400 m) / 10 (n + m):
    // exactly 90, 80 and 70 fall to the grade below.
    struct Case {
        int bests, goods, grade;
    };
    // The cases give 90 → 4, 80 → 5, 70 → 0 and 95 → 3. The grades run from 0 through 5, 4 and 3
    // to 2 and 1.
    const Case cases[] = {{5, 1, 4}, {2, 1, 5}, {1, 1, 0}, {11, 1, 3}};
    for (const Case& c : cases) {
        Score score;
        score.setNoteCount(c.bests + c.goods);
        for (int i = 0; i < c.bests; ++i) score.addResult(kJudgeBest);
        for (int i = 0; i < c.goods; ++i) score.addResult(kJudgeGood);
        EXPECT_EQ(score.getGrade(), c.grade) << c.bests << ":" << c.goods;
    }
}

TEST(Score, CountQueries) {
    Score score;
    feed(score, {kJudgeMiss, kJudgeMissEarly, kJudgeCoolEarly, kJudgeHoldTick});
    // A plain code's count includes its early variant (one miss plus one early miss gives 2),
    // while the early code counts only itself.
    EXPECT_EQ(score.getCount(kJudgeMiss), 2u);
    EXPECT_EQ(score.getCount(kJudgeMissEarly), 1u);
    EXPECT_EQ(score.getCount(kJudgeCool), 1u);
    EXPECT_EQ(score.getCount(kJudgeCoolEarly), 1u);
    // Hold ticks and unknown codes are never counted; only the miss, early miss and early cool are
    // judged.
    EXPECT_EQ(score.getCount(kJudgeHoldTick), 0u);
    EXPECT_EQ(score.getCount(-1), 0u);
    EXPECT_EQ(score.getJudgedCount(), 3u);
}

TEST(Score, GaugeStaysWithinItsLimits) {
    Score score;
    // Each miss costs 0.05, so 20 misses reach 0. Bests raise the gauge back to 1 and no further,
    // and setGauge clamps to 0..1.
    for (int i = 0; i < 20; ++i) score.addResult(kJudgeMiss);
    EXPECT_EQ(score.getGauge(), 0.0f);
    for (int i = 0; i < 200; ++i) score.addResult(kJudgeBest);
    EXPECT_EQ(score.getGauge(), 1.0f);
    score.setGauge(1.5f);
    EXPECT_EQ(score.getGauge(), 1.0f);
    score.setGauge(-0.5f);
    EXPECT_EQ(score.getGauge(), 0.0f);
}

TEST(Score, ResetKeepsMultiplierLevelAndNoteCount) {
    Score score;
    score.setNoteCount(10);
    score.setJudgeLevel(3, kModConst);
    feed(score, {kJudgeBest, kJudgeMiss});
    score.setRecordable(false);
    score.offsetMean = 3;
    score.restartCount = 2;
    // reset clears the per-play state (points, combos, counts, bonus, gauge, recordable flag and
    // offsetMean). It keeps restartCount, the note count and the judge level with its multiplier.
    score.reset();
    EXPECT_EQ(score.getScore(), 0u);
    EXPECT_EQ(score.getMaxCombo(), 0u);
    EXPECT_EQ(score.getJudgedCount(), 0u);
    EXPECT_EQ(score.getBonus(), 100);
    EXPECT_EQ(score.getGauge(), 1.0f);
    EXPECT_TRUE(score.isRecordable());
    EXPECT_EQ(score.offsetMean, 0.0f);
    EXPECT_EQ(score.restartCount, 2);
    EXPECT_EQ(score.getNoteCount(), 10u);
    EXPECT_EQ(score.getJudgeLevel(), 3);
    EXPECT_EQ(score.getMultiplier().toString(), "1.045");
}

TEST(Score, HasScoredNeedsPointsAndCombo) {
    Score score;
    EXPECT_FALSE(score.hasScored());
    // A balloon pop adds points without combo, which is not enough; a good adds the combo.
    score.addResult(kJudgeBalloonPop);
    EXPECT_FALSE(score.hasScored());
    score.addResult(kJudgeGood);
    EXPECT_TRUE(score.hasScored());
}

}  // namespace
