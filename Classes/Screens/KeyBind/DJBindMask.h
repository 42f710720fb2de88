#pragma once
#include "KeyBindMask.h"

class SharpText;

// The DJ overlay: a turntable that takes two keys (the first goes to place
// 0, the second to the last place) and a staggered row of keys after it.
class DJBindMask : public KeyBindMask {
public:
    static constexpr int kSecondTurntableText = 1046;

    static DJBindMask* create();
    bool onKey(int code, bool repeat) override;
    bool isAskingSecondTurntableKey() const;

protected:
    void buildKeys() override;
    void setHighlight(int place, bool on) override;
    bool nothingEntered() const override;
    void restart() override;

private:
    SharpText* _turntableLabel = nullptr;
};
