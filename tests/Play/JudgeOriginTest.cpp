/*
 * Tests the press, hold and release windows of JudgeJubeat and JudgeIIDX. A press returns a
 * judgement code, sets the note's Judged bit when it counts, and stores an offset for every result
 * except Miss and Nothing. Jubeat holds are judged by how much of the hold was kept pressed. IIDX
 * holds get a separate release window around the end time.
 */
#include <gtest/gtest.h>

#include "JudgeCodes.h"
#include "JudgeIIDX.h"
#include "JudgeJubeat.h"
#include "NoteFactory.h"

namespace {

// A positive offset means the press came before the note. judged is the note's Judged bit after
// the press; recorded means the judge kept one offset.
struct PressCase {
    int32_t offset;  // note time - press time
    int code;
    bool judged;
    bool recorded;
};

// Every Jubeat level 0 to 4 must give the same results. Best runs to ±39, Cool to ±79, Good to -80
// late and 159 early, and Bad to -282 late and 382 early. Misses set Judged but store no offset.
// Presses more than 500 ms early do nothing, while any late press past the Bad window, even 5000
// ms late, is a Miss.
TEST(JudgeJubeat, PressWindowsAtEveryLevel) {
    const PressCase cases[] = {
        {0, kJudgeBest, true, true},        {39, kJudgeBest, true, true},     {-40, kJudgeCool, true, true},
        {79, kJudgeCool, true, true},       {-80, kJudgeGood, true, true},    {159, kJudgeGood, true, true},
        {160, kJudgeBad, true, true},       {-282, kJudgeBad, true, true},    {382, kJudgeBad, true, true},
        {-283, kJudgeMiss, true, false},    {383, kJudgeMiss, true, false},   {500, kJudgeMiss, true, false},
        {501, kJudgeNothing, false, false}, {-5000, kJudgeMiss, true, false},
    };
    for (int level = 0; level < 5; ++level) {
        for (const PressCase& c : cases) {
            JudgeJubeat judge;
            judge.setLevel(level);
            auto note = notes::tap<HitObjectPad>(1000);
            EXPECT_EQ(judge.press(note.get(), 1000 - c.offset), c.code) << c.offset;
            EXPECT_EQ((note->judgeBits & JudgeState::Judged) != 0, c.judged) << c.offset;
            EXPECT_EQ(judge.getOffsets().size(), c.recorded ? 1u : 0u) << c.offset;
        }
    }
}

// The hold lasts 1000 ms from a press at 1000. A release at 1875 (87.5 % held) or later is Best,
// from 1750 (75 %) it is Cool, from 1500 (50 %) it is Good, and below that it is Bad. The first
// release ends the hold, so a second release gives Nothing, and one offset is kept in all.
TEST(JudgeJubeat, HoldIsJudgedByTheHeldShare) {
    struct Case {
        int32_t release;
        int code;
    };
    const Case cases[] = {{1875, kJudgeBest}, {1874, kJudgeCool}, {1800, kJudgeCool}, {1750, kJudgeCool},
                          {1749, kJudgeGood}, {1500, kJudgeGood}, {1499, kJudgeBad}};
    for (const Case& c : cases) {
        JudgeJubeat judge;
        auto note = notes::hold<HitObjectPad>(1000, 2000);
        judge.press(note.get(), 1000);
        EXPECT_EQ(judge.release(note.get(), c.release), c.code) << c.release;
        EXPECT_EQ(judge.getOffsets().size(), 1u);
        EXPECT_EQ(judge.release(note.get(), c.release), kJudgeNothing);
    }
}

// A hold whose head was marked Judged without a press still finishes on release, as a Miss.
TEST(JudgeJubeat, AutoMissedHoldReleasedGivesAMiss) {
    JudgeJubeat judge;
    auto note = notes::hold<HitObjectPad>(1000, 2000);
    note->judgeBits |= JudgeState::Judged;  // the layer gave the head up
    EXPECT_EQ(judge.release(note.get(), 1900), kJudgeMiss);
    EXPECT_TRUE(note->judgeBits & JudgeState::Finished);
}

// IIDX level 0 is uneven around zero: 19 early is Best but 20 late is Cool, and 39 early is Cool
// but 40 late is Good. Presses up to 300 ms early are misses; more than that does nothing.
TEST(JudgeIIDX, PressWindows) {
    const PressCase cases[] = {
        {19, kJudgeBest, true, true},       {-20, kJudgeCool, true, true},   {39, kJudgeCool, true, true},
        {-40, kJudgeGood, true, true},      {104, kJudgeGood, true, true},   {-105, kJudgeBad, true, true},
        {149, kJudgeBad, true, true},       {-150, kJudgeMiss, true, false}, {300, kJudgeMiss, true, false},
        {301, kJudgeNothing, false, false},
    };
    for (const PressCase& c : cases) {
        JudgeIIDX judge;
        judge.setLevel(0);
        auto note = notes::tap(1000);
        EXPECT_EQ(judge.press(note.get(), 1000 - c.offset), c.code) << c.offset;
        EXPECT_EQ((note->judgeBits & JudgeState::Judged) != 0, c.judged) << c.offset;
        EXPECT_EQ(judge.getOffsets().size(), c.recorded ? 1u : 0u) << c.offset;
    }
}

// A press 200 ms late lies past every window, so the long note is marked Judged and Finished at
// once. After that, release and holdEnd do nothing.
TEST(JudgeIIDX, LongNoteHeadOutsideEveryWindowIsFinishedAtOnce) {
    JudgeIIDX judge;
    auto note = notes::hold(1000, 2000);
    EXPECT_EQ(judge.press(note.get(), 1200), kJudgeHeadOutside);
    EXPECT_EQ(note->judgeBits & (JudgeState::Judged | JudgeState::Finished), JudgeState::Judged | JudgeState::Finished);
    EXPECT_EQ(judge.release(note.get(), 2000), kJudgeNothing);
    EXPECT_EQ(judge.holdEnd(note.get(), 1500), kJudgeNothing);
}

// Releases are judged against the end at 2000: within 19 ms is Best, 20 ms off is Cool, 100 to 104
// ms off is Good, and up to 149 ms off is Bad. 150 ms is a Miss. Every release finishes the note,
// and the head press keeps one offset.
TEST(JudgeIIDX, ReleaseWindows) {
    struct Case {
        int32_t release;
        int code;
    };
    const Case cases[] = {{1850, kJudgeMiss}, {1851, kJudgeBad},  {1900, kJudgeGood}, {1981, kJudgeBest},
                          {1980, kJudgeCool}, {2019, kJudgeBest}, {2020, kJudgeCool}, {2104, kJudgeGood},
                          {2149, kJudgeBad},  {2150, kJudgeMiss}};
    for (const Case& c : cases) {
        JudgeIIDX judge;
        auto note = notes::hold(1000, 2000);
        ASSERT_EQ(judge.press(note.get(), 1000), kJudgeBest);
        EXPECT_EQ(judge.release(note.get(), c.release), c.code) << c.release;
        EXPECT_TRUE(note->judgeBits & JudgeState::Finished);
        EXPECT_EQ(judge.getOffsets().size(), 1u);
    }
}

}  // namespace
