#pragma once
#include "base/Ref.h"

namespace cocos2d {

class Node;

// Something a node does over time. The action manager steps running actions
// once per frame until they are done.
class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; detaches it from its target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) {}
    // Applies the state at progress t in [0, 1].
    virtual void update(float t) {}

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0.0f;
};

// An action spread over its duration. The first step after start applies
// progress 0; later steps add their dt.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    float getElapsed() const { return _elapsed; }

    bool isDone() const override { return _elapsed >= _duration; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// An action done at once, in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override { update(1.0f); }
};

}  // namespace cocos2d
