#pragma once
#include "ManiaModeLayer.h"

// The turntable mode: lane 0 is the turntable, lanes 1 to 7 the keys. Flip
// mirrors the keys and leaves the turntable where it is; the Origin mod
// plays by the fixed windows and gauge of the original rules.
class DJModeLayer : public ManiaModeLayer {
public:
    static constexpr int kLanes = 8;

protected:
    LaneSkin laneSkin() const override;
    int laneCount(VtChart* chart, int highestLane) const override { return kLanes; }
    int chartLane(const HitObject* note) const override;
    std::vector<int> defaultBinding(int lanes) const override;
    int flipped(int lane) const override { return lane == 0 ? 0 : kLanes - lane; }
    void makeRules(int32_t mods) override;
    // Row 8: the turntable's two keys at places 0 and 8, the keys' lanes at 1 to 7.
    int32_t bindingRow() const override { return 8; }
    void takeBoundKeys(const int* row) override;
    int laneOfKey(int index) const override { return index < kLanes ? index : 0; }
};
