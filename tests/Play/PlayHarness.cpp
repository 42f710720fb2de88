#include "PlayHarness.h"

#include <algorithm>

#include "JudgeCodes.h"
#include "SmallRandom.h"

KeyChart::KeyChart(int keys, double msPerBeat) : keyCount(keys) {
    auto section = std::make_unique<TimePoint>();
    section->msPerBeat = msPerBeat;
    sections.push_back(section.get());
    ownedSections.push_back(std::move(section));
}

HitObjectMania* KeyChart::tap(int lane, int32_t time) { return hold(lane, time, time); }

HitObjectMania* KeyChart::hold(int lane, int32_t start, int32_t end) {
    auto note = std::make_unique<HitObjectMania>();
    note->setColumn(static_cast<uint8_t>(lane));
    note->start.time = start;
    note->end.time = end;
    note->flags = end > start ? (NoteFlag::Tap | NoteFlag::Hold) : NoteFlag::Tap;
    notes.push_back(note.get());
    ownedNotes.push_back(std::move(note));
    return ownedNotes.back().get();
}

std::unique_ptr<KeyChart> KeyChart::generated(int keys, int count, int32_t step) {
    auto chart = std::make_unique<KeyChart>(keys);
    for (int i = 0; i < count; ++i) {
        int32_t time = 1000 + i * step;
        if (i % 5 == 4)
            chart->hold(i % keys, time, time + 3 * step / 2);
        else
            chart->tap(i % keys, time);
    }
    return chart;
}

HeadlessPlay::HeadlessPlay(KeyChart& chart, PlayInfo& info, const PlayRecord* replay) : _chart(chart), _info(info) {
    _judge.setLevel(info.judgeLevel);
    _score.setNoteCount(static_cast<uint32_t>(chart.notes.size()));
    _score.setGauge(info.startGauge / 100.0f);
    _score.setJudgeLevel(info.judgeLevel, static_cast<uint32_t>(info.mods));
    _record.setMode(info.mode);
    _record.reserve(static_cast<int>(2 * chart.notes.size()));
    if (replay)
        _record.setSeed(replay->getSeed());
    else
        _record.stamp();
    // The restart before the first run.
    _score.reset();
    ++_score.restartCount;
    _score.setGauge(info.startGauge / 100.0f);
    _judge.reset();
    Processor processor;
    processor.setConstantSpeed(info.mods & kModConst);
    double reference = processor.getReferenceBeatLength(&chart.sections, &chart.notes);
    _segments = processor.buildSegments(&chart.sections, reference);
    _positions = processor.computePositions(&chart.notes, true);
    buildColumnMap();
    for (auto& note : chart.ownedNotes) note->playColumn = static_cast<uint8_t>(_columnMap[note->column]);
}

void HeadlessPlay::buildColumnMap() {
    const int keys = _chart.keyCount;
    _columnMap.assign(keys, 0);
    for (int i = 0; i < keys; ++i) _columnMap[i] = i;
    if (_info.mods & kModLuck) {
        SmallRandom random(static_cast<uint32_t>(_record.getSeed()));
        std::vector<bool> taken(keys, false);
        for (int i = 0; i < keys; ++i) {
            int r;
            do r = static_cast<int>(random.next() % static_cast<uint32_t>(keys));
            while (taken[r]);
            taken[r] = true;
            _columnMap[i] = r;
        }
    } else if (_info.mods & kModFlip) {
        for (int i = 0; i < keys; ++i) _columnMap[i] = keys - 1 - i;
    }
}

std::vector<LaneInput> HeadlessPlay::autoInput() const {
    std::vector<LaneInput> input;
    for (const auto& note : _chart.ownedNotes) {
        input.push_back({note->start.time, note->playColumn, true});
        int32_t release = (note->flags & NoteFlag::Hold) ? note->end.time : note->start.time + 30;
        input.push_back({release, note->playColumn, false});
    }
    std::stable_sort(input.begin(), input.end(),
                     [](const LaneInput& a, const LaneInput& b) { return a.time < b.time; });
    return input;
}

void HeadlessPlay::report(int32_t time, int code) {
    if (code == kJudgeNothing) return;
    _judgements.push_back({time, code});
    _score.addResult(code);
}

void HeadlessPlay::laneInput(const LaneInput& input) {
    auto* cell = static_cast<PlayRecord::RecordCellKey*>(_record.obtainCell());
    cell->time = input.time;
    cell->type = input.pressed ? 1 : 2;
    cell->flag = static_cast<uint8_t>(input.lane);
    _record.push(cell);
    for (HitObject* note : _chart.notes) {
        auto* mania = static_cast<HitObjectMania*>(note);
        if (mania->playColumn != input.lane) continue;
        bool open = (note->flags & NoteFlag::Hold) ? !(note->judgeBits & JudgeState::Finished)
                                                   : !(note->judgeBits & JudgeState::Judged);
        if (!open) continue;
        report(input.time, input.pressed ? _judge.press(note, input.time) : _judge.release(note, input.time));
        return;
    }
}

void HeadlessPlay::frame(int32_t t) {
    for (HitObject* note : _chart.notes) {
        report(t, _judge.holdEnd(note, t));
        if (!(note->judgeBits & JudgeState::Judged) && t - note->start.time > kGiveUp) {
            note->judgeBits |= JudgeState::Judged | JudgeState::Finished;
            report(t, kJudgeMiss);
        }
    }
}

void HeadlessPlay::run(const std::vector<LaneInput>& input) {
    int32_t last = 0;
    for (const HitObject* note : _chart.notes) last = std::max({last, note->start.time, note->end.time});
    const int32_t first = _chart.notes.empty() ? 0 : _chart.notes.front()->start.time;
    size_t next = 0;
    for (int32_t t = first - kLeadIn; t <= last + kGiveUp + kFrameStep; t += kFrameStep) {
        while (next < input.size() && input[next].time <= t) laneInput(input[next++]);
        frame(t);
    }
}

void HeadlessPlay::replay(const PlayRecord& record) {
    std::vector<LaneInput> input;
    for (const PlayRecord::RecordCellBase* cell : record.getCells())
        input.push_back({cell->time, static_cast<const PlayRecord::RecordCellKey*>(cell)->flag, cell->type == 1});
    run(input);
}
