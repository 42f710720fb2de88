/*
 * Handles the bookkeeping shared by all actions. Starting records the target, and stopping clears
 * it. Interval actions turn accumulated step time into progress clamped to [0, 1].
 */
#include "actions/CCAction.h"

#include <algorithm>
#include <cfloat>

namespace cocos2d {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero in step().
    _duration = duration > FLT_EPSILON ? duration : FLT_EPSILON;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // Example: duration 2 with steps of 0.5 applies progress 0, 0.25, 0.5, 0.75 and then 1, so it
    // takes five steps.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    update(std::clamp(_elapsed / _duration, 0.0f, 1.0f));
}

}  // namespace cocos2d
