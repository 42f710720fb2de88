#pragma once
#include <vector>

#include "math/Vec2.h"

namespace cocos2d {

class AnimationBase;
class Node;
class SpriteFrame;

// A reaction of a node to the pointer: run on hover, leave, press, release or
// by action index; move and cancel serve responses that follow the pointer.
class ResponseBase {
public:
    virtual ~ResponseBase() = default;
    virtual void setOwner(Node* owner) { _owner = owner; }
    virtual void run() {}
    // The point is in the owner's node space.
    virtual void move(const Vec2& point) {}
    virtual void cancel() {}

    Node* _owner = nullptr;
};

// Shows a sprite frame on a sprite owner.
class ResponseFrame : public ResponseBase {
public:
    ResponseFrame(SpriteFrame* frame, int mode);
    ~ResponseFrame() override;
    void run() override;

    SpriteFrame* _frame;
    int _mode;
};

// Restarts a list of property animations (relative times) on the owner.
class ResponseAnimate : public ResponseBase {
public:
    explicit ResponseAnimate(int mode) : _mode(mode) {}
    ~ResponseAnimate() override;
    // Takes ownership.
    void add(AnimationBase* animation);
    void run() override;

    int _mode;
    std::vector<AnimationBase*> _animations;
};

}  // namespace cocos2d
