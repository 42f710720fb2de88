#include "AutoCatcher.h"

#include <algorithm>
#include <cmath>

void AutoCatcher::setup(float speed, float width) {
    speed_ = speed;
    width_ = width;
}

void AutoCatcher::reset(double x) {
    currentX_ = targetX_ = x;
    targetTime_ = 0;
    lastTime_ = 1e12;
}

void AutoCatcher::setTarget(double x, double time) {
    targetX_ = x;
    targetTime_ = time;
}

float AutoCatcher::step(bool& dash, double t) {
    if (lastTime_ > t) lastTime_ = t;
    const double dt = t - lastTime_;
    lastTime_ = t;
    dash = false;
    const double g = std::max(0.0, std::abs(currentX_ - targetX_) - width_ / 2.5);
    if (g < 0.0001) return static_cast<float>(currentX_);
    const double direction = targetX_ > currentX_ ? 1.0 : -1.0;
    const double remaining = targetTime_ - t;
    const double reach = speed_ * remaining;
    const double move = speed_ * dt;
    double amount;
    if (reach * 0.5 > g) {
        amount = move * 0.5;  // walking
    } else {
        dash = true;
        if (reach > g)
            amount = move;
        else if (remaining <= 0)
            amount = g;  // the target time has passed: close the gap at once
        else
            amount = g / remaining * dt;
    }
    // A long frame (or one that passes the target time) stops at the target
    // instead of carrying the catcher past it.
    currentX_ += direction * std::min(amount, g);
    return static_cast<float>(currentX_);
}
