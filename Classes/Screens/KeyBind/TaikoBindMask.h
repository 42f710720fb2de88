#pragma once
#include "KeyBindMask.h"

// The taiko overlay: a drum whose part awaiting its key is shown over it,
// from the left outer rim to the right outer rim.
class TaikoBindMask : public KeyBindMask {
public:
    static constexpr int kPlaces = 4;

    static TaikoBindMask* create();

protected:
    void buildKeys() override;
    void setHighlight(int place, bool on) override;
    int endPlace() const override { return kPlaces; }
};
