#pragma once
#include "LaneModeLayer.h"
#include "LaneSkin.h"

// The key mode: one column per key, the keys of the home row.
class ManiaModeLayer : public LaneModeLayer {
public:
    // The lanes drawn with the mode's skin.
    cocos2d::Node* createView() override;

protected:
    virtual LaneSkin laneSkin() const;
    int chartLane(const HitObject* note) const override;
    void setPlayLane(HitObject* note, int lane) const override;
    int laneCount(VtChart* chart, int highestLane) const override;
    std::vector<int> defaultBinding(int lanes) const override;
    void makeRules(int32_t mods) override;
    // The key layouts' row of the lane count (none for counts without one).
    int32_t bindingRow() const override;
};
