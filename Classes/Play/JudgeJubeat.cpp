/*
 * Judges pad presses by fixed windows around the note start and stores the press time on pad
 * notes. A long note's release is then judged by how much of its length had passed.
 */
#include "JudgeJubeat.h"

#include <cstdlib>

#include "HitObject.h"
#include "JudgeCodes.h"

int JudgeJubeat::press(HitObject* note, int32_t t) {
    if (note->judgeBits & JudgeState::Judged) return kJudgeNothing;
    int32_t d = note->start.time - t;
    if (d > kEarlyLimit) return kJudgeNothing;
    int32_t magnitude = std::abs(d);
    int code;
    if (magnitude < kWindows[0])
        code = kJudgeBest;
    else if (magnitude < kWindows[1])
        code = kJudgeCool;
    else if (magnitude < kWindows[2])
        code = kJudgeGood;
    else if (d > kBadLate && d < kBadEarly)
        code = kJudgeBad;
    else
        code = kJudgeMiss;  // too far from the note to count as a hit
    note->judgeBits |= JudgeState::Judged;
    if (code != kJudgeMiss) recordOffset(d);
    // A nonzero holdTime is what later lets release tell a pressed head from one never pressed.
    if (auto* pad = dynamic_cast<HitObjectPad*>(note)) pad->holdTime = t;
    return code;
}

int JudgeJubeat::release(HitObject* note, int32_t t) {
    if (!isHeld(note)) return kJudgeNothing;
    note->judgeBits |= JudgeState::Finished;
    auto* pad = dynamic_cast<HitObjectPad*>(note);
    if (!pad || pad->holdTime == 0) return kJudgeMiss;  // the head was never pressed
    double start = note->start.time;
    double length = static_cast<double>(note->end.time) - start;
    // With start 1000 and end 2000, a release at 1900 passes 1875 and is best, and one at 1600
    // passes 1500 but not 1750 and is good.
    if (t >= start + 0.875 * length) return kJudgeBest;
    if (t >= start + 0.75 * length) return kJudgeCool;
    if (t >= start + 0.5 * length) return kJudgeGood;
    return kJudgeBad;
}
