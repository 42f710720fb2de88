/*
 * Implements the timing that node animations share, plus the per-type writing to a node. Each
 * value subclass's apply first calls advance, which decides whether this frame writes anything. It
 * then calls interpolate, which turns the time into a value across the first pass, repeats, pauses
 * and an optional Bezier ease. Property ids pick the node setter in applyFloatProperty and
 * applyVec2Property. isFinished tells the owning timeline when to drop the animation, and _state
 * lets one last write land after the end.
 */
#include "AnimationBase.h"

#include <cmath>
#include <cstdint>

#include "2d/CCNode.h"

namespace cocos2d {

namespace {

// Low 8 bits of the value truncated toward zero; values far outside any byte
// range (and NaN) are reduced the same way through 64 bits.
uint8_t lowByte(float v) {
    // Infinite and NaN values give 0 before any integer conversion.
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(static_cast<double>(v));
    // Beyond about 9e18 the int64_t cast would not fit, so those values give 0. Otherwise the
    // value wraps: 300.7 gives 44 and -1 gives 255.
    if (t > 9.0e18 || t < -9.0e18) return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(t) & 0xFF);
}

}  // namespace

void applyFloatProperty(Node* node, int property, float v) {
    switch (property) {
        case kPropPositionX: node->setPositionX(v); break;
        case kPropPositionY: node->setPositionY(v); break;
        // Rotation is written as the z angle of the 3D rotation.
        case kPropRotation: node->setRotation3D(Vec3(0.0f, 0.0f, v)); break;
        case kPropOpacity: node->setOpacity(lowByte(v)); break;
        case kPropScaleX: node->setScaleX(v); break;
        case kPropScaleY: node->setScaleY(v); break;
        case kPropSkewX: node->setSkewX(v); break;
        case kPropSkewY: node->setSkewY(v); break;
        // Width and height each keep the other current scaled dimension.
        case kPropWidth: node->setScaledSize(v, node->getScaledSize().height); break;
        case kPropHeight: node->setScaledSize(node->getScaledSize().width, v); break;
        default: break;
    }
}

void applyVec2Property(Node* node, int property, const Vec2& v) {
    switch (property) {
        case kPropPosition: node->setPosition(v.x, v.y); break;
        case kPropScale: node->setScale(v.x, v.y); break;
        case kPropSkew:
            node->setSkewX(v.x);
            node->setSkewY(v.y);
            break;
        case kPropSize: node->setScaledSize(v.x, v.y); break;
        default: break;
    }
}

AnimationBase::AnimationBase(int property, int start, int end, int flags)
    : _flags(flags), _property(property), _startTime(start), _endTime(end) {
    setEase(flags);
}

// The copy clones the ease curve so that each animation deletes only its own. _state and _onFinish
// start at their defaults instead of being copied.
AnimationBase::AnimationBase(const AnimationBase& other)
    : _interpolation(other._interpolation ? other._interpolation->clone() : nullptr), _flags(other._flags),
      _property(other._property), _startTime(other._startTime), _endTime(other._endTime),
      _repeatCount(other._repeatCount), _repeatGap(other._repeatGap) {}

AnimationBase::~AnimationBase() { delete _interpolation; }

// Ease-in wins when both bits are set. With neither bit set, the current curve stays, which is
// none (linear) by default.
void AnimationBase::setEase(int flags) {
    if (flags & kAnimEaseIn)
        setBezier(0.333333f, 0.0f, 1.0f, 0.66666f);
    else if (flags & kAnimEaseOut)
        setBezier(0.0f, 0.33333f, 0.666666f, 1.0f);
}

void AnimationBase::setBezier(float x1, float y1, float x2, float y2) {
    delete _interpolation;
    _interpolation = new UnitBezier(x1, y1, x2, y2);
}

// True when t lies past the end inside a replay pass rather than a pause. Take a 0..100 animation
// with gap 50 repeated twice: the period is 150. At t 180, past is 80, k is 0 and the offset 80 >=
// 50, so it is active. At t 120 the offset is 20, a pause.
bool AnimationBase::inActiveRepeat(int t) const {
    int dur = _endTime - _startTime;
    if (_repeatCount <= 0 || !(_flags & (kAnimLoop | kAnimPingPong)) || dur < 0) return false;
    int64_t past = static_cast<int64_t>(t) - _endTime;
    if (_repeatGap > 0) {
        int64_t period = static_cast<int64_t>(dur) + _repeatGap;
        int64_t k = past / period;
        return k < _repeatCount && past - k * period >= _repeatGap;
    }
    // Without a gap this holds while past < dur * count: with dur 100 and count 3 it stays active
    // up to past 299.
    return static_cast<float>(dur) > static_cast<float>(past) / static_cast<float>(_repeatCount);
}

// Returns true while running, and once more the first time a time past the end is seen. That call
// sets kSettled, so later calls write nothing.
bool AnimationBase::advance(int t) {
    if (t < _startTime) return false;
    if (t <= _endTime || inActiveRepeat(t)) {
        _state = kRunning;
        return true;
    }
    if (_state == kSettled) return false;
    _state = kSettled;  // one last application puts the final value in place
    return true;
}

float AnimationBase::interpolate(int t, float from, float to) {
    int dur = _endTime - _startTime;
    // A zero-length animation jumps from from to to at its start time.
    if (dur == 0) return t < _startTime ? from : to;
    if (t < _startTime) return from;
    float progress;
    if (t <= _endTime) {
        progress = static_cast<float>(t - _startTime) / static_cast<float>(dur);
    } else {
        // Past the first pass: an end before the start never repeats.
        if (_repeatCount == 0 || dur < 0) return to;
        int64_t past = static_cast<int64_t>(t) - _endTime;
        int64_t period = static_cast<int64_t>(dur) + _repeatGap;
        // A negative gap can make the period zero or negative; the end value is returned instead
        // of dividing by it.
        if (period <= 0) return to;
        int64_t k = past / period;
        if (k >= _repeatCount) return to;
        int64_t rem = past - k * period - _repeatGap;
        if (rem < 0) return to;  // inside the pause
        int64_t shifted;
        // Ping-pong plays the even-numbered replays backwards. On 0..100 with no gap, t 130 gives
        // k 0, rem 30, shifted 70 and progress 0.7. Loop replays always run forwards.
        if (_flags & kAnimPingPong)
            shifted = (k % 2 == 0) ? _endTime - rem : _startTime + rem;
        else if (_flags & kAnimLoop)
            shifted = _startTime + rem;
        else
            return to;
        progress = static_cast<float>(shifted - _startTime) / static_cast<float>(dur);
    }
    if (_interpolation) {
        // dur is above zero here, so the solver tolerance is one ms of the duration: 0.005 for 200
        // ms.
        float epsilon = 1.0f / static_cast<float>(dur);
        progress = static_cast<float>(_interpolation->solve(progress, static_cast<double>(epsilon)));
    }
    return from + (to - from) * progress;
}

// A repeating animation ends at end + count * (dur + gap): with end 100, dur 100, gap 50 and count
// 2 it finishes at 400.
bool AnimationBase::isFinished(int t) const {
    if (t < _endTime) return false;
    if (!(_flags & (kAnimLoop | kAnimPingPong)) || _repeatCount == 0) return true;
    float dur = static_cast<float>(_endTime - _startTime);
    return static_cast<float>(static_cast<int64_t>(t) - _endTime) / static_cast<float>(_repeatCount) >=
           dur + static_cast<float>(_repeatGap);
}

// Start and end are both the event time, and no ease curve is set.
AnimationNone::AnimationNone(int property, int time, int flags) : AnimationBase() {
    _property = property;
    _startTime = _endTime = time;
    _flags = flags;
}

// Skips advance. From its time on, every call writes the visibility again and returns true; other
// property ids change nothing.
bool AnimationNone::apply(int t, Node* node) {
    if (t < _startTime) return false;
    if (_property == kPropHide)
        node->setVisible(false);
    else if (_property == kPropShow)
        node->setVisible(true);
    return true;
}

AnimationFloat::AnimationFloat(int property, int start, int end, int flags, float from, float to)
    : AnimationBase(property, start, end, flags), _from(from), _to(to) {}

bool AnimationFloat::apply(int t, Node* node) {
    if (!advance(t)) return false;
    applyFloatProperty(node, _property, interpolate(t, _from, _to));
    return true;
}

AnimationInt::AnimationInt(int property, int start, int end, int from, int to, int flags)
    : AnimationBase(property, start, end, flags), _from(from), _to(to) {}

// Writes the end value whenever advance allows; no value between from and to is computed.
bool AnimationInt::apply(int t, Node* node) {
    if (!advance(t)) return false;
    if (_property == kPropEventTag)
        node->setEventTag(_to);
    else if (_property == kPropTag)
        node->setTag(_to);
    return true;
}

AnimationVec2::AnimationVec2(int property, int start, int end, const Vec2& from, const Vec2& to, int flags)
    : AnimationBase(property, start, end, flags), _from(from), _to(to) {}

bool AnimationVec2::apply(int t, Node* node) {
    if (!advance(t)) return false;
    // Each axis is interpolated with the same progress, so easing applies equally to x and y.
    applyVec2Property(node, _property, Vec2(interpolate(t, _from.x, _to.x), interpolate(t, _from.y, _to.y)));
    return true;
}

AnimationColor3::AnimationColor3(int property, int start, int end, Color3B from, Color3B to, int flags)
    : AnimationBase(property, start, end, flags), _from(from), _to(to) {}

bool AnimationColor3::apply(int t, Node* node) {
    if (!advance(t)) return false;
    if (_property == kPropColor) {
        // Each channel is interpolated separately and wrapped to a byte by lowByte.
        Color3B c(lowByte(interpolate(t, _from.r, _to.r)), lowByte(interpolate(t, _from.g, _to.g)),
                  lowByte(interpolate(t, _from.b, _to.b)));
        node->setColor(c);
    }
    return true;
}

}  // namespace cocos2d
