#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "AudioEngine.h"
#include "BinaryStream.h"
#include "CatchModeLayer.h"
#include "CodeChart.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HeadlessDirector.h"
#include "LaneModeLayer.h"
#include "ManualDevice.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "Score.h"
#include "StagePlay.h"
#include "TaikoModeLayer.h"

// What the play stage handed over to the results.
struct HandedOver {
    std::unique_ptr<PlayInfo> info;
    std::unique_ptr<Score> score;
    std::unique_ptr<PlayRecord> record;
};

// The play stage on a headless director and a manual sound device: a play
// starts from the hand-over list as the hub leaves it; every frame renders
// 16 ms of audio, then runs the stage's frame.
struct StageFixture : HeadlessDirector {
    static constexpr float kFrame = 0.016f;
    sound::ManualDevice* device = nullptr;
    double frameTime = 0;   // ms of frames run so far
    uint64_t rendered = 0;  // samples the device rendered so far
    std::vector<StagePlay*> stages;

    void SetUp() override {
        HeadlessDirector::SetUp();
        // An engine left by an earlier test would not play on this device; the
        // named samples are ids of such an engine.
        SampleManager::destroyInstance();
        AudioEngine::destroyInstance();
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        AudioEngine::setOutputDevice(std::move(manual));
        AudioEngine::getInstance();
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->introMask = ~0u;  // every mode's introduction already seen
        config->userOffset = config->graphicOffset = 0;
        config->dynamicOffset = false;
    }
    // The stages go with the director (whose scheduler may still hold them)
    // before the sound engine they release their tracks to.
    void TearDown() override {
        for (StagePlay* stage : stages) stage->release();
        stages.clear();
        HeadlessDirector::TearDown();
        SampleManager::destroyInstance();
        AudioEngine::destroyInstance();
    }

    // A play stage started from the hand-over list; null when it refused the play.
    StagePlay* start(std::unique_ptr<PlayInfo> play, std::unique_ptr<PlayRecord> replay = nullptr) {
        GlobalCache* cache = GlobalCache::getInstance();
        cache->clearPlayItems();
        cache->pushPlayItem(play.release());
        if (replay) cache->pushPlayItem(replay.release());
        StagePlay* stage = StagePlay::create();
        if (stage) {
            stage->retain();
            stages.push_back(stage);
        }
        return stage;
    }

    // The results' side of the hand-over list, owned by the caller.
    static HandedOver handedOver() {
        GlobalCache* cache = GlobalCache::getInstance();
        HandedOver out{std::unique_ptr<PlayInfo>(static_cast<PlayInfo*>(cache->getPlayItem(0))),
                       std::unique_ptr<Score>(static_cast<Score*>(cache->getPlayItem(1))),
                       std::unique_ptr<PlayRecord>(static_cast<PlayRecord*>(cache->getPlayItem(2)))};
        cache->clearPlayItems();
        return out;
    }

    static std::unique_ptr<PlayInfo> info(VtChart* chart, int level, int32_t mods, int32_t type = kPlayNormal,
                                          int32_t mode = kModeKey) {
        auto i = std::make_unique<PlayInfo>();
        i->mode = mode;
        i->chart = chart;
        i->judgeLevel = level;
        i->mods = mods;
        i->playType = type;
        return i;
    }

    // One frame of ms: the device renders the sound of that time (to the
    // sample, so the audio never falls behind the frames), then the stage runs.
    void frame(StagePlay* stage, double ms = 1000.0 * kFrame) {
        const auto dt = static_cast<float>(ms / 1000.0);
        frameTime += 1000.0 * dt;
        const auto due = static_cast<uint64_t>(frameTime * AudioEngine::mixerRate / 1000.0);
        device->render(static_cast<unsigned>(due - rendered));
        rendered = due;
        stage->update(dt);
    }
    // Frames of 16 ms, the last one cut short, until the judge time reaches
    // time: just past it, so that the layer judges input at that very ms.
    void stepTo(StagePlay* stage, double time) {
        for (int i = 0; i < 100000 && stage->getJudgeTime() < time; ++i)
            frame(stage, std::min(1000.0 * kFrame, (time + 0.01 - stage->getJudgeTime()) / stage->getRate()));
    }
    // Frames until the stage reaches the end (or a frame limit).
    void playToEnd(StagePlay* stage) {
        for (int i = 0; i < 100000 && stage->getState() != PlayState::Ended; ++i) frame(stage);
    }
    void playUntil(StagePlay* stage, double judgeTime) {
        for (int i = 0; i < 100000 && stage->getJudgeTime() < judgeTime; ++i) frame(stage);
    }
};

// How many judgements of a layer have the code.
inline int countCode(const std::vector<std::pair<int32_t, int>>& judgements, int code) {
    int n = 0;
    for (const auto& [time, c] : judgements) n += c == code;
    return n;
}

// The judgements, (judge time, code), of whichever mode the stage plays.
inline const std::vector<std::pair<int32_t, int>>& judgementsOf(StagePlay* stage) {
    PlayModeLayerBase* layer = stage->getLayer();
    if (auto* lanes = dynamic_cast<LaneModeLayer*>(layer)) return lanes->judgements();
    if (auto* fruits = dynamic_cast<CatchModeLayer*>(layer)) return fruits->judgements();
    return dynamic_cast<TaikoModeLayer&>(*layer).judgements();
}

// The record written as a replay body and read back, as a replay file keeps it.
inline std::unique_ptr<PlayRecord> writtenAndRead(const PlayRecord& record, int32_t mode) {
    std::ostringstream out;
    BinaryStream writer(nullptr, &out);
    record.write(writer);
    std::istringstream in(out.str());
    BinaryStream reader(&in, nullptr);
    auto loaded = std::make_unique<PlayRecord>();
    if (!loaded->read(reader, mode)) return nullptr;
    return loaded;
}
