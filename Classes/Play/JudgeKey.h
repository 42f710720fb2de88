#pragma once
#include "JudgeBase.h"

// Judge of the key columns, step, catch and the script-driven key layer:
// windows 36/76/110 ms moved by the level, early presses beyond 300 ms ignored,
// a hold tick every 100 ms while a long note is held.
class JudgeKey : public JudgeBase {
public:
    static constexpr int32_t kWindows[3] = {36, 76, 110};
    static constexpr int32_t kEarlyLimit = 300;
    static constexpr int32_t kTickInterval = 100;
    static constexpr int32_t kReleaseTolerance = 110;

    int press(HitObject* note, int32_t time) override;
    int release(HitObject* note, int32_t time) override;
    int holdEnd(HitObject* note, int32_t time) override;
};
