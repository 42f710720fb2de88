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
    if (reach * 0.5 > g) {
        currentX_ += direction * move * 0.5;
    } else {
        dash = true;
        if (reach > g)
            currentX_ += direction * move;
        else if (remaining <= 0)
            currentX_ += direction * g;  // the target time has passed: close the gap at once
        else
            currentX_ += direction * g / remaining * dt;
    }
    return static_cast<float>(currentX_);
}
