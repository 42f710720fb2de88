#pragma once
#include "KeyBindMask.h"

// The pad overlay: a 4 x 4 grid of cells asked for line by line from the top left.
class PadBindMask : public KeyBindMask {
public:
    static constexpr int kPlaces = 16;

    static PadBindMask* create();

protected:
    void buildKeys() override;
    void setHighlight(int place, bool on) override;
    int endPlace() const override { return kPlaces; }
};
