#include <gtest/gtest.h>

#include "../Runtime/ConfigTestSupport.h"
#include "OffsetCalibration.h"

namespace {

// Beat k of the metronome lies at k × 2000/3 ms; a tap `deviation` ms early
// happens at that time minus the deviation.
double tapTime(int beat, double deviation) { return beat * OffsetCalibration::kBeatMs - deviation; }

struct OffsetCalibrationTest : ConfigFixture {
    OffsetCalibration calibration;

    void startWith(int user, int graphic) {
        load("{\"user_offset\":" + std::to_string(user) + ",\"graphic_offset\":" + std::to_string(graphic) + "}");
        calibration.start();
    }

    // Taps beats 1, 2, 3, … with the given deviations, at user time = synchronised
    // time + the current user offset.
    void tapGroup(std::initializer_list<double> deviations, int firstBeat = 1) {
        int beat = firstBeat;
        for (double d : deviations) {
            double user = tapTime(beat++, d);
            EXPECT_TRUE(calibration.tap(user - calibration.userOffset(), user).counted);
        }
    }

    int storedUser() { return GlobalConfigBase::getInstance()->userOffset; }
    int storedGraphic() { return GlobalConfigBase::getInstance()->graphicOffset; }
};

}  // namespace

TEST_F(OffsetCalibrationTest, TapIsComparedWithTheNearestBeat) {
    startWith(0, 0);
    // 40 ms after beat 10: user time 6706.67.
    OffsetCalibration::Tap tap = calibration.tap(6706.67, 10 * OffsetCalibration::kBeatMs + 40);
    EXPECT_TRUE(tap.counted);
    EXPECT_EQ(tap.beat, 10);
    EXPECT_NEAR(tap.deviation, -40.0, 1e-9);
    EXPECT_FALSE(tap.groupDone);
    // Halfway between beats 2 and 3 counts for beat 3 (halves away from zero).
    EXPECT_EQ(calibration.tap(1666.67, 2.5 * OffsetCalibration::kBeatMs).beat, 3);
}

TEST_F(OffsetCalibrationTest, TapsOutsideTheBeatsChangeNothing) {
    startWith(5, 7);
    const struct {
        double sync, user;
    } ignored[] = {
        {-334, 0},                                   // before -333 ms of synchronised time
        {-300, -400},                                // nearest beat would be -1
        {42000, 63.6 * OffsetCalibration::kBeatMs},  // nearest beat would be 64
    };
    for (auto t : ignored) {
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(calibration.tap(t.sync, t.user).counted);
    }
    EXPECT_EQ(calibration.windowCount(), 0);
    EXPECT_EQ(calibration.userOffset(), 5);
    EXPECT_EQ(storedUser(), 5);
    EXPECT_EQ(storedGraphic(), 7);
}

TEST_F(OffsetCalibrationTest, FirstGroupOfFourSetsTheTrimmedMean) {
    startWith(0, 0);
    tapGroup({-40, -30, -35});
    EXPECT_EQ(storedUser(), 0);  // three taps change nothing yet
    OffsetCalibration::Tap last = calibration.tap(tapTime(4, -50), tapTime(4, -50));
    EXPECT_TRUE(last.groupDone);
    // (−155 − (−50 + −30) / 2) / 3 = −38.33…
    EXPECT_NEAR(calibration.userBase(), -115.0 / 3, 1e-9);
    EXPECT_EQ(storedUser(), -38);
    EXPECT_EQ(calibration.userOffset(), -38);
    // The display keeps its place: the graphic offset moves the other way.
    EXPECT_NEAR(calibration.graphicBase(), 115.0 / 3, 1e-9);
    EXPECT_EQ(storedGraphic(), 38);
    EXPECT_EQ(calibration.windowCount(), 1);
}

// Group n + 1 moves the base by 2 / (n + 2) of the way to its trimmed mean:
// all the way, then two thirds, then a half.
TEST_F(OffsetCalibrationTest, LaterGroupsMoveByTwoThirdsThenHalf) {
    startWith(10, -4);
    tapGroup({-20, -20, -20, -20});  // the mean sample is 10 − 20 = −10
    EXPECT_EQ(storedUser(), -10);
    EXPECT_EQ(storedGraphic(), 16);
    // Taps now come 30 ms early against the new offset: samples −10 + 30 = 20.
    tapGroup({30, 30, 30, 30}, 10);
    EXPECT_NEAR(calibration.userBase(), (2 * 20.0 + 1 * -10.0) / 3, 1e-9);  // 10
    EXPECT_EQ(storedUser(), 10);
    EXPECT_NEAR(calibration.graphicBase(), (2 * (16.0 - 30) + 16.0) / 3, 1e-9);  // −4
    tapGroup({6, 6, 6, 6}, 20);
    EXPECT_NEAR(calibration.userBase(), (2 * 16.0 + 2 * 10.0) / 4, 1e-9);  // halfway to 16: 13
    EXPECT_EQ(storedUser(), 13);
    EXPECT_EQ(calibration.windowCount(), 3);
}

TEST_F(OffsetCalibrationTest, ResetSetsBothOffsetsToZero) {
    startWith(25, -12);
    tapGroup({-10, 5});
    calibration.clearSamples(true);
    EXPECT_EQ(storedUser(), 0);
    EXPECT_EQ(storedGraphic(), 0);
    EXPECT_EQ(calibration.userBase(), 0);
    EXPECT_EQ(calibration.windowCount(), 0);
    // The two taps before the reset are gone: four more make the first group.
    tapGroup({8, 8, 8});
    EXPECT_EQ(calibration.windowCount(), 0);
    tapGroup({8}, 9);
    EXPECT_EQ(storedUser(), 8);
}

TEST(OffsetCalibrationMean, TrimsHalfOfTheExtremes) {
    EXPECT_EQ(OffsetCalibration::trimmedMean({}), 0);
    EXPECT_EQ(OffsetCalibration::trimmedMean({7.5}), 7.5);
    EXPECT_EQ(OffsetCalibration::trimmedMean({2, 4}), 3);
    EXPECT_NEAR(OffsetCalibration::trimmedMean({-40, -30, -35, -50}), -115.0 / 3, 1e-12);
    EXPECT_EQ(OffsetCalibration::trimmedMean({0, 0, 0, 100}), 50.0 / 3);
}
