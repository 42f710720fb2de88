#pragma once
#include "ManiaModeLayer.h"

// The step mode: arrows left, down, up, right (two pads for eight lanes).
class StepModeLayer : public ManiaModeLayer {
protected:
    LaneSkin laneSkin() const override;
    int laneCount(VtChart* chart, int highestLane) const override;
    std::vector<int> defaultBinding(int lanes) const override;
    // Row 9 holds a key per pad cell (9 cells a pad, two pads); a lane plays
    // the key of its arrow's cell. Only four and eight lanes have cells.
    int32_t bindingRow() const override;
    bool needsKeyBinding() const override;
    void takeBoundKeys(const int* row) override;
    static int cellOfLane(int lane);
};
