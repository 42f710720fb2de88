// Frame-time jitter of the run loop: an empty scene at 240 frames per second
// on a headless view, paced by the loop's own sleep. Reports the mean frame
// interval, its standard deviation and the worst frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "cocos2d.h"

namespace {

// Number of timestamps to collect before the loop is asked to close. At 240 frames per second that
// is about two seconds of running, and it gives 479 intervals.
constexpr int kFrames = 480;

class PacedApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setOpenGLView(cocos2d::GLView::createHeadless(cocos2d::Size(1280, 720)));
        director->setAnimationInterval(1.0 / 240.0);
        director->runWithScene(cocos2d::Scene::create());
        // The per-frame callback takes one steady-clock stamp each frame. It is keyed on `this`,
        // so it belongs to this application and to no other.
        director->getScheduler()->schedulePerFrame(
            [this, director](float) {
                stamps.push_back(std::chrono::steady_clock::now());
                // On the 480th stamp the callback sets the director's close flag. The loop then
                // ends after its current pass, and `run()` returns to the benchmark.
                if (static_cast<int>(stamps.size()) == kFrames) director->_closeWindowInNextLoop = true;
            },
            this, 0, false);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<std::chrono::steady_clock::time_point> stamps;
};

void BM_EmptyStageAt240(benchmark::State& state) {
    double mean = 0, deviation = 0, worst = 0;
    for (auto _ : state) {
        // A new application on each iteration, so each run starts with an empty `stamps` vector.
        // `run()` blocks until the close flag ends the loop.
        PacedApplication app;
        app.run();
        std::vector<double> intervals;
        for (size_t i = 1; i < app.stamps.size(); ++i)
            intervals.push_back(std::chrono::duration<double, std::milli>(app.stamps[i] - app.stamps[i - 1]).count());
        double sum = 0;
        for (double v : intervals) sum += v;
        // With fewer than two stamps, `intervals` is empty and this is 0.0 / 0, so the mean and
        // the deviation come out as NaN.
        mean = sum / intervals.size();
        double squares = 0;
        worst = 0;
        for (double v : intervals) {
            squares += (v - mean) * (v - mean);
            worst = std::max(worst, v);
        }
        // Population standard deviation, dividing by n rather than n - 1.
        deviation = std::sqrt(squares / intervals.size());
    }
    // The counters hold only the last of the three iterations, because every pass overwrites
    // `mean`, `deviation` and `worst`.
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = deviation;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_EmptyStageAt240)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
