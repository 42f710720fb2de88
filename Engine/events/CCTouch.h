#pragma once
#include "base/Ref.h"
#include "math/Vec2.h"

namespace cocos2d {

// One finger (here: the left mouse button). Locations are in design units
// with y growing upwards.
class Touch : public Ref {
public:
    // How a layer takes touches; this engine delivers them one by one.
    enum class DispatchMode { ALL_AT_ONCE, ONE_BY_ONE };

    Touch() = default;

    // Sets the current location; the first call also sets the start.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

}  // namespace cocos2d
