#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "AudioEngine.h"
#include "BinaryStream.h"
#include "HitObject.h"
#include "ManualDevice.h"
#include "PlayInfo.h"
#include "StagePlay.h"
#include "TimePoint.h"
#include "VtChart.h"

// A key chart built in code: one tempo section and notes in lanes.
class CodeChart : public VtChart {
public:
    explicit CodeChart(int keys, bool pad = false) : _pad(pad) {
        auto* section = new TimePoint();
        section->msPerBeat = 500;
        timePoints.push_back(section);
        record.set_column(static_cast<uint32_t>(keys));
        loaded = true;
    }
    int getFormat() const override { return ChartFormat::VC; }
    int load(const char*, bool) override { return 0; }

    void hold(int lane, int32_t start, int32_t end) {
        HitObject* note;
        if (_pad) {
            auto* cell = new HitObjectPad();
            cell->startCell = cell->endCell = static_cast<uint8_t>(lane);
            note = cell;
        } else {
            auto* column = new HitObjectMania();
            column->setColumn(static_cast<uint8_t>(lane));
            note = column;
        }
        note->start.time = start;
        note->end.time = end;
        note->flags = end > start ? (NoteFlag::Tap | NoteFlag::Hold) : NoteFlag::Tap;
        notes.push_back(note);
        lastNoteEnd = std::max(lastNoteEnd, end);
        firstNoteTime = notes.front()->start.time;
    }
    void tap(int lane, int32_t time) { hold(lane, time, time); }
    // A catch fruit at chart x (0..512), or a banana shower until end.
    void fruit(int32_t x, int32_t start, int32_t end = 0) {
        auto* note = new HitObjectOsu();
        note->x = x;
        note->start.time = start;
        note->end.time = std::max(start, end);
        note->flags = end > start ? NoteFlag::Spinner : NoteFlag::Tap;
        notes.push_back(note);
        lastNoteEnd = std::max(lastNoteEnd, note->end.time);
        firstNoteTime = notes.front()->start.time;
    }
    // A taiko note of the given type (1 don, 2 kat, 3/4 big, 5 roll, 7 balloon).
    void drum(int32_t type, int32_t start, int32_t end = 0, int32_t hits = 0) {
        auto* note = new HitObjectTaiko();
        note->start.time = start;
        note->end.time = std::max(start, end);
        note->setType(type, hits);
        notes.push_back(note);
        lastNoteEnd = std::max(lastNoteEnd, note->end.time);
        firstNoteTime = notes.front()->start.time;
    }
    // count notes over the lanes every step ms from 1000 on; every fifth a hold.
    static std::unique_ptr<CodeChart> generated(int keys, int count, int32_t step, bool pad = false) {
        auto chart = std::make_unique<CodeChart>(keys, pad);
        for (int i = 0; i < count; ++i) {
            const int32_t time = 1000 + i * step;
            if (i % 5 == 4)
                chart->hold(i % keys, time, time + 3 * step / 2);
            else
                chart->tap(i % keys, time);
        }
        return chart;
    }

private:
    bool _pad;
};

// The play stage on a manual sound device: every frame renders 16 ms of
// audio, then runs the stage's frame.
struct StageFixture : testing::Test {
    static constexpr float kFrame = 0.016f;
    sound::ManualDevice* device = nullptr;

    void SetUp() override {
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        AudioEngine::setOutputDevice(std::move(manual));
        AudioEngine::getInstance();
    }
    void TearDown() override { AudioEngine::destroyInstance(); }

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

    void frame(StagePlay& stage) {
        device->render(static_cast<unsigned>(AudioEngine::mixerRate * kFrame));
        stage.update(kFrame);
    }
    // Frames until the stage reaches the end (or a frame limit).
    void playToEnd(StagePlay& stage) {
        for (int i = 0; i < 100000 && stage.getState() != PlayState::Ended; ++i) frame(stage);
    }
    void playUntil(StagePlay& stage, double judgeTime) {
        for (int i = 0; i < 100000 && stage.getJudgeTime() < judgeTime; ++i) frame(stage);
    }
};

// How many judgements of a layer have the code.
inline int countCode(const std::vector<std::pair<int32_t, int>>& judgements, int code) {
    int n = 0;
    for (const auto& [time, c] : judgements) n += c == code;
    return n;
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
