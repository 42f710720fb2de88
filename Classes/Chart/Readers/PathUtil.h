#pragma once
#include <cstddef>
#include <limits>
#include <vector>

// A point in osu pixels (the playfield is 512 wide).
struct PathVec {
    double x = 0;
    double y = 0;
};

// A sampled path point with its distance along the path from the first point.
struct PathPoint {
    double x = 0;
    double y = 0;
    double distance = 0;
};

// Curve mathematics of sliders: straight lines, Bezier curves (de Casteljau),
// Catmull-Rom curves as cubic Bezier spans, circular arcs through three
// points, and the continued-fraction approximation used to put times on the
// beat grid. The path builders return 0, -4 (too few points or no extent) or
// -6 (arc without a circle).
class PathUtil {
public:
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    // x ~ whole + numerator / denominator within the tolerance; the numerator
    // may come out negative (callers then borrow one from the whole).
    static void approximateFraction(double x, double tolerance, double largestDenominator, double& whole,
                                    double& numerator, double& denominator);

    // De Casteljau in place; the result is also left in points[0]. Throws
    // std::invalid_argument for an empty array.
    static PathVec bezier(std::vector<PathVec>& points, double t);

    // A path never holds more points than this, however its numbers run.
    static constexpr size_t kMaxPathPoints = 1 << 20;

    // The Bezier and Catmull builders stop sampling once the path is
    // maxLength long (a slider is cut to its own length anyway) or holds
    // kMaxPathPoints points.
    static int linearPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path);
    static int bezierPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path, double step,
                          double maxLength = kUnbounded);
    static int catmullPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path, double step,
                           double maxLength = kUnbounded);
    static int arcPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path, double step);
    // The path is maxLength long or holds kMaxPathPoints points.
    static bool isFull(const std::vector<PathPoint>& path, double maxLength);

    // Appends the point with its distance unless it repeats the last one.
    static void addPathPoint(const PathVec& point, std::vector<PathPoint>& path);

    static bool samePoint(const PathVec& a, const PathVec& b);
    static double distance(const PathVec& a, const PathVec& b);
    static double length(const PathVec& v);
    static double inverseLength(const PathVec& v);
    static double angle(const PathVec& v);
    static PathVec multiply(const PathVec& a, const PathVec& b);
    static PathVec dotCross(const PathVec& a, const PathVec& b);
};
