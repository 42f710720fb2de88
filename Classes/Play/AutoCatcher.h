#pragma once

// Drives the catcher in automatic play: walks towards the next object when
// there is time, dashes when there is not.
class AutoCatcher {
public:
    void setup(float speed, float width);
    void reset(double x);
    void setPosition(double x) { _currentX = x; }
    void setTarget(double x, double time);
    // The new catcher x at time t (ms); sets dash when the step needs a dash.
    float step(bool& dash, double t);

private:
    double _targetX = 0;
    double _targetTime = 0;
    double _currentX = 0;
    double _lastTime = 0;
    float _speed = 0;  // x units per ms
    float _width = 0;
};
