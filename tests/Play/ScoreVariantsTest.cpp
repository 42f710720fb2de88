/*
 * Checks two score variants against the judge codes. ScoreOrgJubeat splits 900000 into equal
 * per-note shares and collects bonus points up to a cap set by the note count; finish folds those
 * points into the total, so final score and grade are read after it. ScoreOrgIIDX has its own
 * gauge steps per judge level, start gauge, point total, accuracy weights and grade ratio.
 */
#include <gtest/gtest.h>

#include <vector>

#include "JudgeCodes.h"
#include "ScoreOrgIIDX.h"
#include "ScoreOrgJubeat.h"

namespace {

TEST(ScoreOrgJubeat, CapAndShareOfANote) {
    struct Case {
        uint32_t notes;
        float cap;
        const char* share;
    };
    // The share is 900000 divided by the note count. In each case here the cap is the largest
    // power of two not above the count, at most 512: 300 notes give 256 and 1000 give 512.
    const Case cases[] = {{300, 256, "3000"},      {3, 2, "300000"},   {7, 4, "128571.4285714286"},
                          {512, 512, "1757.8125"}, {1000, 512, "900"}, {1, 1, "900000"}};
    for (const Case& c : cases) {
        ScoreOrgJubeat score;
        score.setNoteCount(c.notes);
        EXPECT_EQ(score.getBonusCap(), c.cap) << c.notes;
        EXPECT_EQ(score.getPointsPerNote().toString(), c.share) << c.notes;
    }
    // A note count of 0 leaves the cap at its starting 512.
    ScoreOrgJubeat untouched;
    untouched.setNoteCount(0);
    EXPECT_EQ(untouched.getBonusCap(), 512);
    EXPECT_EQ(untouched.getNoteCount(), 0u);
}

TEST(ScoreOrgJubeat, BestAddsOneShareAndOneBonusPoint) {
    ScoreOrgJubeat score;
    score.setNoteCount(300);
    score.addResult(kJudgeBest);
    // The decimal string keeps three places.
    EXPECT_EQ(score.getDecimalScore().toString(), "3000.000");
    EXPECT_EQ(score.getBonusPoints(), 1.0f);
    EXPECT_EQ(score.getCount(kJudgeBest), 1u);
}

TEST(ScoreOrgJubeat, AllBestsOfThreeNotesScoreAMillion) {
    ScoreOrgJubeat score;
    score.setNoteCount(3);
    for (int i = 0; i < 3; ++i) score.addResult(kJudgeBest);
    // The cap of 2 holds three bests at 2 points. finish turns a full cap into 100000 and clears
    // the points, giving 900000 + 100000.
    EXPECT_EQ(score.getBonusPoints(), 2.0f);
    score.finish();
    EXPECT_EQ(score.getScore(), 1000000u);
    EXPECT_EQ(score.getBonusPoints(), 0.0f);
}

TEST(ScoreOrgJubeat, SevenNotesRoundHalfEvenThenShowRounded) {
    ScoreOrgJubeat score;
    score.setNoteCount(7);
    for (int i = 0; i < 7; ++i) score.addResult(kJudgeBest);
    // Seven shares of 128571.4285714286 sum to just past 900000; finish rounds the total to a
    // million.
    EXPECT_EQ(score.getDecimalScore().toString(), "900000.0000000002");
    score.finish();
    EXPECT_EQ(score.getDecimalScore().toString(), "1000000.000000000");
    EXPECT_EQ(score.getScore(), 1000000u);
    EXPECT_EQ(score.getGrade(), 1);
}

TEST(ScoreOrgJubeat, BadAddsATenthAndBreaksTheCombo) {
    ScoreOrgJubeat score;
    score.setNoteCount(300);
    for (int i = 0; i < 6; ++i) score.addResult(kJudgeBest);
    score.addResult(kJudgeBad);
    // A bad adds a tenth of a share (300 here) and costs 0.03 of the gauge, leaving 2 of the 6
    // bonus points.
    EXPECT_EQ(score.getScore(), 6u * 3000 + 300);
    EXPECT_EQ(score.getCombo(), 0u);
    EXPECT_FALSE(score.isFullCombo());
    EXPECT_EQ(score.getBonusPoints(), 2.0f);
    EXPECT_EQ(score.getCount(kJudgeBad), 1u);
    EXPECT_FLOAT_EQ(score.getGauge(), 1.0f - 0.03f);
}

TEST(ScoreOrgJubeat, OtherCodesOnlyBreakTheCombo) {
    // These codes break the combo but add no points, count or judged entry. Hold ticks instead
    // raise the combo, while kJudgeNothing and -1 change nothing.
    for (int code : {9, 10, 12, 19, 31}) {
        ScoreOrgJubeat score;
        score.setNoteCount(10);
        score.addResult(kJudgeBest);
        score.addResult(code);
        EXPECT_EQ(score.getCombo(), 0u) << code;
        EXPECT_EQ(score.getMaxCombo(), 1u) << code;
        EXPECT_EQ(score.getJudgedCount(), 1u) << code;
        EXPECT_EQ(score.getScore(), 90000u) << code;
    }
    ScoreOrgJubeat ticks;
    ticks.addResult(kJudgeHoldTick);
    ticks.addResult(kJudgeNothing);
    ticks.addResult(-1);
    EXPECT_EQ(ticks.getCombo(), 1u);
    EXPECT_EQ(ticks.getJudgedCount(), 0u);
}

TEST(ScoreOrgJubeat, GradeThresholds) {
    // One judgement of a one-note chart; the bonus (cap 1) then sets the total.
    ScoreOrgJubeat exact;
    exact.setNoteCount(1);
    exact.addResult(kJudgeBest);
    exact.addResult(kJudgeMiss);  // bonus 0, combo broken, no points
    exact.finish();
    // With the bonus gone, the total stays at 900000, which rates grade 2 against grade 1 for the
    // full million.
    EXPECT_EQ(exact.getScore(), 900000u);
    EXPECT_EQ(exact.getGrade(), 2);

    ScoreOrgJubeat cool;  // 750 / 1000 of 900000 = 675000, plus the full bonus of 1 point
    cool.setNoteCount(1);
    cool.addResult(kJudgeCool);
    cool.finish();
    EXPECT_EQ(cool.getScore(), 775000u);
    // 775000 rates grade 4. A good earns 40 % of the share and half a bonus point, giving 410000
    // and grade 0.
    EXPECT_EQ(cool.getGrade(), 4);

    ScoreOrgJubeat good;  // 360000 + 50000
    good.setNoteCount(1);
    good.addResult(kJudgeGood);
    good.finish();
    EXPECT_EQ(good.getScore(), 410000u);
    EXPECT_EQ(good.getGrade(), 0);
}

TEST(ScoreOrgJubeat, AccuracyAndResetKeepTheShare) {
    ScoreOrgJubeat score;
    score.setNoteCount(4);
    for (int code : {kJudgeBest, kJudgeCool, kJudgeGood, kJudgeBad}) score.addResult(code);
    // Accuracy weights a best at 1000, a cool at 750, a good at 400 and a bad at 100: 2250 / 4000
    // = 56.25 %.
    EXPECT_FLOAT_EQ(score.computeAccuracy(), 56.25f);
    score.reset();
    EXPECT_EQ(score.getBonusPoints(), 0.0f);
    EXPECT_EQ(score.getScore(), 0u);
    // reset clears points and bonus but keeps the share of 900000 / 4.
    EXPECT_EQ(score.getPointsPerNote().toString(), "225000");
    EXPECT_FALSE(score.hasScored());
}

TEST(ScoreOrgIIDX, GaugeSteps) {
    struct Case {
        int level;
        float start;
        int code;
        float expected;
    };
    // With 1000 notes, a best (or a cool at level 2) adds 0.0016 and a good half of that; level 3
    // halves the best and gives nothing for a good. A miss costs 0.06 at level 1 and 0.096 at
    // level 2 (0.048 from 0.2), and kJudgeHeadOutside counts as a miss. A bad costs 0.016 at level
    // 0 and 0.05 at levels 2 and 4 (0.025 from 0.2). The gauge stops at 0.
    const Case cases[] = {
        {0, 0.5f, kJudgeBest, 0.5016f},       {0, 0.5f, kJudgeGood, 0.5008f}, {3, 0.5f, kJudgeBest, 0.5008f},
        {3, 0.5f, kJudgeGood, 0.5f},          {2, 0.5f, kJudgeMiss, 0.404f},  {2, 0.2f, kJudgeMiss, 0.152f},
        {1, 0.5f, kJudgeMiss, 0.44f},         {0, 0.5f, kJudgeBad, 0.484f},   {2, 0.2f, kJudgeBad, 0.175f},
        {2, 0.5f, kJudgeBad, 0.45f},          {4, 0.5f, kJudgeBad, 0.45f},    {2, 0.5f, kJudgeCool, 0.5016f},
        {2, 0.5f, kJudgeHeadOutside, 0.404f}, {0, 0.02f, kJudgeMiss, 0.0f},
    };
    for (const Case& c : cases) {
        ScoreOrgIIDX score;
        score.setNoteCount(1000);
        score.setJudgeLevel(c.level, 0);
        // Score::setGauge bypasses ScoreOrgIIDX's own setGauge, which the next test shows leaving
        // the gauge unchanged.
        score.Score::setGauge(c.start);
        score.addResult(c.code);
        EXPECT_FLOAT_EQ(score.getGauge(), c.expected) << c.level << " " << c.code;
    }
}

TEST(ScoreOrgIIDX, StartGaugeOfTheLevelLastsUntilTheFirstReset) {
    ScoreOrgIIDX score;
    score.setNoteCount(100);
    // With 100 notes a best step is 0.016, ten times the 1000-note step above.
    EXPECT_FLOAT_EQ(score.getGaugeStep(), 0.016f);
    score.setJudgeLevel(1, 0);
    EXPECT_FLOAT_EQ(score.getGauge(), 0.2f);
    // The level's start of 0.2 stays despite the set; reset puts the gauge at 1.0, and the later
    // set is ignored as well.
    score.setGauge(0.7f);
    EXPECT_FLOAT_EQ(score.getGauge(), 0.2f);
    score.reset();
    score.setGauge(0.5f);
    EXPECT_FLOAT_EQ(score.getGauge(), 1.0f);
    ScoreOrgIIDX hard;
    hard.setJudgeLevel(3, 0);
    EXPECT_FLOAT_EQ(hard.getGauge(), 1.0f);
}

TEST(ScoreOrgIIDX, PointsCountersAndCombo) {
    ScoreOrgIIDX score;
    score.setNoteCount(10);
    for (int code : std::vector<int>{kJudgeBest, kJudgeCool, kJudgeGood, kJudgeBad, kJudgeHeadOutside, kJudgeMiss,
                                     kJudgeHoldTick, kJudgeNothing, -1, kJudgeMissEarly, kJudgeComboBreak})
        score.addResult(code);
    // The seven judged codes add 3 points. kJudgeHeadOutside, kJudgeMiss and kJudgeMissEarly are
    // all counted under kJudgeMiss, none under kJudgeMissEarly. The final combo break leaves combo
    // 0, so hasScored is false despite the points.
    EXPECT_EQ(score.getScore(), 3u);
    EXPECT_EQ(score.getCount(kJudgeBest), 1u);
    EXPECT_EQ(score.getCount(kJudgeCool), 1u);
    EXPECT_EQ(score.getCount(kJudgeGood), 1u);
    EXPECT_EQ(score.getCount(kJudgeBad), 1u);
    EXPECT_EQ(score.getCount(kJudgeMiss), 3u);
    EXPECT_EQ(score.getCount(kJudgeMissEarly), 0u);
    EXPECT_EQ(score.getJudgedCount(), 7u);
    EXPECT_EQ(score.getMaxCombo(), 3u);
    EXPECT_EQ(score.getCombo(), 0u);
    // Weights are 1000, 500, 200 and 130 for best, cool, good and bad, taken over the seven judged
    // results rather than the note count of 10.
    EXPECT_FLOAT_EQ(score.computeAccuracy(), (1000 + 500 + 200 + 130) * 100.0f / 7000);
    EXPECT_FALSE(score.hasScored());
}

TEST(ScoreOrgIIDX, GradeComparesASinglePrecisionRatio) {
    struct Case {
        int bests, goods, grade;
    };
    // Nine notes are split between bests and goods, and the expected grades follow the
    // single-precision ratio. A score with no notes grades 0.
    const Case cases[] = {{7, 2, 1}, {6, 3, 2}, {5, 4, 3}, {0, 9, 0}, {2, 7, 0}, {3, 6, 5}};
    for (const Case& c : cases) {
        ScoreOrgIIDX score;
        score.setNoteCount(9);
        for (int i = 0; i < c.bests; ++i) score.addResult(kJudgeBest);
        for (int i = 0; i < c.goods; ++i) score.addResult(kJudgeGood);
        EXPECT_EQ(score.getGrade(), c.grade) << c.bests;
    }
    ScoreOrgIIDX empty;
    EXPECT_EQ(empty.getGrade(), 0);
}

}  // namespace
