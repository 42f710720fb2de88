#pragma once

namespace cocos2d {

// An easing curve: maps linear progress 0..1 to eased progress.
class InterpolationBase {
public:
    virtual ~InterpolationBase() = default;
    virtual double solve(double progress, double epsilon) = 0;
    virtual InterpolationBase* clone() const = 0;
};

// The cubic Bezier timing curve through (0, 0), (x1, y1), (x2, y2) and (1, 1),
// as CSS transitions define it.
class UnitBezier : public InterpolationBase {
public:
    UnitBezier(double x1, double y1, double x2, double y2);
    double solve(double x, double epsilon) override;
    InterpolationBase* clone() const override { return new UnitBezier(*this); }

    // The curve parameter whose x is the given x.
    double solveCurveX(double x, double epsilon) const;

private:
    double sampleX(double t) const { return ((_ax * t + _bx) * t + _cx) * t; }
    double sampleY(double t) const { return ((_ay * t + _by) * t + _cy) * t; }

    double _ax, _bx, _cx, _ay, _by, _cy;
};

}  // namespace cocos2d
