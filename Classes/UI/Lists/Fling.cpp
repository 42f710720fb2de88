/*
 * Advances the fling's clock and eases its step from the starting speed down to 0.
 */
#include "Fling.h"

#include <cmath>

double cubicEaseOut(double t, double a, double b) {
    if (t <= 0.0) return a;
    if (t >= 1.0) return b;
    double u = t - 1.0;
    return a + (u * u * u + 1.0) * (b - a);
}

double Fling::step(double seconds) {
    _clock += seconds * 1000.0;
    if (!_active) return 0.0;
    // t is the time since startFrom over 800 ms: a speed of 30 gives 3.75 at 400 ms, and the fling
    // ends once the step falls below 1.
    double v = cubicEaseOut((_clock - _start - 200.0) / 800.0, _speed, 0.0);
    if (std::fabs(v) < 1.0) {
        _active = false;
        return 0.0;
    }
    return v;
}

void Fling::startFrom(float lastDelta) {
    if (std::fabs(lastDelta) <= kMinSpeed) return;
    _active = true;
    _speed = lastDelta;
    _start = _clock - 200.0;
}
