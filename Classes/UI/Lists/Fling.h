#pragma once

// a when t <= 0, b when t >= 1, else a + ((t - 1)^3 + 1) (b - a).
double cubicEaseOut(double t, double a, double b);

// The coast of a list after a quick drag: the last drag step per frame,
// decaying as (1 - t)^3 over 800 ms. Lists keep one and step it every frame.
class Fling {
public:
    static constexpr float kMinSpeed = 20.0f;

    // Advances the clock; the scroll step of this frame, or 0 when not flinging.
    double step(double seconds);
    // Starts a fling when the last drag step was fast enough.
    void startFrom(float lastDelta);
    bool isActive() const { return _active; }

private:
    double _clock = 0.0;
    double _start = 0.0;
    double _speed = 0.0;
    bool _active = false;
};
