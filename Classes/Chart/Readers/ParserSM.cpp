/*
 * Reads StepMania timing and note data. parsePairs collects #BPMS and #STOPS entries as sections
 * positioned in beats. buildTimeline runs once, on the first count or parse; it sorts and merges
 * them into one list with millisecond starts and adds a resume section after each stop, so offset
 * and every pair must be in place before it. Note blocks are walked measure by measure, four beats
 * each: countNotes makes a header tally and span, and parseNotes turns rows into mania taps and
 * holds timed through timeAt.
 */
#include "ParserSM.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Logger.h"
#include "ReaderSupport.h"
#include "ReaderText.h"

using namespace ReaderText;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isNoteChar(char c) { return c == '1' || c == '2' || c == '3' || c == '4' || c == 'L'; }

}  // namespace

ParserSM::~ParserSM() {
    deleteTimePoints(_tempos);
    deleteTimePoints(_stops);
}

void ParserSM::parsePairs(std::string_view text, bool stops) {
    for (std::string_view piece : splitNonEmpty(text, ",")) {
        const size_t equals = piece.find('=');
        double position, value;
        if (equals == piece.npos || !readDouble(piece.substr(0, equals), position) ||
            !readDouble(piece.substr(equals + 1), value))
            continue;
        // The '=' must follow the number directly.
        const std::string_view number = trimRight(piece.substr(0, equals));
        // A space between the number and '=' makes the trimmed length differ from the '=' index
        // and drops the pair. Values must be positive, and both numbers finite.
        if (number.size() != equals || !(value > 0) || !std::isfinite(position) || !std::isfinite(value)) continue;
        auto* section = new TimePointSM;
        section->position = position;
        if (stops) {
            section->stop = true;
            section->msPerBeat = std::numeric_limits<double>::infinity();
            // Stops are given in seconds.
            section->stopLength = value * 1000;
            _stops.push_back(section);
        } else {
            // E.g. 120 BPM gives 500 ms per beat.
            section->msPerBeat = 60000 / value;
            _tempos.push_back(section);
            lowestBpm = std::min(lowestBpm, clampToInt32(value));
            highestBpm = std::max(highestBpm, clampToInt32(value));
        }
    }
}

bool ParserSM::buildTimeline() {
    // Later calls only report whether any tempo exists.
    if (_timelineBuilt) return !_tempos.empty();
    _timelineBuilt = true;
    if (_tempos.empty()) return false;
    // Stable sorts keep file order among entries at the same beat.
    std::stable_sort(_tempos.begin(), _tempos.end(), TimePointSM::lessByPosition);
    std::stable_sort(_stops.begin(), _stops.end(), TimePointSM::lessByPosition);

    // The origin puts beat 0 at -offset and times anything before the first tempo with the first
    // tempo's beat length.
    TimePointSM origin;
    origin.start = -offset;
    origin.msPerBeat = _tempos.front()->msPerBeat;
    const TimePoint* governing = &origin;
    TimePointList timed;
    timed.reserve(_tempos.size() + 2 * _stops.size());
    size_t ti = 0, si = 0;
    while (ti < _tempos.size() || si < _stops.size()) {
        // At an equal position the tempo is taken before the stop, so the resume section picks up
        // the new tempo.
        const bool takeStop =
            si < _stops.size() && (ti == _tempos.size() || _stops[si]->position < _tempos[ti]->position);
        TimePoint* section = takeStop ? _stops[si++] : _tempos[ti++];
        // Each start extends the governing section linearly: at 120 BPM from 0 ms, a stop at beat
        // 4 starts at 2000 ms.
        section->start = governing->start + (section->position - governing->position) * governing->msPerBeat;
        timed.push_back(section);
        if (!takeStop) {
            governing = section;
            continue;
        }
        // After a stop, a resume section at the same beat starts stopLength later and continues
        // the previous tempo. A 0.5 s stop at 2000 ms resumes at 2500 ms with 500 ms per beat.
        auto* resume = new TimePointSM;
        resume->position = section->position;
        resume->stop = static_cast<const TimePointSM*>(governing)->stop;
        resume->start = section->start + static_cast<TimePointSM*>(section)->stopLength;
        resume->msPerBeat = governing->msPerBeat;
        timed.push_back(resume);
        governing = resume;
    }
    // The stop sections now sit in the merged list, so _stops is emptied and the destructor
    // deletes each section once.
    _stops.clear();
    _tempos = std::move(timed);
    return true;
}

double ParserSM::timeAt(double beats) const {
    if (_tempos.empty()) return kNaN;
    TimePointSM key;
    key.position = beats;
    // After buildTimeline the sections are in beat order. The search finds the last section at or
    // before the beat, or the first one for earlier beats.
    auto it = std::upper_bound(_tempos.begin(), _tempos.end(), &key, TimePointSM::lessByPosition);
    const TimePoint& g = it == _tempos.begin() ? *_tempos.front() : **(it - 1);
    // What lies on the beat of a stop is hit when the stop begins.
    if (const TimePoint* stop = stopAt(_tempos, it, key, TimePointSM::lessByPosition)) return stop->start;
    return timeAtSection(g, key);
}

double ParserSM::timeAtSection(const TimePoint& section, const TimePoint& target) const {
    // E.g. a section starting at 2500 ms at beat 4 with 500 ms per beat puts beat 6 at 3500 ms.
    return section.start + (target.position - section.position) * section.msPerBeat;
}

template<class Visit> void ParserSM::walkRows(std::string_view data, Visit visit) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    uint32_t measure = 0;
    forEachPiece(data, ", ", [&](std::string_view piece) {
        // Each measure holds rows of `columns` characters; characters past the last full row are
        // ignored.
        const size_t rows = piece.size() / static_cast<size_t>(columns);
        for (size_t r = 0; r < rows; ++r) {
            // Each measure spans four beats: row 3 of 8 in measure 2 lies at beat 9.5.
            const double position = 4.0 * measure + 4.0 * static_cast<double>(r) / static_cast<double>(rows);
            for (int32_t c = 0; c < columns; ++c) {
                const char ch = piece[r * columns + c];
                if (!isNoteChar(ch)) continue;
                // Tails ('3') count toward the span too.
                lowest = std::min(lowest, position);
                highest = std::max(highest, position);
                visit(ch, measure, static_cast<uint32_t>(r), static_cast<uint32_t>(rows), c, position);
            }
        }
        ++measure;
    });
    setSpan(lowest, highest);
}

void ParserSM::setSpan(double lowest, double highest) {
    // No note was visited, so both times are NaN.
    if (lowest > highest) {
        firstNoteTime = lastNoteTime = kNaN;
        return;
    }
    firstNoteTime = timeAt(lowest);
    lastNoteTime = timeAt(highest);
}

uint32_t ParserSM::countNotes(std::string_view data) {
    firstNoteTime = lastNoteTime = kNaN;
    if (columns <= 0 || !buildTimeline()) return 0;
    uint32_t count = 0;
    walkRows(data, [&](char ch, uint32_t, uint32_t, uint32_t, int32_t, double) {
        // Hold tails ('3') are not notes of their own.
        if (ch != '3') ++count;
    });
    return count;
}

uint32_t ParserSM::parseNotes(HitObjectList& notes, std::string_view data) {
    firstNoteTime = lastNoteTime = kNaN;
    if (data.empty() || columns <= 0 || !buildTimeline()) return 0;
    // For each column, open holds the hold whose tail has not come yet.
    std::vector<HitObjectMania*> open(static_cast<size_t>(columns), nullptr);
    uint32_t made = 0;
    walkRows(data, [&](char ch, uint32_t measure, uint32_t row, uint32_t rows, int32_t c, double position) {
        const int32_t time = clampToInt32(timeAt(position));
        if (ch == '3') {
            HitObjectMania* hold = open[c];
            // A tail with no open hold in its column is ignored.
            if (!hold) return;
            hold->end.time = time;
            // The row is passed as 4 * row out of rows, its beat within the four-beat measure.
            hold->setEnd(static_cast<int32_t>(measure), 4 * row, rows);
            open[c] = nullptr;
            return;
        }
        const bool head = ch == '2' || ch == '4';
        // A second head while one is open is logged and dropped, and the open hold keeps waiting
        // for its tail.
        if (head && open[c]) {
            Logger::getInstance()->error("Play", "OMG, shit sm format");
            return;
        }
        auto* note = new HitObjectMania;
        note->setColumn(static_cast<uint8_t>(c));
        // '2' and '4' open holds; '1' and 'L' are taps.
        note->flags = head ? NoteFlag::Hold : NoteFlag::Tap;
        note->start.time = time;
        note->setStart(static_cast<int32_t>(measure), 4 * row, rows);
        copyNotePosition(note->start, note->end);
        notes.push_back(note);
        ++made;
        if (head) open[c] = note;
    });
    // A hold whose tail never comes is a plain tap.
    for (HitObjectMania* hold : open)
        if (hold) hold->flags = NoteFlag::Tap;
    return made;
}

void ParserSM::getTimePoints(TimePointList& out, bool take) { handOverSections(_tempos, out, take); }
