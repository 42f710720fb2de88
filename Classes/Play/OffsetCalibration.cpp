/*
 * Turns metronome taps into offset updates. Each counted tap's deviation from its nearest beat is
 * pushed as a user sample and a mirrored graphic sample. Each full group folds trimmed means into
 * running bases, which are rounded and written to the offsets and the configuration under its
 * lock. start loads the offsets and seeds the bases.
 */
#include "OffsetCalibration.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

#include "GlobalConfigBase.h"

void OffsetCalibration::start() {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        _userOffset = config->userOffset;
        _graphicOffset = config->graphicOffset;
    }
    clearSamples(false);
}

void OffsetCalibration::setUserOffset(int ms) {
    _userOffset = ms;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->userOffset = ms;
}

void OffsetCalibration::setGraphicOffset(int ms) {
    _graphicOffset = ms;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->graphicOffset = ms;
}

void OffsetCalibration::clearSamples(bool reset) {
    _userSamples.clear();
    _graphicSamples.clear();
    _windowCount = 0;
    if (reset) {
        setGraphicOffset(0);
        setUserOffset(0);
    }
    // After a reset the bases restart from 0, otherwise from the offsets already in place.
    _userBase = _userOffset;
    _graphicBase = _graphicOffset;
}

OffsetCalibration::Tap OffsetCalibration::tap(double syncTime, double userTime) {
    Tap result;
    if (syncTime < kEarliestTapMs) return result;
    // A user time of 1000 ms is 1.5 beats, which rounds to beat 2, giving a deviation of 1333.3 -
    // 1000 = 333.3 ms early.
    const double beat = std::round(userTime / kBeatMs);  // halves away from zero
    if (!(beat >= 0 && beat < kBeatCount)) return result;
    result.counted = true;
    result.beat = static_cast<int>(beat);
    result.deviation = beat * kBeatMs - userTime;
    _userSamples.push_back(_userBase + result.deviation);
    _graphicSamples.push_back(_graphicBase - result.deviation);
    if (_userSamples.size() < static_cast<size_t>(kGroupSize)) return result;

    const double userMean = trimmedMean(_userSamples), graphicMean = trimmedMean(_graphicSamples);
    _userSamples.clear();
    _graphicSamples.clear();
    const double n = _windowCount;
    // With n 1, a base of 10 and a group mean of 40 give (80 + 10) / 3 = 30.
    _userBase = (2 * userMean + n * _userBase) / (n + 2);
    _graphicBase = (2 * graphicMean + n * _graphicBase) / (n + 2);
    ++_windowCount;
    setGraphicOffset(static_cast<int>(std::lround(_graphicBase)));
    setUserOffset(static_cast<int>(std::lround(_userBase)));
    result.groupDone = true;
    return result;
}

double OffsetCalibration::trimmedMean(const std::deque<double>& samples) {
    if (samples.empty()) return 0;
    if (samples.size() == 1) return samples.front();
    auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    // Samples 1, 2, 3 and 10 sum to 16; subtracting (1 + 10) / 2 leaves 10.5, and dividing by 3
    // gives 3.5.
    return (sum - (*low + *high) / 2) / static_cast<double>(samples.size() - 1);
}
