#pragma once

// Drives the catcher in automatic play: walks towards the next object when
// there is time, dashes when there is not.
class AutoCatcher {
public:
    void setup(float speed, float width);
    void reset(double x);
    void setPosition(double x) { currentX_ = x; }
    void setTarget(double x, double time);
    // The new catcher x at time t (ms); sets dash when the step needs a dash.
    float step(bool& dash, double t);

private:
    double targetX_ = 0;
    double targetTime_ = 0;
    double currentX_ = 0;
    double lastTime_ = 0;
    float speed_ = 0;  // x units per ms
    float width_ = 0;
};
