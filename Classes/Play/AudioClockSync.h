#pragma once
#include <cstdint>

class TrackPosition;

// Play-stage state values seen by the clock.
namespace PlayState {
constexpr int32_t Idle = 1;
constexpr int32_t Intro = 2;
constexpr int32_t Countdown = 8;
constexpr int32_t Resuming = 16;
constexpr int32_t Running = 32;
constexpr int32_t Ended = 64;
}  // namespace PlayState

// A smooth play clock locked to an audio track whose position moves in DSP
// buffer steps: it runs at frame speed, is steered into the band
// [raw, raw + one buffer], snaps when the audio jumps back and is reset when
// the drift grows too large.
class AudioClockSync {
public:
    static constexpr double kForcedResetLimit = 200;
    static constexpr double kDirectionDecay = 0.0005;
    static constexpr double kGain = 0.3;
    static constexpr double kStretchDecay = 0.005;
    static constexpr double kStretchLimit = 0.6;

    // timeUnit: the mixer's DSP buffer length in ms.
    AudioClockSync(TrackPosition* track, double timeUnit);
    ~AudioClockSync();
    AudioClockSync(const AudioClockSync&) = delete;
    AudioClockSync& operator=(const AudioClockSync&) = delete;

    void update(int32_t stateFlags, double frameMs);
    double getTime() const { return syncTime_; }
    void reset();

    void setRate(float rate) { rate_ = rate; }
    uint32_t getResyncCount() const { return resyncCount_; }
    double getNetDesync() const { return netDesync_; }
    double getTolerance() const { return tolerance_; }
    double getBandHigh() const { return high_; }
    double getBandLow() const { return low_; }
    double getRunTime() const { return runTime_; }
    // The track position at the last snap; not a number before the first.
    double getResetRawTime() const { return resetRaw_; }

private:
    TrackPosition* track_;
    double runTime_ = 0;
    double syncTime_;
    double lastRaw_;
    double resetRaw_;
    int32_t previousFlags_ = PlayState::Idle;
    double plusDesync_ = 0;
    double minusDesync_ = 0;
    double stretchDesync_ = 0;
    double timeUnit_;
    double high_;
    double low_ = 0;
    double tolerance_;
    uint32_t resyncCount_ = 0;
    double netDesync_ = 0;
    float rate_ = 1.0f;
};
