#pragma once
#include "JudgeKey.h"

// Judge of the pad: taps as the key judge; a long note is judged when it is
// released, on the timing of its press, with the hold windows 45/85/230.
class JudgePad : public JudgeKey {
public:
    static constexpr int32_t kHoldWindows[3] = {45, 85, 230};

    int press(HitObject* note, int32_t time) override;
    int release(HitObject* note, int32_t time) override;
};
