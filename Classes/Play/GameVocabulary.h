#pragma once
#include <cstdint>

// The game's small fixed vocabulary: names and colours of play modes, judge
// levels and judgement classes. Every lookup clamps its index into the table.

struct RgbColor {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    bool operator==(const RgbColor&) const = default;
};

const char* getModeName(int mode);
const char* getModName(int bitIndex);
const char* getJudgeLevelName(int level);
RgbColor getJudgeLevelColor(int level);
const char* getJudgementName(int judgementClass);
RgbColor getJudgementColor(int judgementClass);
