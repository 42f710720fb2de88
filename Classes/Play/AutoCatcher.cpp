#include "AutoCatcher.h"

#include <algorithm>
#include <cmath>

void AutoCatcher::setup(float speed, float width) {
    _speed = speed;
    _width = width;
}

void AutoCatcher::reset(double x) {
    _currentX = _targetX = x;
    _targetTime = 0;
    _lastTime = 1e12;
}

void AutoCatcher::setTarget(double x, double time) {
    _targetX = x;
    _targetTime = time;
}

float AutoCatcher::step(bool& dash, double t) {
    if (_lastTime > t) _lastTime = t;
    const double dt = t - _lastTime;
    _lastTime = t;
    dash = false;
    const double g = std::max(0.0, std::abs(_currentX - _targetX) - _width / 2.5);
    if (g < 0.0001) return static_cast<float>(_currentX);
    const double direction = _targetX > _currentX ? 1.0 : -1.0;
    const double remaining = _targetTime - t;
    const double reach = _speed * remaining;
    const double move = _speed * dt;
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
    _currentX += direction * std::min(amount, g);
    return static_cast<float>(_currentX);
}
