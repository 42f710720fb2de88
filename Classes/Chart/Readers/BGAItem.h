#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "BeatTime.h"

namespace cocos2d {
class Texture2D;
}

// One background-image event of a BMS chart: the measure as whole beat, the
// fraction of the measure in frac, the pair index and data length as
// numerator and denominator.
class BGAItem : public BeatTime {
public:
    static constexpr int32_t kBaseLayer = 1;
    static constexpr int32_t kOverlayLayer = 2;
    static constexpr int32_t kUndefined = 0x40;  // the id has no image definition

    int32_t time = 0;  // ms
    int32_t layer = kBaseLayer;
    std::string file;                     // relative to the chart folder, '/' separators
    cocos2d::Texture2D* image = nullptr;  // filled by the background player

    virtual ~BGAItem() = default;

    static bool lessByTime(const BGAItem* a, const BGAItem* b) { return a->time < b->time; }
};

using BGAItemList = std::vector<BGAItem*>;
