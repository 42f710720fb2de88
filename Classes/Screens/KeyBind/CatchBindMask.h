#pragma once
#include "KeyBindMask.h"

namespace cocos2d {
class EventListenerMouse;
}

// The catch overlay: left, right and dash around the catcher bar; the left
// and right mouse buttons can be bound too.
class CatchBindMask : public KeyBindMask {
public:
    static constexpr int kPlaces = 3;

    static CatchBindMask* create();
    ~CatchBindMask() override;
    void initKey() override;
    // A mouse button pressed: true when it was taken.
    bool onMouseButton(int button);

protected:
    void buildKeys() override;
    void setHighlight(int place, bool on) override;
    int endPlace() const override { return kPlaces; }

private:
    cocos2d::EventListenerMouse* _mouse = nullptr;
};
