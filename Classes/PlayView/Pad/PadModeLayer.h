#pragma once
#include "LaneModeLayer.h"

// The pad mode: sixteen cells in four rows, each cell a key. Flip mirrors
// the columns; the Origin mod plays by the fixed windows and points of the
// original rules.
class PadModeLayer : public LaneModeLayer {
public:
    static constexpr int kCells = 16;

protected:
    int chartLane(const HitObject* note) const override;
    void setPlayLane(HitObject* note, int lane) const override;
    int laneCount(VtChart* chart, int highestLane) const override { return kCells; }
    std::vector<int> defaultBinding(int lanes) const override;
    int flipped(int cell) const override { return cell / 4 * 4 + 3 - cell % 4; }
    void makeRules(int32_t mods) override;
};
