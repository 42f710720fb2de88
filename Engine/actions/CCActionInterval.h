#pragma once
#include <initializer_list>
#include <vector>

#include "actions/CCAction.h"
#include "base/ccTypes.h"

namespace cocos2d {

// An action made of other actions, which it holds (one reference each).
class ActionList : public ActionInterval {
public:
    ~ActionList() override;

protected:
    // False for an empty list or one with a null entry.
    bool holdActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<FiniteTimeAction*> _actions;
};

// Runs its actions one after another.
class Sequence : public ActionList {
public:
    // The list ends with nullptr.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<float> _starts;
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionList {
public:
    // The list ends with nullptr.
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<bool> _finished;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return _total >= _times; }

private:
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _total = 0;
};

// Runs an interval action again and again until stopped.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    ActionInterval* _inner = nullptr;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

// Moves by a distance. Moves of several actions on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    bool init(float duration, const Vec2& deltaPosition);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Moves to a position.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;

private:
    Vec2 _endPosition;
};

// Scales to the given x and y (and z) scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY, float scaleZ);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec3 _start;
    Vec3 _end;
    Vec3 _delta;
};

// Multiplies the scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
};

// Rotates (clockwise degrees) to an angle by the shorter way.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _end = 0.0f;
    float _start = 0.0f;
    float _delta = 0.0f;
};

// Rotates by an angle (clockwise degrees), or by angles about x, y and z.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);
    bool init(float duration, const Vec3& deltaAngle3D);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec3 _delta;
    Vec3 _start;
};

// Changes the opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// Fades to full transparency.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Changes the colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool init(float duration, uint8_t red, uint8_t green, uint8_t blue);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _to;
    Color3B _from;
};

// Blinks a number of times by toggling visibility; restores it when done.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int _times = 0;
    bool _originalVisible = true;
};

}  // namespace cocos2d
