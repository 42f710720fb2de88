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
    : track_(track), syncTime_(kNaN), lastRaw_(kNaN), resetRaw_(kNaN), timeUnit_(timeUnit), high_(timeUnit),
      tolerance_(std::isnan(timeUnit) ? 16.666666666666668 : std::max(16.666666666666668, timeUnit)) {
    Logger::getInstance()->debug("Audio", "Audio time unit: %.3f, sync target: [%+.3f,%+.3f]\xC2\xB1%.3f", timeUnit_,
                                 low_, high_, tolerance_);
}

AudioClockSync::~AudioClockSync() {
    Logger::getInstance()->debug("Audio",
                                 "+desync: %.3f, -desync: %.3f, *desync: %.3f, resync count: %u, net desync: %.3f",
                                 plusDesync_, minusDesync_, stretchDesync_, resyncCount_, netDesync_);
}

void AudioClockSync::reset() {
    Logger::getInstance()->debug(
        "Audio", "Manual reset, run time: %.3f, raw audio time: %.3f, resync count: %u, net desync: %.3f", runTime_,
        lastRaw_, resyncCount_, netDesync_);
    syncTime_ = 0;
    runTime_ = 0;
    previousFlags_ = PlayState::Idle;
    resyncCount_ = 0;
    netDesync_ = 0;
}

void AudioClockSync::update(int32_t F, double ms) {
    const double x = rate_ * ms;
    runTime_ += x;
    const double raw = track_->getPosition();

    double p = syncTime_;
    if (F & (PlayState::Intro | PlayState::Running | PlayState::Ended)) p += x;
    double c = (F & (PlayState::Intro | kStartedFamily)) ? p - raw : 0.0;

    bool snapped = false;
    if ((F & kStartedFamily) && !(previousFlags_ & kStartedFamily)) {
        snapped = true;
    } else if (raw <= lastRaw_ - 1 || std::isnan(lastRaw_)) {
        snapped = true;
        Logger* log = Logger::getInstance();
        log->debug("Audio", "+desync: %.3f, -desync: %.3f, *desync: %.3f", plusDesync_, minusDesync_, stretchDesync_);
        log->debug("Audio", "Auto reset, run time: %.3f, raw audio time: %.3f", runTime_, raw);
    }
    if (snapped) {
        p = raw;
        c = 0;
        resetRaw_ = raw;
    }

    double d = 0;
    if (F & PlayState::Running) {
        const double e = kDirectionDecay * x;
        plusDesync_ *= 1 - e;
        minusDesync_ *= 1 - e;
        stretchDesync_ *= 1 - kStretchDecay * x;
        if (c >= high_) {
            plusDesync_ += e;
            double weight = std::min(1.0, orIfNaN(e / (minusDesync_ + 0.00001), 1.0));
            d = weight * orIfNaN(std::min(tolerance_, c - high_), tolerance_) * kGain;
        } else if (c <= low_) {
            minusDesync_ += e;
            double weight = std::min(1.0, orIfNaN(e / (plusDesync_ + 0.00001), 1.0));
            d = weight * orIfNaN(std::max(-tolerance_, c - low_), -tolerance_) * kGain;
        }
        if (c - high_ >= tolerance_ || c - low_ <= -tolerance_) stretchDesync_ += kStretchDecay * x;
    }

    if (std::abs(c) >= kForcedResetLimit || stretchDesync_ >= kStretchLimit || std::isnan(c)) {
        ++resyncCount_;
        Logger::getInstance()->log("Audio", "Forced reset, run time: %.3f, raw audio time: %.3f, desync: %.3f",
                                   runTime_, raw, c);
        // An unknown desync keeps the clock where it is rather than spreading the NaN.
        d = std::isnan(c) ? 0.0 : c > 0 ? c - high_ : c - low_;
        plusDesync_ = minusDesync_ = stretchDesync_ = 0;
    } else if (snapped) {
        plusDesync_ = minusDesync_ = stretchDesync_ = 0;
    }

    syncTime_ = p - d;
    netDesync_ += d;
    previousFlags_ = F;
    lastRaw_ = raw;
}
