#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ProgressReporter.h"

// The outcome of one tempo and first-beat detection.
struct AutoTimingResult {
    double bpm = 0;           // final tempo; 0 when none was found
    double rawBpm = 0;        // tempo before snapping
    double bpmError = 0;      // estimated error of the tempo, in BPM
    uint32_t ratioAbove = 1;  // a longer candidate period / the chosen one (1 when none)
    uint32_t ratioBelow = 1;  // the chosen period / a shorter candidate period (1 when none)
    double offset = 0;        // ms, in (0, period]; 0 when no tempo was found
};

// Codes of kNotifyAutoTiming.
enum AutoTimingCode : int {
    kAutoTimingDone = 0,      // data: the file path as a C string
    kAutoTimingFailed = 1,    // data: AutoTimingProgress {path, 0}
    kAutoTimingProgress = 2,  // data: AutoTimingProgress {path, 0…1}
};

// Data of the progress and failure notifications; lives only during the post.
struct AutoTimingProgress {
    const char* path;
    double value;
};

// How far an estimated tempo can be trusted.
enum TempoQuality : int {
    kTempoNone = -1,  // no candidate, or fewer than four multiples confirmed
    kTempoGood = 0,
    kTempoFlawed = 1,       // usable, but a multiple was missed or the spread is wide
    kTempoUnreliable = 16,  // used as found, not snapped
};

// Finds the tempo and the first-beat offset of a song file in the background
// (worker queue 0) and leaves each result in a guarded queue for the main thread.
class AutoTiming {
public:
    // Main thread: queues a detection of the file. A null path reports failure at once.
    static void asyncDetect(const char* path);
    // Main thread: takes the oldest finished result; false when there is none.
    static bool popResult(AutoTimingResult& out);
    static void pushResult(const AutoTimingResult& result);

    // Worker: the whole detection. Throws std::exception subclasses on failure.
    static AutoTimingResult detect(const std::string& path, ProgressReporter& reporter);
    // Worker: the file's samples mixed to mono, and its sample rate.
    static std::vector<float> decodeToMono(const std::string& path, unsigned& rate, ProgressReporter& reporter);

    // The onset envelope, one value per millisecond. Throws std::invalid_argument
    // "Unsupported sample rate" for rates other than 32000, 44100 and 48000, and
    // "Audio too short" for fewer samples than the envelope's filters need.
    static std::vector<float> onsetEnvelope(std::vector<float> samples, unsigned rate, ProgressReporter& reporter);
    // Fills rawBpm, bpmError, ratioAbove and ratioBelow; returns a TempoQuality.
    static int estimateTempo(const std::vector<float>& envelope, ProgressReporter& reporter, AutoTimingResult& out);
    // Rounds a tempo to the coarsest simple fraction its error allows.
    static double snapBpm(double bpm, double bpmError);
    // 0 with the raw beat position in ms, or -1 when bpm is not positive.
    static int estimateOffset(const std::vector<float>& envelope, double bpm, ProgressReporter& reporter,
                              double& offset);

    // Fewest samples the envelope accepts: every band's look-ahead plus the eight
    // values the log compression needs.
    static constexpr size_t kMinSamples = 328;
};
