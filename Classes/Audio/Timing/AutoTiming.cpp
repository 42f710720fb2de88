/*
 * Detects tempo and beat offset of an audio file on a worker. asyncDetect queues runJob; the job
 * runs detect, posts its progress to the main thread, pushes the result onto a mutex-guarded FIFO
 * and then posts a done notice. The main thread takes results with popResult. detect decodes to
 * mono, builds an onset envelope, estimates and snaps the tempo and then finds the offset.
 */
#include "AutoTiming.h"

#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "Decoder.h"
#include "Logger.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "SignalRoutines.h"
#include "ThreadingUtil.h"

namespace {

constexpr int64_t kDecodeChunkFrames = 65536;

std::mutex resultMutex;
std::deque<AutoTimingResult> results;

// Posts a notification with a progress record on the main thread; the record
// lives only during the post.
void postInMain(int code, const std::string& path, double value) {
    // The path is captured by value, so the record's pointer stays valid while the notification
    // runs.
    MainThreadQueue::getInstance().post([code, path, value] {
        AutoTimingProgress record{path.c_str(), value};
        Notification::getInstance()->postNotification(kNotifyAutoTiming, code, &record);
    });
}

void postDoneInMain(const std::string& path) {
    MainThreadQueue::getInstance().post([path] {
        Notification::getInstance()->postNotification(kNotifyAutoTiming, kAutoTimingDone,
                                                      const_cast<char*>(path.c_str()));
    });
}

void runJob(const std::string& path) {
    ProgressReporter reporter([path](double value) { postInMain(kAutoTimingProgress, path, value); });
    AutoTimingResult result;
    try {
        result = AutoTiming::detect(path, reporter);
    } catch (const std::exception& e) {
        Logger::getInstance()->error("AutoTiming", "Failed to process %s: %s", path.c_str(), e.what());
        postInMain(kAutoTimingFailed, path, 0);
        return;
    }
    // The result is queued before the done notice, so an observer that pops on done finds it.
    AutoTiming::pushResult(result);
    postDoneInMain(path);
}

}  // namespace

void AutoTiming::asyncDetect(const char* path) {
    // A null path fails at once on the calling thread with a null path in the record.
    if (!path) {
        AutoTimingProgress record{nullptr, 0};
        Notification::getInstance()->postNotification(kNotifyAutoTiming, kAutoTimingFailed, &record);
        return;
    }
    // The path is copied because the caller's pointer may not outlive the job.
    std::string copy(path);
    int queued =
        ThreadingUtil::getInstance()->post([copy](void*) { runJob(copy); }, nullptr, ThreadingUtil::kGeneralQueue);
    if (queued != 0) {
        // No worker will run it: say so now rather than leave the caller waiting.
        Logger::getInstance()->error("AutoTiming", "Failed to process %s: %s", path, "no worker");
        AutoTimingProgress record{path, 0};
        Notification::getInstance()->postNotification(kNotifyAutoTiming, kAutoTimingFailed, &record);
    }
}

bool AutoTiming::popResult(AutoTimingResult& out) {
    std::lock_guard<std::mutex> lock(resultMutex);
    if (results.empty()) return false;
    out = results.front();
    results.pop_front();
    return true;
}

void AutoTiming::pushResult(const AutoTimingResult& result) {
    std::lock_guard<std::mutex> lock(resultMutex);
    results.push_back(result);
}

AutoTimingResult AutoTiming::detect(const std::string& path, ProgressReporter& reporter) {
    dsp::ensureFftTables();
    // The subRange bounds 0.25, 0.75, 0.95, 0.96 and 1.0 split the progress among decoding,
    // envelope, tempo, snapping and offset.
    reporter.setProgress(0.05);
    unsigned rate = 0;
    std::vector<float> mono;
    {
        ProgressReporter step = reporter.subRange(0.25);
        mono = decodeToMono(path, rate, step);
    }
    std::vector<float> envelope;
    {
        ProgressReporter step = reporter.subRange(0.75);
        envelope = onsetEnvelope(std::move(mono), rate, step);
    }

    AutoTimingResult result;
    int quality;
    {
        ProgressReporter step = reporter.subRange(0.95);
        quality = estimateTempo(envelope, step, result);
    }
    if (quality == kTempoNone) {
        result.bpm = 0;
        result.offset = 0;
    } else {
        // An unreliable tempo keeps the raw BPM; only a reliable one is snapped.
        if (quality == kTempoUnreliable) {
            result.bpm = result.rawBpm;
        } else {
            reporter.subRange(0.96);
            result.bpm = snapBpm(result.rawBpm, result.bpmError);
        }
        ProgressReporter step = reporter.subRange(1.0);
        double raw = 0;
        if (estimateOffset(envelope, result.bpm, step, raw) == 0) {
            // The offset is the time to the next beat after the raw offset. At 120 BPM the period
            // is 500 ms, and a raw 1320 gives 500 − 320 = 180.
            double period = 60000.0 / result.bpm;
            result.offset = period - std::fmod(raw, period);
        } else {
            result.offset = 0;
        }
    }
    reporter.finish();
    return result;
}

// Decodes through the sound layer's own decoders, outside the audio engine's
// sound list, so the worker never touches what the main thread plays.
std::vector<float> AutoTiming::decodeToMono(const std::string& path, unsigned& rate, ProgressReporter& reporter) {
    // The guard lives for the whole function, so it is destroyed on the throw as well as on
    // return.
    ProgressReporter::FinishGuard finish(&reporter);
    int result = sound::Ok;
    std::unique_ptr<sound::Decoder> decoder = sound::openDecoder(sound::Source::file(path), result);
    if (!decoder) throw std::runtime_error("Failed to decode with FMOD");
    const sound::SoundInfo& info = decoder->info();
    rate = static_cast<unsigned>(info.rate);

    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(info.frames));
    std::vector<float> chunk(static_cast<size_t>(kDecodeChunkFrames * info.channels));
    for (;;) {
        // Reads up to 65536 interleaved frames. A zero or negative count, or a short read, ends
        // the loop.
        int64_t frames = decoder->read(chunk.data(), kDecodeChunkFrames);
        if (frames <= 0) break;
        // The conversion takes a byte count: frames × channels × 4 bytes of float.
        std::vector<float> part = dsp::convertToMono(
            chunk.data(), static_cast<size_t>(frames * info.channels) * sizeof(float), dsp::kFloat32, info.channels);
        mono.insert(mono.end(), part.begin(), part.end());
        if (frames < kDecodeChunkFrames) break;
    }
    return mono;
}
