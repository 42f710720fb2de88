/*
 * Ease actions wrap an inner interval action and retain it for their own lifetime. They forward
 * start and stop to it, and their update reshapes the progress before passing it on. makeEase
 * builds each kind, initializes it and autoreleases it, returning null when the inner action is
 * null.
 */
#include "actions/CCActionEase.h"

#include <cmath>

namespace cocos2d {

namespace {
template<class T> T* makeEase(ActionInterval* action) {
    auto* ease = new T();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}
}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    // Copying the inner duration makes the base class's step and isDone finish together with the
    // inner action.
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() { CC_SAFE_RELEASE(_inner); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* ease = makeEase<EaseIn>(action);
    if (ease) ease->_rate = rate;
    return ease;
}

// Example: rate 2 turns t 0.5 into 0.25.
void EaseIn::update(float t) { _inner->update(std::pow(t, _rate)); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* ease = makeEase<EaseOut>(action);
    if (ease) ease->_rate = rate;
    return ease;
}

// Example: rate 2 turns t 0.25 into 0.5.
void EaseOut::update(float t) { _inner->update(std::pow(t, 1.0f / _rate)); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    EaseElasticIn* ease = makeEase<EaseElasticIn>(action);
    if (ease) ease->_period = period;
    return ease;
}

void EaseElasticIn::update(float t) {
    float value = t;
    // The ends pass through unchanged, so the inner action still starts at 0 and finishes at 1.
    if (t > 0.0f && t < 1.0f) {
        float s = _period / 4.0f;
        float u = t - 1.0f;
        value = -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * static_cast<float>(M_PI) / _period);
    }
    _inner->update(value);
}

}  // namespace cocos2d
