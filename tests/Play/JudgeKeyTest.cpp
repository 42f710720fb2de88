/*
 * Tests the judges on single notes from notes::tap and notes::hold. JudgeKey turns a press offset
 * into a code through per-level windows, ticks a held note every 100 ms through holdDeadline, and
 * handles early release, repress and a missed head. JudgeBase keeps the offset statistics.
 * JudgePad judges a hold only once, on release, by the timing of its press. judgeBits records
 * progress: Judged once a press has counted and Finished once the note can give nothing more.
 */
#include <gtest/gtest.h>

#include "JudgeCodes.h"
#include "JudgeKey.h"
#include "JudgePad.h"
#include "NoteFactory.h"

namespace {

// A press at note time - offset: positive offsets are early.
struct PressCase {
    int level;
    int32_t offset;
    int code;
};

TEST(JudgeKey, WindowTableOfEveryLevel) {
    // Each window edge falls into the next code: at level 2, 35 is best and 36 is cool. Early
    // presses keep their Early code out to 300 ms, while 301 judges nothing and leaves the note
    // unjudged. A late press past the last window is a miss at any distance. The levels' best
    // windows are 56, 46, 36, 28 and 20 ms.
    const PressCase cases[] = {
        // level 2: 36 / 76 / 110
        {2, 0, kJudgeBest},
        {2, 35, kJudgeBestEarly},
        {2, 36, kJudgeCoolEarly},
        {2, -35, kJudgeBest},
        {2, -36, kJudgeCool},
        {2, 75, kJudgeCoolEarly},
        {2, 76, kJudgeGoodEarly},
        {2, -109, kJudgeGood},
        {2, -110, kJudgeMiss},
        {2, 110, kJudgeMissEarly},
        {2, 300, kJudgeMissEarly},
        {2, 301, kJudgeNothing},
        {2, -2000, kJudgeMiss},
        // level 0: 56 / 96 / 130
        {0, -20, kJudgeBest},
        {0, 55, kJudgeBestEarly},
        {0, 56, kJudgeCoolEarly},
        {0, -95, kJudgeCool},
        {0, -96, kJudgeGood},
        {0, 129, kJudgeGoodEarly},
        {0, -130, kJudgeMiss},
        // level 1: 46 / 86 / 120
        {1, 45, kJudgeBestEarly},
        {1, -46, kJudgeCool},
        {1, 85, kJudgeCoolEarly},
        {1, -86, kJudgeGood},
        {1, 119, kJudgeGoodEarly},
        {1, -120, kJudgeMiss},
        // level 3: 28 / 68 / 102
        {3, 27, kJudgeBestEarly},
        {3, -28, kJudgeCool},
        {3, 67, kJudgeCoolEarly},
        {3, -68, kJudgeGood},
        {3, 101, kJudgeGoodEarly},
        {3, -102, kJudgeMiss},
        // level 4: 20 / 60 / 94
        {4, -19, kJudgeBest},
        {4, -20, kJudgeCool},
        {4, 59, kJudgeCoolEarly},
        {4, 60, kJudgeGoodEarly},
        {4, -93, kJudgeGood},
        {4, -94, kJudgeMiss},
        {4, 301, kJudgeNothing},
    };
    for (const PressCase& c : cases) {
        JudgeKey judge;
        judge.setLevel(c.level);
        auto note = notes::tap(1000);
        // The press time is the note time minus the offset, so positive offsets are early.
        EXPECT_EQ(judge.press(note.get(), 1000 - c.offset), c.code) << "level " << c.level << " offset " << c.offset;
        bool judged = c.code != kJudgeNothing;
        EXPECT_EQ((note->judgeBits & JudgeState::Judged) != 0, judged) << c.offset;
        // Only hits record an offset; misses and nothing do not.
        EXPECT_EQ(judge.getOffsets().size(), c.code < kJudgeMiss ? 1u : 0u) << c.offset;
    }
}

TEST(JudgeKey, LevelOutsideTheTableKeepsTheShift) {
    JudgeKey judge;
    judge.setLevel(4);
    judge.setLevel(5);
    judge.setLevel(-1);
    // Levels 5 and -1 are ignored, so level 4's shift remains. That shift of -16 turns level 2's
    // 36 ms best window into level 4's 20 ms.
    EXPECT_EQ(judge.getLevelShift(), -16);
}

TEST(JudgeKey, SecondPressOnAJudgedNoteJudgesNothing) {
    JudgeKey judge;
    auto note = notes::tap(1000);
    EXPECT_EQ(judge.press(note.get(), 1000), kJudgeBest);
    // After the first judgement, press, release and holdEnd on the same note all return nothing.
    EXPECT_EQ(judge.press(note.get(), 1000), kJudgeNothing);
    EXPECT_EQ(judge.release(note.get(), 1010), kJudgeNothing);
    EXPECT_EQ(judge.holdEnd(note.get(), 1010), kJudgeNothing);
}

TEST(JudgeKey, HoldTicksEvery100msUntilTheEnd) {
    JudgeKey judge;
    judge.setLevel(2);
    auto note = notes::hold(990, 1450);
    EXPECT_EQ(judge.press(note.get(), 1000), kJudgeBest);
    // The press came 10 ms late, so the first tick is due at press + 100 = 1100.
    EXPECT_EQ(note->holdDeadline, 1100);
    std::vector<int32_t> ticks;
    for (int32_t t = 1000; t <= 1500; t += 10)
        if (judge.holdEnd(note.get(), t) == kJudgeHoldTick) ticks.push_back(t);
    // Scanning every 10 ms gives ticks at 1100 through 1400 only. The note then finishes and its
    // deadline is cleared.
    EXPECT_EQ(ticks, (std::vector<int32_t>{1100, 1200, 1300, 1400}));
    EXPECT_TRUE(note->judgeBits & JudgeState::Finished);
    EXPECT_EQ(note->holdDeadline, JudgeBase::kNoDeadline);
}

TEST(JudgeKey, EarlyReleaseAndReleaseNearTheEnd) {
    struct Case {
        int32_t release;
        int code;
        bool finished;
    };
    // The hold ends at 1450, and a release is early only before 1340, 110 ms before the end. From
    // 1340 on the hold finishes quietly.
    const Case cases[] = {{1300, kJudgeEarlyRelease, false},
                          {1339, kJudgeEarlyRelease, false},
                          {1340, kJudgeNothing, true},
                          {1341, kJudgeNothing, true}};
    for (const Case& c : cases) {
        JudgeKey judge;
        auto note = notes::hold(990, 1450);
        judge.press(note.get(), 1000);
        EXPECT_EQ(judge.release(note.get(), c.release), c.code) << c.release;
        EXPECT_EQ((note->judgeBits & JudgeState::Finished) != 0, c.finished) << c.release;
        EXPECT_EQ(note->holdDeadline, JudgeBase::kNoDeadline);
    }
}

TEST(JudgeKey, RepressResumesTheTicks) {
    JudgeKey judge;
    auto note = notes::hold(1000, 2000);
    judge.press(note.get(), 1000);
    // While the key is up no ticks come. The repress at 1320 returns nothing but sets the next
    // tick to 1320 + 100.
    EXPECT_EQ(judge.release(note.get(), 1150), kJudgeEarlyRelease);
    EXPECT_EQ(judge.holdEnd(note.get(), 1300), kJudgeNothing);
    EXPECT_EQ(judge.press(note.get(), 1320), kJudgeNothing);
    EXPECT_EQ(note->holdDeadline, 1420);
    EXPECT_EQ(judge.holdEnd(note.get(), 1420), kJudgeHoldTick);
}

TEST(JudgeKey, MissedHeadGivesNoTicks) {
    JudgeKey judge;
    auto note = notes::hold(1000, 2000);
    // A head pressed 200 ms late is a miss. The hold is finished at once with no deadline, so
    // later holdEnd calls give nothing.
    EXPECT_EQ(judge.press(note.get(), 1200), kJudgeMiss);
    EXPECT_EQ(note->holdDeadline, JudgeBase::kNoDeadline);
    for (int32_t t = 1200; t < 2000; t += 50) EXPECT_EQ(judge.holdEnd(note.get(), t), kJudgeNothing);
    EXPECT_EQ(judge.holdEnd(note.get(), 2000), kJudgeNothing);
    EXPECT_TRUE(note->judgeBits & JudgeState::Finished);
}

TEST(JudgeKey, MissedHeadIsNotHeldByLaterPressesOrReleases) {
    // hold 1000..2000; 1200 press (late miss), 1250 release, 1300 press again
    JudgeKey judge;
    // After the missed head the note is finished, so the later release and repress are ignored and
    // no offset is recorded.
    auto note = notes::hold(1000, 2000);
    EXPECT_EQ(judge.press(note.get(), 1200), kJudgeMiss);
    EXPECT_TRUE(note->judgeBits & JudgeState::Finished);
    EXPECT_EQ(judge.release(note.get(), 1250), kJudgeNothing);
    EXPECT_EQ(judge.press(note.get(), 1300), kJudgeNothing);
    EXPECT_EQ(note->holdDeadline, JudgeBase::kNoDeadline);
    for (int32_t t = 1300; t <= 2000; t += 50) EXPECT_EQ(judge.holdEnd(note.get(), t), kJudgeNothing) << t;
    EXPECT_TRUE(judge.getOffsets().empty());
}

TEST(JudgeKey, LatePressOnAHoldCountsTicksFromThePress) {
    JudgeKey judge;
    auto early = notes::hold(1000, 1500);
    // The tick deadline is counted from the later of the note start and the press: 30 ms early
    // gives 1100, and 30 ms late gives 1130.
    judge.press(early.get(), 970);  // early: ticks from the note start
    EXPECT_EQ(early->holdDeadline, 1100);
    auto late = notes::hold(1000, 1500);
    judge.press(late.get(), 1030);
    EXPECT_EQ(late->holdDeadline, 1130);
}

TEST(JudgeBase, OffsetStatistics) {
    JudgeKey judge;
    float mean = -1, deviation = -1;
    // With no offsets, both statistics are 0 rather than left unchanged.
    judge.getOffsetStats(mean, deviation);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(deviation, 0.0f);
    judge.recordOffset(10);
    judge.getOffsetStats(mean, deviation);
    EXPECT_EQ(mean, 10.0f);
    EXPECT_EQ(deviation, 0.0f);
    judge.recordOffset(20);
    judge.recordOffset(30);
    judge.getOffsetStats(mean, deviation);
    EXPECT_FLOAT_EQ(mean, 20.0f);
    // For 10, 20 and 30 the deviation is sqrt((100 + 0 + 100) / 2) = 10, so the sum of squares is
    // divided by n - 1.
    EXPECT_FLOAT_EQ(deviation, 10.0f);
    EXPECT_FLOAT_EQ(judge.getRunningMean(), 20.0f);
    judge.reset();
    EXPECT_TRUE(judge.getOffsets().empty());
    EXPECT_EQ(judge.getRunningMean(), 0.0f);
}

TEST(JudgePad, HoldIsJudgedOnReleaseByThePressTiming) {
    struct Case {
        int level;
        int32_t pressOffset;
        int code;
    };
    // At level 2 the pad windows cover 45 / 85 / 230 ms of press timing. The other rows check
    // edges at levels 0, 1, 3 and 4.
    const Case cases[] = {
        {2, 0, kJudgeBest},       {2, 44, kJudgeBestEarly},  {2, -45, kJudgeCool},  {2, 84, kJudgeCoolEarly},
        {2, -85, kJudgeGood},     {2, 229, kJudgeGoodEarly}, {2, -230, kJudgeMiss}, {0, -64, kJudgeBest},
        {0, -249, kJudgeGood},    {0, 250, kJudgeMissEarly}, {4, -29, kJudgeCool},  {4, 213, kJudgeGoodEarly},
        {3, 37, kJudgeCoolEarly}, {1, -240, kJudgeMiss},
    };
    for (const Case& c : cases) {
        JudgePad judge;
        judge.setLevel(c.level);
        auto note = notes::hold<HitObjectPad>(1000, 2000);
        // The press returns nothing but marks the note judged and stores the press time in
        // holdTime. The code comes only from the release, and a second release gives nothing.
        EXPECT_EQ(judge.press(note.get(), 1000 - c.pressOffset), kJudgeNothing);
        EXPECT_TRUE(note->judgeBits & JudgeState::Judged);
        EXPECT_EQ(note->holdTime, 1000 - c.pressOffset);
        EXPECT_EQ(judge.release(note.get(), 1500), c.code) << c.level << " " << c.pressOffset;
        EXPECT_TRUE(note->judgeBits & JudgeState::Finished);
        EXPECT_EQ(judge.release(note.get(), 1600), kJudgeNothing);
    }
}

TEST(JudgePad, TapsAndTicksFollowTheKeyJudge) {
    JudgePad judge;
    auto tap = notes::tap<HitObjectPad>(1000);
    // A tap pressed 40 ms late is cool, as the key judge would give.
    EXPECT_EQ(judge.press(tap.get(), 1040), kJudgeCool);
    auto hold = notes::hold<HitObjectPad>(1000, 1300);
    judge.press(hold.get(), 1010);
    // The pad hold ticks like a key hold, from the press 10 ms late plus 100.
    EXPECT_EQ(hold->holdDeadline, 1110);
    EXPECT_EQ(judge.holdEnd(hold.get(), 1110), kJudgeHoldTick);
    EXPECT_EQ(judge.getOffsets().size(), 1u);  // the hold records its offset on release
}

}  // namespace
