#pragma once
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "BenchStage.h"
#include "DrivenLayer.h"

// Times frames of 16 ms of a driven layer and its view, shown as the director's
// scene, from the chart's start; the play starts over after `end` ms. One whole
// play runs first: the sprite pools grow to what the chart needs and the
// record's cells go back to its pool at the restart. Reports the allocations
// per timed frame.
template<class Layer>
void timeDrivenFrames(benchmark::State& state, DrivenLayer<Layer>& play, benchstage::HeadlessDirector& director,
                      double end) {
    auto* scene = cocos2d::Scene::create();
    scene->addChild(play.layer.createView());
    director.run(scene);
    auto frame = [&] {
        if (play.now > end) {
            play.layer.restart();
            play.now = -1000;
        }
        play.now += 16;
        play.layer.setTimes(play.now, play.now, play.now, play.now, 16);
        play.layer.updateNotes(0.016);
        director.frame();
    };
    while (play.now <= end) frame();
    frame();
    long frames = 0;
    const long before = benchalloc::count();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(benchalloc::count() - before) / static_cast<double>(frames));
}
