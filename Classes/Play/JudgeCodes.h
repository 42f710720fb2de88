#pragma once
#include <cstdint>

// Result codes of a judgement, shared by the judges, the scores and the views.
// Codes 0..7 are 2 x class (best, cool, good, miss) + 1 for an early action.
enum JudgeCode : int32_t {
    kJudgeBest = 0,
    kJudgeBestEarly = 1,
    kJudgeCool = 2,
    kJudgeCoolEarly = 3,
    kJudgeGood = 4,
    kJudgeGoodEarly = 5,
    kJudgeMiss = 6,
    kJudgeMissEarly = 7,
    kJudgeHoldTick = 8,
    kJudgeComboBreak = 9,
    kJudgeBad = 11,
    kJudgeHeadOutside = 12,
    kJudgeRollHit = 13,
    kJudgeBigRollHit = 14,
    kJudgeBalloonHit = 15,
    kJudgeBalloonPop = 16,
    kJudgeSecondBest = 17,
    kJudgeSecondCool = 18,
    kJudgeEarlyRelease = 19,
    kJudgeExtraHit = 31,
    kJudgeNothing = 32,
};
