/*
 * Tests ProgressReporter through a Recorder whose callback appends every reported value. A
 * reporter maps its local 0..1 progress onto an overall start and width. subRange gives a child
 * running from the parent's current value to a given local end, and after the child finishes, the
 * parent's next subRange starts at that end. FinishGuard reports the end when its scope is left by
 * an exception.
 */
#include "ProgressReporter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

struct Recorder {
    std::vector<double> values;
    ProgressReporter::Callback callback() {
        // The lambda captures this, so the Recorder must outlive every reporter holding the
        // callback.
        return [this](double v) { values.push_back(v); };
    }
};

TEST(ProgressReporterTest, LocalValuesMapOntoTheReportersRange) {
    Recorder rec;
    // Start 0.25 and width 0.5: local 0.5 maps to 0.25 + 0.5 × 0.5 = 0.5, and finish reports 0.75.
    ProgressReporter reporter(rec.callback(), 0.25, 0.5);
    reporter.setProgress(0.5);
    reporter.finish();
    EXPECT_EQ(rec.values, (std::vector<double>{0.5, 0.75}));
}

TEST(ProgressReporterTest, SubRangeCoversTheStepFromCurrentToEnd) {
    Recorder rec;
    ProgressReporter parent(rec.callback());
    parent.setProgress(0.25);
    // The child spans 0.25..0.75 of the whole. Its 0.0 reports 0.25, its 0.5 reports 0.5, and
    // finish reports 0.75.
    ProgressReporter child = parent.subRange(0.75);
    child.setProgress(0.0);
    child.setProgress(0.5);
    child.finish();
    EXPECT_EQ(rec.values, (std::vector<double>{0.25, 0.25, 0.5, 0.75}));

    // The parent moved on to the end of the step: the next step starts there.
    ProgressReporter next = parent.subRange(1.0);
    next.finish();
    EXPECT_DOUBLE_EQ(rec.values.back(), 1.0);
}

TEST(ProgressReporterTest, NestedSubRangesCompose) {
    Recorder rec;
    ProgressReporter root(rec.callback());
    ProgressReporter half = root.subRange(0.5);     // 0 .. 0.5
    half.setProgress(0.5);                          // overall 0.25
    ProgressReporter quarter = half.subRange(1.0);  // 0.25 .. 0.5
    // The quarter spans 0.25..0.5, so local 0.5 gives 0.25 + 0.5 × 0.25 = 0.375.
    quarter.setProgress(0.5);
    EXPECT_DOUBLE_EQ(rec.values.back(), 0.375);
}

TEST(ProgressReporterTest, EmptyCallbackIsNeverCalledAndTheValuesStillMove) {
    ProgressReporter reporter(nullptr);
    reporter.setProgress(0.5);
    Recorder rec;
    // No callback exists, but the value has still moved to 0.5. The child therefore spans 0.5..1.0
    // and finishes at 1.0 through the callback set afterwards.
    ProgressReporter child = reporter.subRange(1.0);
    child.setCallback(rec.callback());
    child.finish();
    EXPECT_EQ(rec.values, std::vector<double>{1.0});
}

TEST(ProgressReporterTest, FinishGuardReportsTheEndOnEarlyExit) {
    Recorder rec;
    ProgressReporter reporter(rec.callback(), 0.0, 0.5);
    try {
        // setProgress(0.2) in range 0..0.5 reports 0.1. The throw destroys the guard, which then
        // reports the end, 0.5.
        ProgressReporter::FinishGuard guard(&reporter);
        reporter.setProgress(0.2);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(rec.values, (std::vector<double>{0.1, 0.5}));
}

}  // namespace
