#pragma once
#include "JudgeBase.h"

// Origin-mod judge of the pad: fixed windows 40/80/160 ms, then bad while the
// press lies between 283 ms late and 383 ms early. A long note is judged on
// release by how much of its length was held.
class JudgeJubeat : public JudgeBase {
public:
    static constexpr int32_t kWindows[3] = {40, 80, 160};
    static constexpr int32_t kEarlyLimit = 500;
    static constexpr int32_t kBadEarly = 383;
    static constexpr int32_t kBadLate = -283;

    int press(HitObject* note, int32_t time) override;
    int release(HitObject* note, int32_t time) override;
};
