#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AnimationTypes.h"
#include "UnitBezier.h"
#include "base/ccTypes.h"
#include "math/Vec2.h"

namespace cocos2d {

class Node;
class SpriteFrame;

// One property of one node moving from a start value to an end value between
// two times (whole ms on its clock), optionally repeated and eased. It holds
// no node and no clock: its timeline applies it to the owner each drawn frame.
class AnimationBase {
public:
    enum State : uint8_t { kSettled = 0, kRunning = 1, kNeverApplied = 255 };

    AnimationBase() = default;
    AnimationBase(int property, int start, int end, int flags);
    virtual ~AnimationBase();

    // Applies the value at time ms to the node; whether anything was applied.
    virtual bool apply(int ms, Node* node) = 0;
    virtual AnimationBase* clone() const = 0;

    // Bit 2 installs the ease-in curve, else bit 4 the ease-out curve.
    void setEase(int flags);
    void setBezier(float x1, float y1, float x2, float y2);
    // The value at time ms between from and to, repeats and easing included.
    float interpolate(int ms, float from, float to);
    bool isFinished(int ms) const;

    InterpolationBase* _interpolation = nullptr;
    uint8_t _state = kNeverApplied;
    int32_t _flags = 0;
    int32_t _property = 0;
    int32_t _startTime = 0;
    int32_t _endTime = 0;
    int32_t _repeatCount = 0;
    int32_t _repeatGap = 0;
    // Called by the timeline when it removes the finished animation.
    std::function<void()> _onFinish;

protected:
    AnimationBase(const AnimationBase& other);
    AnimationBase& operator=(const AnimationBase&) = delete;
    // The timing step every value animation runs before applying.
    bool advance(int ms);
    bool inActiveRepeat(int ms) const;
};

// Show or hide at one time.
class AnimationNone : public AnimationBase {
public:
    AnimationNone() = default;
    AnimationNone(int property, int time, int flags);
    bool apply(int ms, Node* node) override;
    AnimationBase* clone() const override { return new AnimationNone(*this); }
};

class AnimationFloat : public AnimationBase {
public:
    AnimationFloat() = default;
    AnimationFloat(int property, int start, int end, int flags, float from, float to);
    bool apply(int ms, Node* node) override;
    AnimationBase* clone() const override { return new AnimationFloat(*this); }

    float _from = 0.0f;
    float _to = 0.0f;
};

class AnimationInt : public AnimationBase {
public:
    AnimationInt() = default;
    AnimationInt(int property, int start, int end, int from, int to, int flags);
    bool apply(int ms, Node* node) override;
    AnimationBase* clone() const override { return new AnimationInt(*this); }

    int32_t _from = 0;
    int32_t _to = 0;
};

class AnimationVec2 : public AnimationBase {
public:
    AnimationVec2() = default;
    AnimationVec2(int property, int start, int end, const Vec2& from, const Vec2& to, int flags);
    bool apply(int ms, Node* node) override;
    AnimationBase* clone() const override { return new AnimationVec2(*this); }

    Vec2 _from;
    Vec2 _to;
};

class AnimationColor3 : public AnimationBase {
public:
    AnimationColor3() = default;
    AnimationColor3(int property, int start, int end, Color3B from, Color3B to, int flags);
    bool apply(int ms, Node* node) override;
    AnimationBase* clone() const override { return new AnimationColor3(*this); }

    Color3B _from = Color3B::WHITE;
    Color3B _to = Color3B::WHITE;
};

// Sprite frames sharing the duration equally; the last one stays after the end.
class AnimationFrame : public AnimationBase {
public:
    AnimationFrame();
    ~AnimationFrame() override;
    bool apply(int ms, Node* node) override;
    AnimationBase* clone() const override;

    // Appends the frames prefix + i + suffix for i = first .. last, from the
    // frame cache or else from an image file of that name; missing ones are skipped.
    void addFramesFromFiles(const std::string& prefix, const std::string& suffix, int first, int last);
    // Appends one frame (retained); null is ignored.
    void addFrame(SpriteFrame* frame);

    std::vector<SpriteFrame*> _frames;
    int32_t _currentIndex = -1;

private:
    AnimationFrame(const AnimationFrame& other);
};

// Applies a float value to the node by property id (no effect for other ids).
void applyFloatProperty(Node* node, int property, float value);
void applyVec2Property(Node* node, int property, const Vec2& value);

}  // namespace cocos2d
