#pragma once
#include "KeyBindMask.h"

// The step overlay: two pads of 3 x 3 arrow panels; it asks for the eight
// outer arrows of the first pad and five arrows of the second.
class StepBindMask : public KeyBindMask {
public:
    static constexpr int kPlaces = 18;

    static StepBindMask* create();
    // Whether the overlay asks for a key at this place.
    static bool asksFor(int place);

protected:
    void buildKeys() override;
    void setHighlight(int place, bool on) override;
    int endPlace() const override { return kPlaces; }
    int nextPlace(int place) const override;

private:
    std::vector<cocos2d::Node*> _arrows;
    float _baseScale = 1.0f;
};
