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
    double getTime() const { return _syncTime; }
    void reset();

    void setRate(float rate) { _rate = rate; }
    uint32_t getResyncCount() const { return _resyncCount; }
    double getNetDesync() const { return _netDesync; }
    double getTolerance() const { return _tolerance; }
    double getBandHigh() const { return _high; }
    double getBandLow() const { return _low; }
    double getRunTime() const { return _runTime; }
    // The track position at the last snap; not a number before the first.
    double getResetRawTime() const { return _resetRaw; }

private:
    TrackPosition* _track;
    double _runTime = 0;
    double _syncTime;
    double _lastRaw;
    double _resetRaw;
    int32_t _previousFlags = PlayState::Idle;
    double _plusDesync = 0;
    double _minusDesync = 0;
    double _stretchDesync = 0;
    double _timeUnit;
    double _high;
    double _low = 0;
    double _tolerance;
    uint32_t _resyncCount = 0;
    double _netDesync = 0;
    float _rate = 1.0f;
};
