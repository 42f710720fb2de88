/*
 * Extends the key judge for pad notes: pressing a long pad note only stores the press time and
 * starts hold ticks. Its result comes at release, from the press offset against wider hold
 * windows. Other notes go to the key judge.
 */
#include "JudgePad.h"

#include <algorithm>

#include "HitObject.h"
#include "JudgeCodes.h"

int JudgePad::press(HitObject* note, int32_t t) {
    auto* pad = dynamic_cast<HitObjectPad*>(note);
    if (!pad || !isLongNote(note) || (note->judgeBits & JudgeState::Judged)) return JudgeKey::press(note, t);
    note->holdDeadline = std::max(note->start.time, t) + kTickInterval;
    pad->holdTime = t;
    note->judgeBits |= JudgeState::Judged;
    return kJudgeNothing;
}

int JudgePad::release(HitObject* note, int32_t t) {
    auto* pad = dynamic_cast<HitObjectPad*>(note);
    if (!pad) return JudgeKey::release(note, t);
    if (!isHeld(note)) return kJudgeNothing;
    note->holdDeadline = kNoDeadline;
    note->judgeBits |= JudgeState::Finished;
    // The press time holds a whole judge time, so the offset is exact.
    int32_t offset = static_cast<int32_t>(note->start.time - pad->holdTime);
    // An offset of 60 with shift 0 passes 45 and fails 85, giving code 2 (cool), or 3 for an early
    // press.
    int code = countWindows(offset, kHoldWindows, _levelShift, true);
    if (code < kJudgeMiss) recordOffset(offset);
    return code;
}
