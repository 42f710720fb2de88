/*
 * Tests JudgeTaiko: first-hit windows at each level, the second hit of a big note, rolls and
 * balloons, and the fixed table that turns a first result into a second-hit result. press returns
 * a code and counts the hit in hitsTaken. The test stores firstJudge itself, as the taiko track
 * would, before a second hit.
 */
#include <gtest/gtest.h>

#include "JudgeCodes.h"
#include "JudgeTaiko.h"
#include "NoteFactory.h"

namespace {

// A positive offset is an early hit. At level 0, Best runs to ±44 and Cool to 114 early or 115
// late. Early hits from 115 to 148 are misses, and beyond that nothing. Late hits past the Cool
// window give Nothing, not Miss. Each level up narrows Best by 5 ms and the other edges by 10 ms,
// so level 4 has Best to 24, Cool to 75 late, and misses from 75 to 108 early.
TEST(JudgeTaiko, FirstHitWindowsOfEveryLevel) {
    struct Case {
        int level;
        int32_t offset;
        int code;
    };
    const Case cases[] = {
        {0, 44, kJudgeBest},  {0, -45, kJudgeCool},    {0, -115, kJudgeCool},   {0, -116, kJudgeNothing},
        {0, 114, kJudgeCool}, {0, 115, kJudgeMiss},    {0, 148, kJudgeMiss},    {0, 149, kJudgeNothing},
        {1, 39, kJudgeBest},  {1, -105, kJudgeCool},   {1, 105, kJudgeMiss},    {1, 139, kJudgeNothing},
        {2, 34, kJudgeBest},  {2, -35, kJudgeCool},    {2, -95, kJudgeCool},    {2, -96, kJudgeNothing},
        {2, 95, kJudgeMiss},  {2, 128, kJudgeMiss},    {2, 129, kJudgeNothing}, {3, -29, kJudgeBest},
        {3, 84, kJudgeCool},  {3, 118, kJudgeMiss},    {4, 24, kJudgeBest},     {4, 25, kJudgeCool},
        {4, -75, kJudgeCool}, {4, -76, kJudgeNothing}, {4, 75, kJudgeMiss},     {4, 109, kJudgeNothing},
    };
    for (const Case& c : cases) {
        JudgeTaiko judge;
        judge.setLevel(c.level);
        auto note = notes::taiko(1, 1000);
        EXPECT_EQ(judge.press(note.get(), 1000 - c.offset), c.code) << c.level << " " << c.offset;
        // Any result except Nothing takes one hit from the note.
        EXPECT_EQ(note->hitsTaken, c.code == kJudgeNothing ? 0 : 1);
    }
}

// Types 3 and 4 are notes that take two hits. After a Best first hit at 990, a second hit 30 ms
// late is SecondBest and 40 ms late is ExtraHit. One 200 ms early does nothing.
TEST(JudgeTaiko, SecondHitOfABigNote) {
    struct Case {
        int32_t secondOffset;
        int code;
    };
    const Case cases[] = {{-30, kJudgeSecondBest}, {-40, kJudgeExtraHit}, {200, kJudgeNothing}};
    for (const Case& c : cases) {
        JudgeTaiko judge;
        judge.setLevel(2);
        auto note = notes::taiko(3, 1000);
        ASSERT_EQ(note->hits, 2);
        int first = judge.press(note.get(), 990);
        ASSERT_EQ(first, kJudgeBest);
        note->firstJudge = first;  // the taiko track keeps what it showed
        EXPECT_EQ(judge.press(note.get(), 1000 - c.secondOffset), c.code) << c.secondOffset;
    }
    // Once both hits are taken, a third hit does nothing.
    JudgeTaiko judge;
    judge.setLevel(2);
    auto note = notes::taiko(4, 1000);
    note->firstJudge = judge.press(note.get(), 1000);
    judge.press(note.get(), 1030);
    EXPECT_EQ(judge.press(note.get(), 1000), kJudgeNothing);  // a third hit
}

// At level 2, a hit 50 ms late is past Best (34) and inside Cool (95), so the second hit is judged
// as SecondCool.
TEST(JudgeTaiko, SecondHitAfterACool) {
    JudgeTaiko judge;
    judge.setLevel(2);
    auto note = notes::taiko(3, 1000);
    note->firstJudge = judge.press(note.get(), 1050);
    ASSERT_EQ(note->firstJudge, kJudgeCool);
    EXPECT_EQ(judge.press(note.get(), 1090), kJudgeSecondCool);
}

// Rolls (type 5, and 6 for the big roll) take hits from start to end inclusive and nothing
// outside. A balloon (type 7) pops on its last required hit and is then Judged, so further hits do
// nothing. No roll or balloon hit stores an offset.
TEST(JudgeTaiko, RollsAndBalloons) {
    JudgeTaiko judge;
    auto roll = notes::taiko(5, 1000, 2000);
    EXPECT_EQ(judge.press(roll.get(), 999), kJudgeNothing);
    EXPECT_EQ(judge.press(roll.get(), 1000), kJudgeRollHit);
    EXPECT_EQ(judge.press(roll.get(), 2000), kJudgeRollHit);
    EXPECT_EQ(judge.press(roll.get(), 2001), kJudgeNothing);
    auto bigRoll = notes::taiko(6, 1000, 2000);
    EXPECT_EQ(judge.press(bigRoll.get(), 1500), kJudgeBigRollHit);

    auto balloon = notes::taiko(7, 1000, 1250);  // 250 x 12 / 1000 = 3 hits
    ASSERT_EQ(balloon->hits, 3);
    EXPECT_EQ(judge.press(balloon.get(), 1010), kJudgeBalloonHit);
    EXPECT_EQ(judge.press(balloon.get(), 1020), kJudgeBalloonHit);
    EXPECT_EQ(judge.press(balloon.get(), 1030), kJudgeBalloonPop);
    EXPECT_EQ(judge.press(balloon.get(), 1040), kJudgeNothing);
    EXPECT_TRUE(balloon->judgeBits & JudgeState::Judged);
    EXPECT_TRUE(judge.getOffsets().empty());
}

// A non-taiko note gives Nothing, and taiko notes ignore release and holdEnd.
TEST(JudgeTaiko, OnlyTaikoNotesAreJudged) {
    JudgeTaiko judge;
    auto mania = notes::tap(1000);
    EXPECT_EQ(judge.press(mania.get(), 1000), kJudgeNothing);
    auto note = notes::taiko(1, 1000);
    EXPECT_EQ(judge.release(note.get(), 1000), kJudgeNothing);
    EXPECT_EQ(judge.holdEnd(note.get(), 1000), kJudgeNothing);
}

// First results 0 and 1 map to 17, 2 and 3 map to 18, and 17 and 18 map to 31. Every other value,
// including -1, maps to 32.
TEST(JudgeTaiko, SecondHitResultTable) {
    const int cases[][2] = {{0, 17}, {1, 17}, {2, 18}, {3, 18}, {17, 31}, {18, 31}, {4, 32}, {6, 32}, {-1, 32}};
    for (const auto& [first, second] : cases) EXPECT_EQ(JudgeTaiko::secondHitResult(first), second) << first;
}

}  // namespace
