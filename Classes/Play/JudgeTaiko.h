#pragma once
#include "JudgeBase.h"

// Judge of the taiko mode: first hits against best 25 and cool 75 ms plus the
// level shift, a second hit of a big note, roll and balloon hits. Release and
// hold end judge nothing.
class JudgeTaiko : public JudgeBase {
public:
    // Level 0..4 gives the shift 40, 30, 20, 10, 0.
    void setLevel(int level) override;
    int press(HitObject* note, int32_t time) override;
    int release(HitObject* note, int32_t time) override;

    // Result of a second hit landing together with a first hit of this code.
    static int secondHitResult(int firstCode);
};
