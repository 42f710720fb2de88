#pragma once
#include "JudgeBase.h"

// Origin-mod judge of the turntable and the eight-lane key layer: fixed
// windows 20/40/105 ms and bad up to 150 ms; long notes are judged again on
// release; no hold ticks.
class JudgeIIDX : public JudgeBase {
public:
    static constexpr int32_t kEarlyLimit = 300;

    int press(HitObject* note, int32_t time) override;
    int release(HitObject* note, int32_t time) override;
};
