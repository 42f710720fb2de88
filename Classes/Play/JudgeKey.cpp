#include "JudgeKey.h"

#include <algorithm>

#include "HitObject.h"
#include "JudgeCodes.h"

int JudgeKey::press(HitObject* note, int32_t t) {
    if (isHeld(note)) note->holdDeadline = t + kTickInterval;  // a re-press resumes the ticks
    if (note->judgeBits & JudgeState::Judged) return kJudgeNothing;
    int32_t d = note->start.time - t;
    if (d > kEarlyLimit) return kJudgeNothing;
    int code = countWindows(d, kWindows, _levelShift, true);
    note->judgeBits |= JudgeState::Judged;
    if (isLongNote(note)) {
        // A missed head ends the hold: it earns no ticks, letting go costs nothing
        // more, and later presses of the lane go to the next note.
        if (code < kJudgeMiss)
            note->holdDeadline = std::max(note->start.time, t) + kTickInterval;
        else
            note->judgeBits |= JudgeState::Finished;
    }
    if (code < kJudgeMiss) recordOffset(d);
    return code;
}

int JudgeKey::release(HitObject* note, int32_t t) {
    if (!isHeld(note)) return kJudgeNothing;
    note->holdDeadline = kNoDeadline;
    if (t < note->end.time - kReleaseTolerance) return kJudgeEarlyRelease;
    note->judgeBits |= JudgeState::Finished;
    return kJudgeNothing;
}

int JudgeKey::holdEnd(HitObject* note, int32_t t) {
    if (!isLongNote(note) || (note->judgeBits & JudgeState::Finished)) return kJudgeNothing;
    if ((note->judgeBits & JudgeState::Judged) && t >= note->end.time) note->judgeBits |= JudgeState::Finished;
    if (t < note->holdDeadline) return kJudgeNothing;
    int64_t next = static_cast<int64_t>(note->holdDeadline) + kTickInterval;
    note->holdDeadline = next > note->end.time ? kNoDeadline : static_cast<int32_t>(next);
    return kJudgeHoldTick;
}
