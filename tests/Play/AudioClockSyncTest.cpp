/*
 * Tests AudioClockSync, which advances a play clock by frame time while keeping it close to a
 * track position read through TrackPosition. SteppingTrack imitates audio whose reported position
 * moves in whole DSP buffers, and FixedTrack reports exactly what the test sets. The tests cover
 * several areas: the band [getBandLow, getBandHigh] the clock should sit in relative to the
 * reported position, and the tolerance; snapping on the first update, on a seek back and at
 * countdown; gentle pull-back; forced resets counted by getResyncCount and logged; and behaviour
 * in the Ended and Idle states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AudioClockSync.h"
#include "Logger.h"
#include "TrackPosition.h"

namespace {

// 512 samples at 48 kHz gives 512 × 1000 / 48000 ≈ 10.667 ms.
constexpr double kBuffer = 512 * 1000.0 / 48000;  // one DSP buffer, ms
// One frame at 60 fps is ≈ 16.667 ms.
constexpr double kFrame = 1000.0 / 60;

// A track whose reported position moves one DSP buffer at a time behind its
// true, continuous position.
class SteppingTrack : public TrackPosition {
public:
    // The true time is rounded down to a whole buffer. For example, trueTime 25 gives floor(25 /
    // 10.667) = 2, so the reported position is 21.333.
    double getPosition() override { return std::floor(trueTime / kBuffer) * kBuffer; }
    double trueTime = 0;
};

// A track that reports exactly what the test sets.
class FixedTrack : public TrackPosition {
public:
    double getPosition() override { return position; }
    double position = 0;
};

// This only finds lines when the test has called setKeepHistory beforehand.
bool historyContains(const std::string& text) {
    for (const std::string& line : Logger::getInstance()->copyHistory())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(AudioClockSync, BandAndToleranceFollowTheBuffer) {
    FixedTrack track;
    AudioClockSync sync(&track, kBuffer);
    // The band runs from 0 to one buffer above the reported position. The tolerance is one frame
    // (16.667) when the buffer is shorter, equals the buffer when that is longer (40), and is one
    // frame again when the buffer is unknown (NaN).
    EXPECT_DOUBLE_EQ(sync.getBandHigh(), kBuffer);
    EXPECT_DOUBLE_EQ(sync.getBandLow(), 0);
    EXPECT_DOUBLE_EQ(sync.getTolerance(), 16.666666666666668);
    AudioClockSync large(&track, 40);
    EXPECT_DOUBLE_EQ(large.getTolerance(), 40);
    AudioClockSync unknown(&track, NAN);
    EXPECT_DOUBLE_EQ(unknown.getTolerance(), 16.666666666666668);
    // Before the first update both times are NaN.
    EXPECT_TRUE(std::isnan(sync.getTime()));
    EXPECT_TRUE(std::isnan(sync.getResetRawTime()));
}

TEST(AudioClockSync, FirstRunningUpdateSnapsToTheTrack) {
    FixedTrack track;
    track.position = 1234;
    AudioClockSync sync(&track, kBuffer);
    // The first Running update takes the track position as it stands instead of advancing from
    // NaN.
    sync.update(PlayState::Running, kFrame);
    EXPECT_EQ(sync.getTime(), 1234);
    EXPECT_EQ(sync.getResetRawTime(), 1234);
}

TEST(AudioClockSync, SmoothAndInsideTheBandAgainstASteppingTrack) {
    SteppingTrack track;
    AudioClockSync sync(&track, kBuffer);
    sync.reset();
    double previous = 0;
    double worstStep = 0;
    // 3600 frames is one minute at 60 fps. The first 61 frames are skipped so the clock can settle
    // before it is checked.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        track.trueTime += kFrame;
        sync.update(PlayState::Running, kFrame);
        if (frame > 60) {
            // c is the clock's lead over the reported position. It must stay within [-tolerance,
            // bandHigh + tolerance].
            double c = sync.getTime() - track.getPosition();
            EXPECT_GE(c, -sync.getTolerance()) << frame;
            EXPECT_LE(c, sync.getBandHigh() + sync.getTolerance()) << frame;
            // Within a frame of the true position at all times.
            EXPECT_LT(std::abs(sync.getTime() - track.trueTime), kFrame) << frame;
            // worstStep is the largest amount by which one update's advance differs from a plain
            // frame. It must stay within 0.3 × 16.667 = 5 ms.
            worstStep = std::max(worstStep, std::abs(sync.getTime() - previous - kFrame));
        }
        previous = sync.getTime();
    }
    EXPECT_LE(worstStep, 0.3 * sync.getTolerance());
    EXPECT_EQ(sync.getResyncCount(), 0u);
}

TEST(AudioClockSync, RateScalesTheFrameTime) {
    SteppingTrack track;
    AudioClockSync sync(&track, kBuffer);
    // At rate 1.5 each update covers 1.5 frames of track time. Over 600 frames the run time is 600
    // × 16.667 × 1.5 = 15000 ms.
    sync.setRate(1.5f);
    for (int frame = 0; frame < 600; ++frame) {
        track.trueTime += kFrame * 1.5;
        sync.update(PlayState::Running, kFrame);
    }
    EXPECT_LT(std::abs(sync.getTime() - track.trueTime), kFrame * 1.5);
    EXPECT_NEAR(sync.getRunTime(), 600 * kFrame * 1.5, 1e-6);
    EXPECT_EQ(sync.getResyncCount(), 0u);
}

TEST(AudioClockSync, ClockAheadIsPulledBackGentlyAndNeverBelowTheBand) {
    SteppingTrack track;
    AudioClockSync sync(&track, kBuffer);
    track.trueTime = 1000;
    sync.update(PlayState::Running, kFrame);
    // The audio stalls for four frames: the clock runs about 50 ms ahead.
    for (int i = 0; i < 4; ++i) sync.update(PlayState::Running, kFrame);
    ASSERT_GT(sync.getTime() - track.getPosition(), 45);
    for (int frame = 0; frame < 120; ++frame) {
        track.trueTime += kFrame;
        // d is the change in net desync made by one update. Comparing the clock plus a frame
        // against the reported position shows whether that update had to pull back.
        double before = sync.getNetDesync();
        double proposed = sync.getTime() + kFrame;
        sync.update(PlayState::Running, kFrame);
        double d = sync.getNetDesync() - before;
        double cBefore = proposed - track.getPosition();
        // The pull-back per frame is at most 0.3 × tolerance. While the proposed time is above the
        // band it never pushes the clock below bandHigh.
        EXPECT_LE(d, 0.3 * sync.getTolerance() + 1e-9) << frame;
        if (cBefore >= sync.getBandHigh()) {
            EXPECT_GE(d, 0) << frame;
            EXPECT_GE(sync.getTime() - track.getPosition(), sync.getBandHigh() - 1e-9) << frame;
        }
    }
    EXPECT_LE(sync.getTime() - track.getPosition(), sync.getBandHigh() + 1e-9);
    EXPECT_EQ(sync.getResyncCount(), 0u);
}

TEST(AudioClockSync, AudioJumpingAheadForcesAReset) {
    Logger::getInstance()->setKeepHistory();
    FixedTrack track;
    AudioClockSync sync(&track, kBuffer);
    track.position = 1000;
    sync.update(PlayState::Running, kFrame);
    // The audio leaps 250 ms past where the clock will be after its own one-frame step. That gap
    // forces a counted reset, which is logged as "Forced reset".
    track.position += 250 + kFrame;
    sync.update(PlayState::Running, kFrame);
    EXPECT_EQ(sync.getResyncCount(), 1u);
    EXPECT_DOUBLE_EQ(sync.getTime(), track.position);  // the low edge of the band
    EXPECT_TRUE(historyContains("Forced reset, run time: "));
}

TEST(AudioClockSync, LastingDriftForcesAResetBeforeTheDistanceLimit) {
    // The audio stops while the play runs: the clock drifts ahead by a frame
    // less the pull-back each frame, and the stretch accumulator forces a
    // reset long before the drift reaches 200 ms; the clock lands on the high
    // edge of the band.
    FixedTrack track;
    // Only the first update follows the track; every later update sees the same frozen position.
    AudioClockSync sync(&track, kBuffer);
    track.position = 1000;
    sync.update(PlayState::Running, kFrame);
    int frames = 0;
    double driftBefore = 0;
    // The loop is capped at 100 frames. driftBefore keeps the gap the clock would have had just
    // before the update that forced the reset.
    while (sync.getResyncCount() == 0 && frames < 100) {
        driftBefore = sync.getTime() + kFrame - track.position;
        sync.update(PlayState::Running, kFrame);
        ++frames;
    }
    ASSERT_EQ(sync.getResyncCount(), 1u);
    // The reset must come from lasting drift, so the gap is above the tolerance but below
    // kForcedResetLimit.
    EXPECT_LT(driftBefore, AudioClockSync::kForcedResetLimit);
    EXPECT_GT(driftBefore, sync.getTolerance());
    EXPECT_DOUBLE_EQ(sync.getTime(), track.position + sync.getBandHigh());
}

TEST(AudioClockSync, SeekBackSnapsAtTheNextUpdate) {
    // Debug logging is switched on because the auto-reset line is expected only in the debug
    // history.
    Logger::setDebugEnabled(true);
    Logger::getInstance()->setKeepHistory();
    SteppingTrack track;
    AudioClockSync sync(&track, kBuffer);
    for (int i = 0; i < 100; ++i) {
        track.trueTime += kFrame;
        sync.update(PlayState::Running, kFrame);
    }
    const double beforeSeek = sync.getResetRawTime();
    // Jumping from about 1667 ms back to 200 must snap the clock to the reported position at the
    // next update. A seek back counts as an auto reset and does not raise the resync count.
    track.trueTime = 200;
    sync.update(PlayState::Running, kFrame);
    EXPECT_EQ(sync.getTime(), track.getPosition());
    EXPECT_NE(sync.getResetRawTime(), beforeSeek);
    EXPECT_EQ(sync.getResetRawTime(), track.getPosition());
    EXPECT_EQ(sync.getResyncCount(), 0u);
    EXPECT_TRUE(historyContains("Auto reset, run time: "));
    Logger::setDebugEnabled(false);
}

TEST(AudioClockSync, EndedStateRunsOnFrameTimeAlone) {
    FixedTrack track;
    track.position = 5000;
    AudioClockSync sync(&track, kBuffer);
    sync.update(PlayState::Running, kFrame);
    // In Ended the track is ignored and the clock advances by exactly one frame per update: 5000 +
    // 30 × 16.667 ≈ 5500.
    for (int i = 0; i < 30; ++i) sync.update(PlayState::Ended, kFrame);  // audio stopped
    EXPECT_NEAR(sync.getTime(), 5000 + 30 * kFrame, 1e-9);
    EXPECT_EQ(sync.getResyncCount(), 0u);
}

TEST(AudioClockSync, IdleStateNeitherAdvancesNorFollows) {
    FixedTrack track;
    track.position = 5000;
    AudioClockSync sync(&track, kBuffer);
    sync.update(PlayState::Running, kFrame);
    track.position = 5300;
    // In Idle the clock neither advances nor follows the track forward, so it stays at 5000
    // although the track reports 5300.
    sync.update(PlayState::Idle, kFrame);
    sync.update(PlayState::Idle, kFrame);
    EXPECT_EQ(sync.getTime(), 5000);
    track.position = 4000;  // moved back: snaps even while idle
    sync.update(PlayState::Idle, kFrame);
    EXPECT_EQ(sync.getTime(), 4000);
}

TEST(AudioClockSync, StartingTheCountdownSnaps) {
    FixedTrack track;
    AudioClockSync sync(&track, kBuffer);
    track.position = 100;
    sync.update(PlayState::Idle, kFrame);
    track.position = 900;
    // Moving from Idle to Countdown snaps the clock to the track, even though the track moved
    // forward.
    sync.update(PlayState::Countdown, kFrame);
    EXPECT_EQ(sync.getTime(), 900);
}

TEST(AudioClockSync, ManualReset) {
    FixedTrack track;
    track.position = 700;
    AudioClockSync sync(&track, kBuffer);
    sync.update(PlayState::Running, kFrame);
    // reset clears the clock, the run time, the resync count and the net desync together.
    sync.reset();
    EXPECT_EQ(sync.getTime(), 0);
    EXPECT_EQ(sync.getRunTime(), 0);
    EXPECT_EQ(sync.getResyncCount(), 0u);
    EXPECT_EQ(sync.getNetDesync(), 0);
}

}  // namespace
