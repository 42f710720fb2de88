/*
 * Each frame advances a smooth play time by rate times frame ms and compares it with the track's
 * raw position, which moves in buffer steps. The clock is nudged by a weighted fraction of how far
 * it strays outside [raw + low, raw + high]. It snaps to raw when play starts or the track jumps
 * back. It is forced back to the band edge when the error grows too large. Decaying direction
 * scores damp the corrections, and counters feed the logs.
 */
#include "AudioClockSync.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Logger.h"
#include "TrackPosition.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kStartedFamily = PlayState::Countdown | PlayState::Resuming | PlayState::Running;

double orIfNaN(double value, double fallback) { return std::isnan(value) ? fallback : value; }

}  // namespace

AudioClockSync::AudioClockSync(TrackPosition* track, double timeUnit)
    : _track(track), _syncTime(kNaN), _lastRaw(kNaN), _resetRaw(kNaN), _timeUnit(timeUnit), _high(timeUnit),
      _tolerance(std::isnan(timeUnit) ? 16.666666666666668 : std::max(16.666666666666668, timeUnit)) {
    Logger::getInstance()->debug("Audio", "Audio time unit: %.3f, sync target: [%+.3f,%+.3f]\xC2\xB1%.3f", _timeUnit,
                                 _low, _high, _tolerance);
}

AudioClockSync::~AudioClockSync() {
    Logger::getInstance()->debug("Audio",
                                 "+desync: %.3f, -desync: %.3f, *desync: %.3f, resync count: %u, net desync: %.3f",
                                 _plusDesync, _minusDesync, _stretchDesync, _resyncCount, _netDesync);
}

void AudioClockSync::reset() {
    Logger::getInstance()->debug(
        "Audio", "Manual reset, run time: %.3f, raw audio time: %.3f, resync count: %u, net desync: %.3f", _runTime,
        _lastRaw, _resyncCount, _netDesync);
    _syncTime = 0;
    _runTime = 0;
    _previousFlags = PlayState::Idle;
    _resyncCount = 0;
    _netDesync = 0;
}

void AudioClockSync::update(int32_t F, double ms) {
    const double x = _rate * ms;
    _runTime += x;
    const double raw = _track->getPosition();

    // Countdown and Resuming hold the clock still. c is the clock's lead over the track, and it is
    // 0 outside the intro and started states.
    double p = _syncTime;
    if (F & (PlayState::Intro | PlayState::Running | PlayState::Ended)) p += x;
    double c = (F & (PlayState::Intro | kStartedFamily)) ? p - raw : 0.0;

    bool snapped = false;
    if ((F & kStartedFamily) && !(_previousFlags & kStartedFamily)) {
        snapped = true;
    } else if (raw <= _lastRaw - 1 || std::isnan(_lastRaw)) {
        snapped = true;
        Logger* log = Logger::getInstance();
        log->debug("Audio", "+desync: %.3f, -desync: %.3f, *desync: %.3f", _plusDesync, _minusDesync, _stretchDesync);
        log->debug("Audio", "Auto reset, run time: %.3f, raw audio time: %.3f", _runTime, raw);
    }
    if (snapped) {
        p = raw;
        c = 0;
        _resetRaw = raw;
    }

    double d = 0;
    if (F & PlayState::Running) {
        const double e = kDirectionDecay * x;
        _plusDesync *= 1 - e;
        _minusDesync *= 1 - e;
        _stretchDesync *= 1 - kStretchDecay * x;
        if (c >= _high) {
            _plusDesync += e;
            // The step is damped when the clock recently strayed the other way. With e = 0.008 and
            // a minus score of 0.04, the weight is about 0.2.
            double weight = std::min(1.0, orIfNaN(e / (_minusDesync + 0.00001), 1.0));
            d = weight * orIfNaN(std::min(_tolerance, c - _high), _tolerance) * kGain;
        } else if (c <= _low) {
            _minusDesync += e;
            double weight = std::min(1.0, orIfNaN(e / (_plusDesync + 0.00001), 1.0));
            d = weight * orIfNaN(std::max(-_tolerance, c - _low), -_tolerance) * kGain;
        }
        if (c - _high >= _tolerance || c - _low <= -_tolerance) _stretchDesync += kStretchDecay * x;
    }

    // A forced reset moves the clock straight to the band edge. For example, c = 250 with high =
    // 10 gives d = 240, leaving the clock 10 ms ahead of the track.
    if (std::abs(c) >= kForcedResetLimit || _stretchDesync >= kStretchLimit || std::isnan(c)) {
        ++_resyncCount;
        Logger::getInstance()->log("Audio", "Forced reset, run time: %.3f, raw audio time: %.3f, desync: %.3f",
                                   _runTime, raw, c);
        // An unknown desync keeps the clock where it is rather than spreading the NaN.
        d = std::isnan(c) ? 0.0 : c > 0 ? c - _high : c - _low;
        _plusDesync = _minusDesync = _stretchDesync = 0;
    } else if (snapped) {
        _plusDesync = _minusDesync = _stretchDesync = 0;
    }

    _syncTime = p - d;
    _netDesync += d;
    _previousFlags = F;
    _lastRaw = raw;
}
