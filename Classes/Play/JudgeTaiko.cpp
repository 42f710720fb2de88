/*
 * Judges taiko hits. Roll and balloon hits count only between start and end. Other notes get a
 * first-hit judgement, and later hits get a result derived from the stored first judgement. The
 * level shift widens the windows, but the best window grows by only half of it.
 */
#include "JudgeTaiko.h"

#include <cstdlib>

#include "HitObject.h"
#include "JudgeCodes.h"

namespace {

constexpr int32_t kBest = 25;
constexpr int32_t kCool = 75;
constexpr int32_t kEarly = 108;

bool isRollOrBalloon(int32_t type) { return type == 5 || type == 6 || type == 7 || type == 9; }

}  // namespace

void JudgeTaiko::setLevel(int level) {
    // Level 0 gives 40 and level 4 gives 0, so lower levels widen the windows.
    if (static_cast<unsigned>(level) < 5) _levelShift = (4 - level) * 10;
}

int JudgeTaiko::secondHitResult(int firstCode) {
    switch (firstCode) {
        case kJudgeBest:
        case kJudgeBestEarly: return kJudgeSecondBest;
        case kJudgeCool:
        case kJudgeCoolEarly: return kJudgeSecondCool;
        case kJudgeSecondBest:
        case kJudgeSecondCool: return kJudgeExtraHit;
        default: return kJudgeNothing;
    }
}

int JudgeTaiko::press(HitObject* note, int32_t t) {
    auto* taiko = dynamic_cast<HitObjectTaiko*>(note);
    if (!taiko) return kJudgeNothing;
    const int32_t L = _levelShift;
    // At shift 40, best is 45 while the cool window is 115 and the early cutoff 148.
    const int32_t best = kBest + L / 2;
    int32_t d = note->start.time - t;
    int code;
    if (isRollOrBalloon(taiko->type)) {
        if (t < note->start.time || t > note->end.time) return kJudgeNothing;
        if (taiko->type == 5)
            code = kJudgeRollHit;
        else if (taiko->type == 6)
            code = kJudgeBigRollHit;
        else if (taiko->hitsTaken >= taiko->hits)
            return kJudgeNothing;
        else
            code = taiko->hitsTaken + 1 >= taiko->hits ? kJudgeBalloonPop : kJudgeBalloonHit;
    } else {
        if (taiko->hitsTaken >= taiko->hits) return kJudgeNothing;
        if (taiko->hitsTaken == 0) {
            // With shift 0, a first hit 75 to 108 ms early is a miss, and one more than 75 ms late
            // is ignored.
            if (d > kEarly + L || d < -(kCool + L)) return kJudgeNothing;
            if (std::abs(d) < best)
                code = kJudgeBest;
            else if (d >= kCool + L)
                code = kJudgeMiss;  // hit too early
            else
                code = kJudgeCool;
        } else {
            code = secondHitResult(taiko->firstJudge);
            if (code == kJudgeNothing) return code;
            if (std::abs(d) > kEarly + L) return kJudgeNothing;
            bool kept = (code == kJudgeSecondCool && std::abs(d) < kCool + L) ||
                        (code == kJudgeSecondBest && std::abs(d) < best);
            // A hit outside the window of the first hit's class becomes an extra hit, and so does
            // every hit after a second-hit result.
            if (!kept) code = kJudgeExtraHit;
        }
    }
    note->judgeBits |= JudgeState::Judged;
    ++taiko->hitsTaken;
    // Misses and every code above them, including rolls, balloons, second hits and extra hits,
    // record no offset.
    if (code < kJudgeMiss) recordOffset(d);
    return code;
}

int JudgeTaiko::release(HitObject*, int32_t) { return kJudgeNothing; }
