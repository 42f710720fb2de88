/*
 * Judges presses against four fixed windows around the note start, without the level shift. For
 * long notes it judges the release against the same windows around the end. Offsets are recorded
 * only for in-window hits and for long-note heads outside them.
 */
#include "JudgeIIDX.h"

#include <cstdlib>

#include "HitObject.h"
#include "JudgeCodes.h"

namespace {

// Code of an offset inside the four windows, or -1 beyond them.
int windowCode(int32_t offset) {
    int32_t magnitude = std::abs(offset);
    if (magnitude < 20) return kJudgeBest;
    if (magnitude < 40) return kJudgeCool;
    if (magnitude < 105) return kJudgeGood;
    if (magnitude < 150) return kJudgeBad;
    return -1;
}

}  // namespace

int JudgeIIDX::press(HitObject* note, int32_t t) {
    if (note->judgeBits & JudgeState::Judged) return kJudgeNothing;
    int32_t d = note->start.time - t;
    // Presses more than 300 ms early return without marking the note, so a later press can still
    // judge it.
    if (d > kEarlyLimit) return kJudgeNothing;
    int code = windowCode(d);
    note->judgeBits |= JudgeState::Judged;
    if (code >= 0) {
        recordOffset(d);
        return code;
    }
    // Beyond the bad window a plain note is a miss, while a long note is also finished, so its
    // later release returns nothing.
    if (!isLongNote(note)) return kJudgeMiss;
    note->judgeBits |= JudgeState::Finished;
    recordOffset(d);
    return kJudgeHeadOutside;
}

int JudgeIIDX::release(HitObject* note, int32_t t) {
    if (!isHeld(note)) return kJudgeNothing;
    note->judgeBits |= JudgeState::Finished;
    int32_t e = note->end.time - t;
    // A late release has a negative e, and past 150 ms late windowCode returns -1, which is also a
    // miss.
    if (e >= 150) return kJudgeMiss;  // let go too early
    int code = windowCode(e);
    return code >= 0 ? code : kJudgeMiss;
}
