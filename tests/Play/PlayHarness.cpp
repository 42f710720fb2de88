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

HeadlessPlay::HeadlessPlay(KeyChart& chart, PlayInfo& info, const PlayRecord* replay) : chart_(chart), info_(info) {
    judge_.setLevel(info.judgeLevel);
    score_.setNoteCount(static_cast<uint32_t>(chart.notes.size()));
    score_.setGauge(info.startGauge / 100.0f);
    score_.setJudgeLevel(info.judgeLevel, static_cast<uint32_t>(info.mods));
    record_.setMode(info.mode);
    record_.reserve(static_cast<int>(2 * chart.notes.size()));
    if (replay)
        record_.setSeed(replay->getSeed());
    else
        record_.stamp();
    // The restart before the first run.
    score_.reset();
    ++score_.restartCount;
    score_.setGauge(info.startGauge / 100.0f);
    judge_.reset();
    Processor processor;
    processor.setConstantSpeed(info.mods & kModConst);
    double reference = processor.getReferenceBeatLength(&chart.sections, &chart.notes);
    segments_ = processor.buildSegments(&chart.sections, reference);
    positions_ = processor.computePositions(&chart.notes, true);
    buildColumnMap();
    for (auto& note : chart.ownedNotes) note->playColumn = static_cast<uint8_t>(columnMap_[note->column]);
}

void HeadlessPlay::buildColumnMap() {
    const int keys = chart_.keyCount;
    columnMap_.assign(keys, 0);
    for (int i = 0; i < keys; ++i) columnMap_[i] = i;
    if (info_.mods & kModLuck) {
        SmallRandom random(static_cast<uint32_t>(record_.getSeed()));
        std::vector<bool> taken(keys, false);
        for (int i = 0; i < keys; ++i) {
            int r;
            do r = static_cast<int>(random.next() % static_cast<uint32_t>(keys));
            while (taken[r]);
            taken[r] = true;
            columnMap_[i] = r;
        }
    } else if (info_.mods & kModFlip) {
        for (int i = 0; i < keys; ++i) columnMap_[i] = keys - 1 - i;
    }
}

std::vector<LaneInput> HeadlessPlay::autoInput() const {
    std::vector<LaneInput> input;
    for (const auto& note : chart_.ownedNotes) {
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
    judgements_.push_back({time, code});
    score_.addResult(code);
}

void HeadlessPlay::laneInput(const LaneInput& input) {
    auto* cell = static_cast<PlayRecord::RecordCellKey*>(record_.obtainCell());
    cell->time = input.time;
    cell->type = input.pressed ? 1 : 2;
    cell->flag = static_cast<uint8_t>(input.lane);
    record_.push(cell);
    for (HitObject* note : chart_.notes) {
        auto* mania = static_cast<HitObjectMania*>(note);
        if (mania->playColumn != input.lane) continue;
        bool open = (note->flags & NoteFlag::Hold) ? !(note->judgeBits & JudgeState::Finished)
                                                   : !(note->judgeBits & JudgeState::Judged);
        if (!open) continue;
        report(input.time, input.pressed ? judge_.press(note, input.time) : judge_.release(note, input.time));
        return;
    }
}

void HeadlessPlay::frame(int32_t t) {
    for (HitObject* note : chart_.notes) {
        report(t, judge_.holdEnd(note, t));
        if (!(note->judgeBits & JudgeState::Judged) && t - note->start.time > kGiveUp) {
            note->judgeBits |= JudgeState::Judged | JudgeState::Finished;
            report(t, kJudgeMiss);
        }
    }
}

void HeadlessPlay::run(const std::vector<LaneInput>& input) {
    int32_t last = 0;
    for (const HitObject* note : chart_.notes) last = std::max({last, note->start.time, note->end.time});
    const int32_t first = chart_.notes.empty() ? 0 : chart_.notes.front()->start.time;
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
