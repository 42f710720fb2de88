#pragma once
#include <deque>

// What the audio offset guide learns from taps on a 90-BPM metronome: every tap
// is compared with the nearest of beats 0…63, and after each group of four taps
// "user_offset" and "graphic_offset" move toward the trimmed mean of the group,
// the first group all the way, later ones by 2 / (groups so far + 2).
//
// The display-side sample of a tap is graphic base − deviation: the judge
// follows the taps while the display keeps its place on the music clock (their
// sum, the display's offset from the synchronised time, is left as it was).
class OffsetCalibration {
public:
    static constexpr double kBeatMs = 2000.0 / 3;  // 90 beats a minute
    static constexpr int kBeatCount = 64;
    static constexpr int kGroupSize = 4;
    static constexpr double kEarliestTapMs = -333;  // synchronised time of the first tap that counts

    struct Tap {
        bool counted = false;  // false: outside the beats, nothing changed
        int beat = -1;
        double deviation = 0;    // ms, positive when early
        bool groupDone = false;  // this tap completed a group: the offsets changed
    };

    // Takes both offsets from the configuration and starts learning afresh.
    void start();
    // Stores "user_offset".
    void setUserOffset(int ms);
    // Empties both sample queues; with reset also sets both offsets to 0. The
    // bases restart from the current offsets.
    void clearSamples(bool reset);
    // One tap at the given synchronised and user times (user time = synchronised
    // time + user offset).
    Tap tap(double syncTime, double userTime);

    // 0 for no sample, the sample for one, else the mean with the smallest and
    // largest counted as one sample between them.
    static double trimmedMean(const std::deque<double>& samples);

    int userOffset() const { return _userOffset; }
    int graphicOffset() const { return _graphicOffset; }
    int windowCount() const { return _windowCount; }
    double userBase() const { return _userBase; }
    double graphicBase() const { return _graphicBase; }

private:
    void setGraphicOffset(int ms);

    int _userOffset = 0;
    int _graphicOffset = 0;
    int _windowCount = 0;
    double _userBase = 0;
    double _graphicBase = 0;
    std::deque<double> _userSamples;
    std::deque<double> _graphicSamples;
};
