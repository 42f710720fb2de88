/*
 * Checks the geometry helpers in PathUtil: fraction approximation, straight, Bezier, circular-arc
 * and Catmull paths built into PathPoint lists carrying running distances, and two complex
 * products. The path builders return 0 on success and a negative code when the control points
 * cannot make a path, in the cases checked here leaving the output empty; an optional last
 * argument stops sampling once the distance reaches it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Readers/PathUtil.h"

TEST(PathUtilFraction, ApproximatesWithinTheTolerance) {
    struct Case {
        double x, tolerance;
        double whole, numerator, denominator;
    };
    // The whole part is rounded to nearest, so the numerator may be negative: 0.7 becomes 1 -
    // 3/10, and 2.0005 lies within 0.001 of 2 and gives 0/1.
    const Case cases[] = {
        {0.256, 0.004, 0, 11, 43}, {0.7, 0.004, 1, -3, 10},   {2.0005, 0.001, 2, 0, 1},
        {0.25, 0.001, 0, 1, 4},    {1.0 / 3, 0.001, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double w, n, d;
        PathUtil::approximateFraction(c.x, c.tolerance, 16777215, w, n, d);
        EXPECT_EQ(w, c.whole);
        EXPECT_EQ(n, c.numerator);
        EXPECT_EQ(d, c.denominator);
    }
}

TEST(PathUtilCurves, LinearPathSkipsRepeatedPoints) {
    std::vector<PathPoint> path;
    // The repeated (100, 0) adds no point, so the path has three points, 100 then 50 pixels apart.
    EXPECT_EQ(PathUtil::linearPath({{0, 0}, {100, 0}, {100, 0}, {100, 50}}, path), 0);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_DOUBLE_EQ(path[2].distance, 150);
    // One point is too few for a path and returns -4.
    EXPECT_EQ(PathUtil::linearPath({{0, 0}}, path), -4);
}

TEST(PathUtilCurves, BezierOfTwoPointsIsAStraightLine) {
    std::vector<PathPoint> path;
    // (30, 40) lies 50 from the origin, and with two control points no points are added between
    // them.
    EXPECT_EQ(PathUtil::bezierPath({{0, 0}, {30, 40}}, path, 5), 0);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_DOUBLE_EQ(path[1].distance, 50);
    path.clear();
    EXPECT_EQ(PathUtil::bezierPath({{7, 7}, {7, 7}, {7, 7}}, path, 5), -4);
    EXPECT_TRUE(path.empty());
}

TEST(PathUtilCurves, BezierCurveEndsOnItsLastPoint) {
    std::vector<PathPoint> path;
    ASSERT_EQ(PathUtil::bezierPath({{0, 0}, {50, 100}, {100, 0}}, path, 5), 0);
    EXPECT_NEAR(path.back().x, 100, 1e-9);
    EXPECT_NEAR(path.back().y, 0, 1e-9);
    // No step along the sampled curve is longer than the step of 5 that was asked for.
    for (size_t i = 1; i < path.size(); ++i) EXPECT_LE(path[i].distance - path[i - 1].distance, 5.0 + 1e-9);
}

TEST(PathUtilCurves, BezierThrowsOnAnEmptyArray) {
    std::vector<PathVec> none;
    EXPECT_THROW(PathUtil::bezier(none, 0.5), std::invalid_argument);
}

TEST(PathUtilCurves, ArcThroughThreePointsIsAHalfCircle) {
    std::vector<PathPoint> path;
    // The circle through the three points has centre (50, 0) and radius 50, so its half is 50π,
    // about 157.08, long.
    ASSERT_EQ(PathUtil::arcPath({{0, 0}, {50, 50}, {100, 0}}, path, 5), 0);
    EXPECT_NEAR(path.back().x, 100, 1e-6);
    EXPECT_NEAR(path.back().y, 0, 1e-6);
    EXPECT_NEAR(path.back().distance, 50 * M_PI, 0.1);
    for (const PathPoint& p : path) EXPECT_NEAR(std::hypot(p.x - 50, p.y), 50, 1e-6);
}

TEST(PathUtilCurves, ArcOfPointsOnOneLine) {
    std::vector<PathPoint> inOrder;
    ASSERT_EQ(PathUtil::arcPath({{0, 0}, {50, 0}, {100, 0}}, inOrder, 5), 0);
    EXPECT_NEAR(inOrder.back().x, 100, 1e-9);
    EXPECT_NEAR(inOrder.back().distance, 100, 1e-9);

    // The middle point outside the others: no finite circle, drawn as lines.
    std::vector<PathPoint> outside;
    // The path runs from 0 to 100 and back to 50, 150 pixels over three points.
    ASSERT_EQ(PathUtil::arcPath({{0, 0}, {100, 0}, {50, 0}}, outside, 5), 0);
    ASSERT_EQ(outside.size(), 3u);
    EXPECT_DOUBLE_EQ(outside.back().distance, 150);

    std::vector<PathPoint> coincide;
    // Two coinciding points give -6 while two points in all give -4, so the codes tell the cases
    // apart.
    EXPECT_EQ(PathUtil::arcPath({{0, 0}, {0, 0}, {50, 0}}, coincide, 5), -6);
    EXPECT_TRUE(coincide.empty());
    EXPECT_EQ(PathUtil::arcPath({{0, 0}, {50, 0}}, coincide, 5), -4);
}

TEST(PathUtilCurves, CatmullPassesThroughEveryControlPoint) {
    const std::vector<PathVec> controls{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<PathPoint> path;
    // Each control point, the corners of a square here, must appear among the sampled points.
    ASSERT_EQ(PathUtil::catmullPath(controls, path, 5), 0);
    for (const PathVec& c : controls) {
        bool found = false;
        for (const PathPoint& p : path) found = found || PathUtil::samePoint({p.x, p.y}, c);
        EXPECT_TRUE(found) << c.x << "," << c.y;
    }
}

TEST(PathUtilCurves, HugeCurvesAreCutAfterTheStepLimit) {
    std::vector<PathPoint> path;
    // Control points a billion pixels apart would need far more than 4098 points at a step of 5,
    // so the bound shows sampling stops at a fixed step limit.
    ASSERT_EQ(PathUtil::bezierPath({{0, 0}, {1e9, 1e9}, {2e9, 0}}, path, 5), 0);
    EXPECT_LE(path.size(), 4098u);
}

// A curve of many points is evaluated from its Bernstein weights; it must
// give the points of de Casteljau's construction at the same parameters.
TEST(PathUtilCurves, LongBezierCurveFollowsItsConstruction) {
    for (int n : {33, 100, 1000}) {
        SCOPED_TRACE(n);
        std::vector<PathVec> controls;
        for (int i = 0; i < n; ++i) controls.push_back({10.0 * i * 100 / n, 50 * std::sin(i * 0.2)});
        std::vector<PathPoint> path;
        ASSERT_EQ(PathUtil::bezierPath(controls, path, 5), 0);
        // The curve is short enough to be sampled whole, at t = i / k.
        const size_t k = path.size() - 1;
        ASSERT_GT(k, 10u);
        for (size_t i = 0; i <= k; i += 7) {
            // Each evaluation starts from its own copy of the control points.
            std::vector<PathVec> work = controls;
            const PathVec expected = PathUtil::bezier(work, static_cast<double>(i) / k);
            EXPECT_NEAR(path[i].x, expected.x, 1e-7) << i;
            EXPECT_NEAR(path[i].y, expected.y, 1e-7) << i;
        }
        EXPECT_NEAR(path.back().x, controls.back().x, 1e-9);
    }
}

TEST(PathUtilCurves, SamplingStopsAtTheLengthAsked) {
    std::vector<PathVec> far;
    // Points alternate between x 0 and x 1e6, so a length of 300 ends sampling near the start: the
    // last point is the first at or past 300 and the one before it falls short.
    for (int i = 0; i < 200; ++i) far.push_back({i % 2 ? 1e6 : 0.0, 1e4 * i});
    std::vector<PathPoint> bezier;
    ASSERT_EQ(PathUtil::bezierPath(far, bezier, 5, 300), 0);
    std::vector<PathPoint> catmull;
    ASSERT_EQ(PathUtil::catmullPath(far, catmull, 5, 300), 0);
    for (const auto* path : {&bezier, &catmull}) {
        ASSERT_GE(path->size(), 2u);
        EXPECT_GE(path->back().distance, 300);
        EXPECT_LT((*path)[path->size() - 2].distance, 300);
    }
}

TEST(PathUtilVectors, ComplexProducts) {
    // As complex numbers, (1 + 2i)(3 + 4i) = -5 + 10i.
    const PathVec m = PathUtil::multiply({1, 2}, {3, 4});
    EXPECT_DOUBLE_EQ(m.x, -5);
    EXPECT_DOUBLE_EQ(m.y, 10);
    // dotCross puts the dot product 1*3 + 2*4 = 11 in x and the cross product 1*4 - 2*3 = -2 in y.
    const PathVec d = PathUtil::dotCross({1, 2}, {3, 4});
    EXPECT_DOUBLE_EQ(d.x, 11);
    EXPECT_DOUBLE_EQ(d.y, -2);
}
