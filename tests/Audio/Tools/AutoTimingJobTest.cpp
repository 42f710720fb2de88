/*
 * Tests the asynchronous tempo detection job from start to finish. The fixture subscribes to
 * auto-timing notifications and starts detections on WAV files, either synthesised or built by
 * hand. It then pumps the main-thread queue until enough end events have arrived, and afterwards
 * drains the queued results with popResult. Each notification becomes an Event: a progress record
 * carries a path and a fraction, and the done notification carries only the path as a C string.
 * SetUp clears the main-thread queue and drains stale results before it subscribes, so nothing
 * left by an earlier test can change the counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "../AudioTestSupport.h"
#include "AutoTiming.h"
#include "BeatSynth.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "ThreadingUtil.h"

namespace {

// One received notification: its code, the file path ("(null)" when a progress record has none),
// and the progress fraction, which is 0 for the done code.
struct Event {
    int code;
    std::string path;
    double value;
};

// Runs detections on worker queue 0 and collects notification 15 on the "main"
// thread, which is the test thread pumping the main-thread queue.
struct AutoTimingJob : testing::Test {
    std::vector<Event> events;
    std::string folder;

    void SetUp() override {
        // Posts left over from an earlier test would otherwise reach this test's observer on the
        // first pump.
        MainThreadQueue::getInstance().clear();
        // Keeps the log history so that logged() can later search for the failure lines.
        Logger::getInstance()->setKeepHistory();
        AutoTimingResult stale;
        // popResult returns false once the queue is empty, so this loop leaves no result from
        // earlier tests behind.
        while (AutoTiming::popResult(stale)) {}
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        Notification::getInstance()->addObserver(this, kNotifyAutoTiming, [this](int code, void* data) {
            // The done notification's data is the path itself; every other code, failure included,
            // passes an AutoTimingProgress record.
            if (code == kAutoTimingDone) {
                events.push_back({code, static_cast<const char*>(data), 0});
            } else {
                auto* record = static_cast<AutoTimingProgress*>(data);
                events.push_back({code, record->path ? record->path : "(null)", record->value});
            }
            return false;
        });
    }

    void TearDown() override {
        // Worker threads are shut down before the queue is cleared, so a job still running cannot
        // post after the clear.
        ThreadingUtil::getInstance()->shutdown();
        MainThreadQueue::getInstance().clear();
        Notification::getInstance()->removeObservers(this);
    }

    // Counts every event that is not progress, so done and failure both end a detection for
    // waitForEnds.
    size_t finished() const {
        size_t n = 0;
        for (const Event& e : events) n += e.code != kAutoTimingProgress;
        return n;
    }

    // Pumps the main-thread queue until `count` detections have ended.
    void waitForEnds(size_t count) {
        // The 60-second cap makes a stuck job fail the assertion instead of hanging the run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finished() < count && std::chrono::steady_clock::now() < deadline) {
            // Delivers posted notifications on this thread; without pumping, events stays empty
            // and the loop can only time out.
            MainThreadQueue::getInstance().pump(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion in a helper returns only from the helper, so the calling test still
        // continues after a timeout.
        ASSERT_EQ(finished(), count);
    }

    const Event& last() const { return events.back(); }

    // Writes an 8-second click track by default, with its first beat at 100 ms, and returns its
    // path.
    std::string song(const std::string& name, double bpm, double seconds = 8) {
        BeatSynth s;
        s.bpm = bpm;
        s.firstBeatMs = 100;
        s.seconds = seconds;
        s.writeWav(folder + name);
        return folder + name;
    }

    std::string wav(const std::string& name, const std::vector<int16_t>& samples, int rate = 44100) {
        WavBuilder w;
        w.rate = rate;
        w.samples = samples;
        w.write(folder + name);
        return folder + name;
    }
};

}  // namespace

// A null path is refused synchronously: the failure event exists before any pumping, with the
// observer's "(null)" placeholder and progress 0.
TEST_F(AutoTimingJob, NullPathFailsAtOnce) {
    AutoTiming::asyncDetect(nullptr);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, kAutoTimingFailed);
    EXPECT_EQ(events[0].path, "(null)");
    EXPECT_EQ(events[0].value, 0);
}

TEST_F(AutoTimingJob, ProgressRisesFromFivePercentToTheEndThenDone) {
    const std::string path = song("song.wav", 120);
    AutoTiming::asyncDetect(path.c_str());
    waitForEnds(1);
    EXPECT_EQ(last().code, kAutoTimingDone);
    EXPECT_EQ(last().path, path);
    std::vector<double> progress;
    for (const Event& e : events)
        if (e.code == kAutoTimingProgress) {
            EXPECT_EQ(e.path, path);
            progress.push_back(e.value);
        }
    ASSERT_GE(progress.size(), 3u);
    // These exact comparisons require the job to report the literal values 0.05 and 1.0.
    EXPECT_EQ(progress.front(), 0.05);
    EXPECT_EQ(progress.back(), 1.0);
    // is_sorted accepts equal neighbours, so repeated progress values still pass.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    AutoTimingResult result;
    ASSERT_TRUE(AutoTiming::popResult(result));
    EXPECT_EQ(result.bpm, 120);
    // A single detection queues exactly one result.
    EXPECT_FALSE(AutoTiming::popResult(result));
}

TEST_F(AutoTimingJob, ResultsArePoppedInStartOrder) {
    // The tempos 100 and 150 show which result came out of the queue first.
    AutoTiming::asyncDetect(song("first.wav", 100).c_str());
    AutoTiming::asyncDetect(song("second.wav", 150).c_str());
    waitForEnds(2);
    AutoTimingResult result;
    ASSERT_TRUE(AutoTiming::popResult(result));
    EXPECT_EQ(result.bpm, 100);
    ASSERT_TRUE(AutoTiming::popResult(result));
    EXPECT_EQ(result.bpm, 150);
    EXPECT_FALSE(AutoTiming::popResult(result));
}

// Bad input ends with a clear code and a log line naming the file and the reason;
// no result is queued for a failure.
TEST_F(AutoTimingJob, BadInputFailsWithItsReason) {
    struct Case {
        std::string path;
        const char* reason;
    };
    // A .wav name with text contents has to fail at decoding, just like the missing file.
    std::ofstream(folder + "text.wav") << "not audio at all";
    const Case cases[] = {
        {folder + "missing.wav", "Failed to decode with FMOD"},
        {folder + "text.wav", "Failed to decode with FMOD"},
        {wav("two-ms.wav", std::vector<int16_t>(88, 1000)), "Audio too short"},
        {wav("low-rate.wav", std::vector<int16_t>(22050, 1000), 22050), "Unsupported sample rate"},
    };
    for (const Case& c : cases) {
        // Clearing the events lets waitForEnds(1) count only this case's end.
        events.clear();
        AutoTiming::asyncDetect(c.path.c_str());
        waitForEnds(1);
        EXPECT_EQ(last().code, kAutoTimingFailed) << c.path;
        EXPECT_EQ(last().path, c.path);
        EXPECT_EQ(last().value, 0);
        EXPECT_TRUE(logged("Failed to process " + c.path + ": " + c.reason)) << c.path;
    }
    AutoTimingResult result;
    EXPECT_FALSE(AutoTiming::popResult(result));
}

// Audio without beats completes without a trusted tempo: silence with none (bpm
// 0, offset 0), noise with none or with an unsnapped tempo whose error is above
// what a reliable tempo shows.
TEST_F(AutoTimingJob, SilenceAndNoiseHaveNoTrustedTempo) {
    // The fixed seed 5 makes the noise the same on every run.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> sample(-12000, 12000);
    std::vector<int16_t> noise(44100 * 8);
    for (int16_t& v : noise) v = static_cast<int16_t>(sample(random));
    for (const std::string& path : {wav("silence.wav", std::vector<int16_t>(44100 * 8, 0)), wav("noise.wav", noise)}) {
        events.clear();
        AutoTiming::asyncDetect(path.c_str());
        waitForEnds(1);
        EXPECT_EQ(last().code, kAutoTimingDone) << path;
        AutoTimingResult result;
        ASSERT_TRUE(AutoTiming::popResult(result));
        if (result.bpm == 0) {
            EXPECT_EQ(result.offset, 0) << path;
        } else {
            EXPECT_NE(path.find("noise"), std::string::npos) << "silence has a tempo " << result.bpm;
            // An unsnapped tempo keeps the raw estimate unchanged.
            EXPECT_EQ(result.bpm, result.rawBpm);
            // The relative error must be above 0.00005; at 120 BPM that means more than 0.006 BPM.
            EXPECT_GT(result.bpmError / result.rawBpm, 0.00005);
        }
    }
}
