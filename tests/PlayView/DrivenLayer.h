#pragma once
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "cocos2d.h"
#include "VtChart.h"

// A mode layer played outside a stage: the test sets the clocks frame by
// frame (16 ms) and feeds the view, if any, after each frame.
template<class Layer> struct DrivenLayer {
    PlayInfo info;
    Layer layer;
    double now = -1000;
    bool loaded = false;

    DrivenLayer(VtChart& chart, int32_t mode, int32_t mods = kModAuto, const PlayRecord* replay = nullptr) {
        info.mode = mode;
        info.chart = &chart;
        info.judgeLevel = 2;
        info.mods = mods;
        layer.setUp(&info, nullptr, replay);
        loaded = layer.loadChart(&chart);
        if (loaded) layer.restart();
    }
    void playTo(double time, cocos2d::Node* view = nullptr) {
        for (; now < time; now += 16) {
            layer.setTimes(now, now, now, now, 16);
            layer.updateNotes(0.016);
            if (view) view->update(0.016f);
        }
    }
    // The clocks set to a time without running a frame.
    void setTime(double time) {
        now = time;
        layer.setTimes(time, time, time, time, 0);
    }
    // A key of the layer's binding pressed or released at the current time.
    void key(int index, bool pressed) { layer.onKey(layer.keyBinding()[index], pressed); }
};
