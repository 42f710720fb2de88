#pragma once
#include <algorithm>
#include <memory>

#include "HitObject.h"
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
    // A tempo section from start on.
    void section(int32_t start, double msPerBeat) {
        auto* section = new TimePoint();
        section->start = start;
        section->msPerBeat = msPerBeat;
        timePoints.push_back(section);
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
