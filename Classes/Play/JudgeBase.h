#pragma once
#include <cstdint>
#include <vector>

class HitObject;

// Judge state bits of a note.
namespace JudgeState {
constexpr uint32_t Judged = 0x01;    // judged (for a long note: its head)
constexpr uint32_t Finished = 0x08;  // the hold is over
}  // namespace JudgeState

// A judge turns one action on one note into a result code (JudgeCodes.h).
// Times are ms of chart time; an offset is note time - action time, positive
// for an early action.
class JudgeBase {
public:
    static constexpr int32_t kNoDeadline = 2147483647;

    virtual ~JudgeBase() = default;
    // Level 0..4 moves the windows by +20, +10, 0, -8, -16 ms; other values
    // leave them.
    virtual void setLevel(int level);
    virtual int press(HitObject* note, int32_t time) = 0;
    virtual int release(HitObject* note, int32_t time) = 0;
    // Called every frame for the notes on screen.
    virtual int holdEnd(HitObject* note, int32_t time);

    void recordOffset(int32_t offset);
    // Mean and sample deviation of the recorded offsets, both 0 when none.
    void getOffsetStats(float& mean, float& deviation) const;
    void reset();

    float getRunningMean() const { return _runningMean; }
    int32_t getLevelShift() const { return _levelShift; }
    const std::vector<int32_t>& getOffsets() const { return _offsets; }

protected:
    std::vector<int32_t> _offsets;
    int32_t _levelShift = 0;
    float _runningMean = 0;
};

bool isLongNote(const HitObject* note);
// A long note whose head is judged and whose hold is not over.
bool isHeld(const HitObject* note);
// Number of windows w (in order) with |offset| >= w + shift, counted until one
// fails, as the code 2i plus the early bit when requested.
int countWindows(int32_t offset, const int32_t (&windows)[3], int32_t shift, bool earlyBit);
