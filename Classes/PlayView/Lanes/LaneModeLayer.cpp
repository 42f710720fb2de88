/*
 * Runs the judging of a lane mode from chart load to the end. loadChart keeps the mode's notes in
 * chart order with their play lanes, and builds the column map, scroll positions and automatic
 * input. Each frame, updateNotes feeds replayed or automatic input due before the frame's time and
 * then settles what fell due, while live keys arrive through onKey. Every input passes through
 * laneInput, which records it and judges it against the lane's first open note; judged appends
 * each judgement and its mark in step. restart clears the notes' judge bits and all cursors so the
 * same notes play again.
 */
#include "LaneModeLayer.h"

#include "BindingManager.h"

#include <algorithm>

#include "JudgeCodes.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "SmallRandom.h"
#include "VtChart.h"

namespace {
bool isHold(const HitObject* note) { return (note->flags & NoteFlag::Hold) != 0; }

// A hold stays open after its head is judged, until it is finished; a tap closes as soon as it is
// judged.
bool isOpen(const HitObject* note) {
    return isHold(note) ? !(note->judgeBits & JudgeState::Finished) : !(note->judgeBits & JudgeState::Judged);
}

// Auto play lets go of a hold 1 ms before its end, so that the release and
// not the frame's hold check ends it (the pad judges a hold on its release).
int32_t releaseTime(const HitObject* note) { return isHold(note) ? note->end.time - 1 : note->start.time + 30; }
}  // namespace

double LaneModeLayer::rateSpeedFactor(int32_t mods) {
    // Only the first matching mod counts, so Dash wins over Rush and Slow when several are set.
    if (mods & kModDash) return 1 / 1.1;
    if (mods & kModRush) return 1 / 1.3;
    if (mods & kModSlow) return 1.15;
    return 1;
}

bool LaneModeLayer::loadChart(VtChart* chart) {
    _chart = chart;
    _notes.clear();
    int highest = -1;
    std::vector<int> lanes;
    for (HitObject* note : chart->getNotes()) {
        const int lane = chartLane(note);
        if (lane < 0) continue;
        _notes.push_back(note);
        lanes.push_back(lane);
        highest = std::max(highest, lane);
    }
    // A chart with no notes for the mode fails here, before any rule, record or sound is set up.
    if (_notes.empty()) {
        Logger::getInstance()->error("Play", "The chart has no notes of this play mode");
        return false;
    }
    _keys = laneCount(chart, highest);
    if (_binding.empty()) _binding = defaultBinding(_keys);
    // makeRules comes first because the judge and score it sets up are used on the next lines.
    makeRules(_info->mods);
    _judge->setLevel(_info->judgeLevel);
    _score->setNoteCount(static_cast<uint32_t>(_notes.size()));
    _score->setJudgeLevel(_info->judgeLevel, static_cast<uint32_t>(_info->mods));
    _record.setMode(_info->mode);
    // Two record cells per note: a press and a release.
    _record.reserve(static_cast<int>(2 * _notes.size()));
    // A replay's seed is reused so that a Luck shuffle comes out the same as in the recorded play.
    if (_replay)
        _record.setSeed(_replay->getSeed());
    else
        _record.stamp();
    Processor processor;
    processor.setConstantSpeed(_info->mods & kModConst);
    double reference = processor.getReferenceBeatLength(&chart->getTimePoints(), &chart->getNotes());
    _segments = processor.buildSegments(&chart->getTimePoints(), reference);
    // The positions cover every chart note in chart order, not only the mode's notes.
    _positions = processor.computePositions(&chart->getNotes(), true);
    buildColumnMap();
    _lanes.resize(_notes.size());
    for (size_t i = 0; i < _notes.size(); ++i) {
        _lanes[i] = static_cast<uint8_t>(_columnMap[lanes[i]]);
        setPlayLane(_notes[i], _lanes[i]);
    }
    _laneNotes.clear();
    const HitObjectList& all = chart->getNotes();
    // _notes is a subsequence of the chart's notes in the same order, so one pass pairs each note
    // with its position by chart index.
    for (size_t i = 0, mine = 0; i < all.size() && mine < _notes.size(); ++i) {
        if (all[i] != _notes[mine]) continue;
        _laneNotes.push_back({&(*_positions)[i], _lanes[mine]});
        ++mine;
    }
    _held.assign(_keys, 0);
    _marks.reserve(2 * _notes.size());
    _judgements.reserve(2 * _notes.size());
    buildAutoInput();
    loadSounds(_notes);
    return true;
}

void LaneModeLayer::buildColumnMap() {
    _columnMap.assign(_keys, 0);
    for (int i = 0; i < _keys; ++i) _columnMap[i] = i;
    // Luck draws a permutation from the record's seed. Each lane redraws until it hits a column
    // not yet taken, so the same seed always gives the same map.
    if (_info->mods & kModLuck) {
        SmallRandom random(static_cast<uint32_t>(_record.getSeed()));
        std::vector<bool> taken(_keys, false);
        for (int i = 0; i < _keys; ++i) {
            int r;
            do r = static_cast<int>(random.next() % static_cast<uint32_t>(_keys));
            while (taken[r]);
            taken[r] = true;
            _columnMap[i] = r;
        }
    } else if (_info->mods & kModFlip) {
        // With the default flipped and 7 keys, lane 0 plays in column 6 and lane 6 in column 0.
        for (int i = 0; i < _keys; ++i) _columnMap[i] = flipped(i);
    }
}

void LaneModeLayer::restart() {
    PlayModeLayerBase::restart();
    for (HitObject* note : _notes) note->judgeBits = 0;
    _judgements.clear();
    _marks.clear();
    std::fill(_held.begin(), _held.end(), 0);
    _nextAuto = _nextCell = _firstOpen = 0;
}

void LaneModeLayer::judged(int32_t time, int code, int32_t offset, bool timed, const HitObject* note, int lane,
                           NotePart part) {
    // kJudgeNothing leaves no trace. Otherwise the judgement and its mark are pushed together, so
    // the same index finds both.
    if (code == kJudgeNothing) return;
    _judgements.emplace_back(time, code);
    _marks.push_back({note->start.time, static_cast<uint8_t>(lane), part});
    report(code, offset, timed);
}

HitObject* LaneModeLayer::openNote(int lane) const {
    // Scanning from _firstOpen is enough because every note before it is closed.
    for (size_t i = _firstOpen; i < _notes.size(); ++i)
        if (_lanes[i] == lane && isOpen(_notes[i])) return _notes[i];
    return nullptr;
}

int LaneModeLayer::laneInput(int32_t time, int lane, bool pressed) {
    // A press is recorded as type 1 and a release as type 2, the same codes playReplay reads back.
    recordKey(time, pressed ? 1 : 2, static_cast<uint8_t>(lane));
    return judgeLane(time, lane, pressed);
}

int LaneModeLayer::judgeLane(int32_t time, int lane, bool pressed) {
    // Settling what fell due first keeps a note that should already have been missed from taking
    // this input.
    judgeFrame(time);
    if (lane >= 0 && lane < _keys) _held[lane] = pressed;
    HitObject* note = openNote(lane);
    if (!note) return kJudgeNothing;
    // This is read before the judge call, which may change the note's bits.
    bool head = !(note->judgeBits & JudgeState::Judged);
    int code = pressed ? _judge->press(note, time) : _judge->release(note, time);
    const NotePart part = !isHold(note) ? kTap : pressed && head ? kHoldHead : kHoldEnd;
    // The offset is positive for an input before the note's start; only a press on an unjudged
    // head counts as timed.
    judged(time, code, note->start.time - time, pressed && head, note, lane, part);
    return code;
}

bool LaneModeLayer::onKey(int code, bool pressed) {
    auto found = std::find(_binding.begin(), _binding.end(), code);
    // A bound key is consumed even while the layer takes no player input, so it goes no further.
    if (found == _binding.end()) return false;
    if (takesPlayerInput()) playerInput(laneOfKey(static_cast<int>(found - _binding.begin())), pressed);
    return true;
}

void LaneModeLayer::playerInput(int lane, bool pressed) {
    // The open note is looked up before judging, since the input may close it; its sound is the
    // one played.
    const HitObject* note = openNote(lane);
    inputSound(note, pressed, laneInput(static_cast<int32_t>(_judgeTime), lane, pressed));
}

void LaneModeLayer::inputSound(const HitObject* note, bool pressed, int) {
    if (pressed) playKeySound(note);
}

void LaneModeLayer::buildAutoInput() {
    // Every note pressed at its time; taps let go 30 ms later, holds at their end.
    _autoInput.clear();
    for (size_t i = 0; i < _notes.size(); ++i) {
        _autoInput.push_back({_notes[i]->start.time, _lanes[i], true});
        _autoInput.push_back({releaseTime(_notes[i]), _lanes[i], false});
    }
    // A stable sort keeps push order at equal times, so a tap's release at t + 30 comes before a
    // following note's press at the same ms.
    std::stable_sort(_autoInput.begin(), _autoInput.end(),
                     [](const LaneEvent& a, const LaneEvent& b) { return a.time < b.time; });
}

void LaneModeLayer::playAuto(int32_t time) {
    // Only events strictly before the frame's time are fed, each with its own time, as live input
    // would have arrived.
    while (_nextAuto < _autoInput.size() && _autoInput[_nextAuto].time < time) {
        const LaneEvent& event = _autoInput[_nextAuto++];
        laneInput(event.time, event.lane, event.pressed);
    }
}

void LaneModeLayer::playReplay(int32_t time) {
    const auto& cells = _replay->getCells();
    while (_nextCell < cells.size() && cells[_nextCell]->time < time) {
        const auto* cell = static_cast<const PlayRecord::RecordCellKey*>(cells[_nextCell++]);
        // Cells use the codes laneInput records: type 1 is a press, and flag holds the lane.
        const bool pressed = cell->type == 1;
        const HitObject* note = openNote(cell->flag);
        inputSound(note, pressed, laneInput(cell->time, cell->flag, pressed));
    }
}

void LaneModeLayer::judgeFrame(int32_t time) {
    // What fell due before this ms is settled in the order of its own times:
    // hold ticks at their deadlines, notes given up at kGiveUp past their
    // start. So the judgements do not depend on where the frames fall, and a
    // replay, fed by other frames, judges exactly as the play did.
    const int32_t limit = time - 1;
    // Example: time 1000 gives limit 999. An unjudged note at 700 is missed at 950, while one at
    // 760 waits until its 1010 comes due.
    for (;;) {
        size_t due = _notes.size();
        int32_t dueAt = limit;
        bool tick = false;
        // The earliest event; of two at the same ms, the earlier note's.
        auto consider = [&](size_t i, int32_t at, bool isTick) {
            // Events past the limit are ignored; an event equal to the current best does not
            // replace it.
            if (at > limit || (due < _notes.size() && at >= dueAt)) return;
            due = i;
            dueAt = at;
            tick = isTick;
        };
        for (size_t i = _firstOpen; i < _notes.size(); ++i) {
            const HitObject* note = _notes[i];
            // The break relies on _notes being in start-time order, so no later note can be due
            // yet.
            if (note->start.time > limit + kGiveUp) break;
            if (!isOpen(note)) continue;
            if (!(note->judgeBits & JudgeState::Judged))
                consider(i, note->start.time + kGiveUp, false);
            else if (isHold(note))
                consider(i, note->holdDeadline, true);
        }
        if (due == _notes.size()) break;
        HitObject* note = _notes[due];
        if (tick) {
            const int code = _judge->holdEnd(note, dueAt);
            // Stopping here also keeps the loop from picking the same unchanged deadline forever.
            if (code == kJudgeNothing) break;  // a judge without ticks
            judged(dueAt, code, 0, false, note, _lanes[due], kHoldEnd);
        } else {
            // Both bits are set, so a missed hold is closed as well and gets no end judgement.
            note->judgeBits |= JudgeState::Judged | JudgeState::Finished;
            judged(dueAt, kJudgeMiss, 0, false, note, _lanes[due], isHold(note) ? kHoldHead : kTap);
        }
    }
    // Holds held to their end are over.
    for (size_t i = _firstOpen; i < _notes.size(); ++i) {
        HitObject* note = _notes[i];
        if (note->start.time > limit + kGiveUp) break;
        // Each note in the window is offered to holdEnd at limit. Because judged drops
        // kJudgeNothing, only notes the judge ends leave a mark.
        judged(limit, _judge->holdEnd(note, limit), 0, false, note, _lanes[i], kHoldEnd);
    }
    while (_firstOpen < _notes.size() && !isOpen(_notes[_firstOpen])) ++_firstOpen;
}

void LaneModeLayer::updateNotes(double) {
    // Live input arrives between frames, after the frame of its time was
    // judged; recorded and automatic input before this frame's time is fed the
    // same way, so that a replay judges in the same order as the play.
    if (_paused) return;
    const auto time = static_cast<int32_t>(_judgeTime);
    if (_replay)
        playReplay(time);
    else if (isAuto())
        playAuto(time);
    judgeFrame(time);
}

// The play is over once every note is closed.
bool LaneModeLayer::isFinished() const { return _firstOpen >= _notes.size(); }

void LaneModeLayer::takeBoundKeys(const int* row) {
    // A row shorter than the lane count leaves the binding short, and the remaining lanes get no
    // key.
    const int count = std::min(_keys, BindingManager::rowSize(static_cast<unsigned>(bindingRow())));
    _binding.assign(row, row + count);
}
