#pragma once
#include <climits>
#include <cstdint>
#include <memory>

#include "Channel.h"
#include "Sound.h"

// One placed sound of a track: it starts `start` mixer samples after track time 0.
struct TrackCell {
    static constexpr int32_t kNever = INT32_MAX;

    int id = -1;
    // The cell holds the sound itself, so a sound released by its owner while a
    // track still places it stays valid.
    std::shared_ptr<sound::Sound> sound;
    double lengthMs = 0;
    std::shared_ptr<sound::Channel> channel;
    float volume = 1.0f;
    int32_t start = kNever;
};
