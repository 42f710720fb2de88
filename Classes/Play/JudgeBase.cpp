/*
 * Holds the state the judges share: a level shift applied to windows, and the list of recorded hit
 * offsets with a running mean and full statistics. It also provides free helpers that classify
 * long notes and count passed windows into a result code.
 */
#include "JudgeBase.h"

#include <cmath>
#include <cstdlib>

#include "HitObject.h"
#include "JudgeCodes.h"

void JudgeBase::setLevel(int level) {
    static constexpr int32_t kShifts[5] = {20, 10, 0, -8, -16};
    // The unsigned cast turns negative levels into huge values, so one comparison rejects both
    // ends.
    if (static_cast<unsigned>(level) < 5) _levelShift = kShifts[level];
}

int JudgeBase::holdEnd(HitObject*, int32_t) { return kJudgeNothing; }

void JudgeBase::recordOffset(int32_t offset) {
    _offsets.push_back(offset);
    if (_offsets.size() == 1)
        _runningMean = static_cast<float>(offset);
    else
        _runningMean += (static_cast<float>(offset) - _runningMean) / static_cast<float>(_offsets.size());
}

void JudgeBase::getOffsetStats(float& mean, float& deviation) const {
    mean = 0;
    deviation = 0;
    if (_offsets.empty()) return;
    float m = static_cast<float>(_offsets[0]);
    float v = 0;
    for (size_t k = 2; k <= _offsets.size(); ++k) {
        float x = static_cast<float>(_offsets[k - 1]);
        float next = m + (x - m) / static_cast<float>(k);
        // Welford update: v stays the sample variance of the first k offsets. Offsets 10 and 20
        // give m 15 and v (20 - 15)(20 - 10) / 1 = 50, a deviation of about 7.07.
        v = v + ((x - next) * (x - m) - v) / static_cast<float>(k - 1);
        m = next;
    }
    mean = m;
    deviation = std::sqrt(v);
}

void JudgeBase::reset() {
    _offsets.clear();
    _runningMean = 0;
}

bool isLongNote(const HitObject* note) { return (note->flags & NoteFlag::Hold) != 0; }

bool isHeld(const HitObject* note) {
    return isLongNote(note) && (note->judgeBits & (JudgeState::Judged | JudgeState::Finished)) == JudgeState::Judged;
}

int countWindows(int32_t offset, const int32_t (&windows)[3], int32_t shift, bool earlyBit) {
    int32_t magnitude = std::abs(offset);
    int i = 0;
    while (i < 3 && magnitude >= windows[i] + shift) ++i;
    return 2 * i + (earlyBit && offset > 0 ? 1 : 0);
}
