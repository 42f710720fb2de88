#pragma once
#include "ManiaModeLayer.h"

// The step mode: arrows left, down, up, right (two pads for eight lanes).
class StepModeLayer : public ManiaModeLayer {
protected:
    LaneSkin laneSkin() const override;
    int laneCount(VtChart* chart, int highestLane) const override;
    std::vector<int> defaultBinding(int lanes) const override;
};
