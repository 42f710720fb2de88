/*
 * Builds the taiko play's notes, scroll positions, appearance queue and bar lines. buildNotes
 * converts chart notes into owned taiko notes, with optional type swaps. buildPositions uses the
 * segments built last to give each note a record, either through the shared Processor walk or, in
 * note-speed mode, with each note's own start segment. buildAppearQueue orders those records by
 * the time they come into view, and buildBarLines generates bar records from each segment's
 * section.
 */
#include "ProcessorTaiko.h"

#include <algorithm>
#include <limits>

#include "SmallRandom.h"

namespace {

bool isBalloon(int32_t type) { return type == 7 || type == 9; }

// A note appears a*b/speed before its start: start 1000, a*b = 600 and speed 2 give 700. A speed
// at or below 1e-7 appears at the start, which avoids the division.
float appearTime(double start, float speed, float a, float b) {
    float appear = static_cast<float>(start);
    if (speed > 1e-7f) appear -= (a * b) / speed;
    return appear;
}

std::unique_ptr<TaikoNotePosition> makeRecord(HitObjectTaiko* note, double start, double startPosition,
                                              double endPosition, float speed) {
    auto record = std::make_unique<TaikoNotePosition>();
    record->start = start;
    record->startPosition = startPosition;
    record->endPosition = endPosition;
    record->speed = speed;
    record->note = note;
    record->taikoType = ProcessorTaiko::getNoteType(note);
    // Only types 7 and 9 get a balloon duration, which is the end time minus the start time.
    if (isBalloon(record->taikoType)) record->balloonDuration = static_cast<float>(note->end.time - note->start.time);
    return record;
}

}  // namespace

int32_t ProcessorTaiko::getNoteType(const HitObject* note) {
    if (!note) return -1;
    if (auto* taiko = dynamic_cast<const HitObjectTaiko*>(note)) return taiko->type;
    auto* osu = dynamic_cast<const HitObjectOsu*>(note);
    if (!osu) return -1;
    const uint8_t sound = osu->hitSound;
    // osu-style notes are mapped by hit sound bits. Rolls give 6 with bit 0x04 and 5 without it.
    // Spinners give 7. Any other note gives 1, or 2 with bit 0x02 or 0x08, plus 2 with bit 0x04;
    // for example, sound 0x0C gives 4.
    if (osu->flags & NoteFlag::Roll) return (sound & 0x04) ? 6 : 5;
    if (osu->flags & NoteFlag::Spinner) return 7;
    int32_t type = (sound & (0x02 | 0x08)) ? 2 : 1;
    if (sound & 0x04) type += 2;
    return type;
}

std::vector<std::unique_ptr<HitObjectTaiko>> ProcessorTaiko::buildNotes(const HitObjectList& chartNotes) const {
    std::vector<std::unique_ptr<HitObjectTaiko>> notes;
    notes.reserve(chartNotes.size());
    for (const HitObject* chartNote : chartNotes) {
        std::unique_ptr<HitObjectTaiko> note;
        if (auto* taiko = dynamic_cast<const HitObjectTaiko*>(chartNote)) {
            // Taiko notes outside column 0 are dropped. The kept ones are cloned, so the list owns
            // copies.
            if (taiko->column != 0) continue;
            note.reset(static_cast<HitObjectTaiko*>(taiko->clone()));
        } else if (dynamic_cast<const HitObjectOsu*>(chartNote)) {
            note.reset(HitObjectTaiko::create(*chartNote));
            // Converted notes take their type from getNoteType.
            note->setType(getNoteType(chartNote), 0);
        } else {
            continue;
        }
        if (note->flags & NoteFlag::Tap) {
            bool change = _flip;
            // One random value is drawn for each tap note, even when its type cannot be swapped.
            // With flip on, an odd draw cancels the flip.
            if (_random) change ^= (_random->next() & 1) != 0;
            if (change) {
                // Swaps 1 with 2 and 3 with 4; any other type is left as it is.
                static constexpr int32_t kSwapped[5] = {0, 2, 1, 4, 3};
                if (note->type >= 1 && note->type <= 4) note->setType(kSwapped[note->type], 0);
            }
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

std::unique_ptr<TaikoPositionList>
ProcessorTaiko::buildPositions(const std::vector<std::unique_ptr<HitObjectTaiko>>* notes, bool reset,
                               uint32_t* counter) {
    if (!notes || !_segments || _segments->empty()) return nullptr;
    // Tap notes are added to *counter, which is not reset first.
    if (counter) {
        for (const auto& note : *notes)
            if (note->flags & NoteFlag::Tap) ++*counter;
    }
    auto result = std::make_unique<TaikoPositionList>();
    result->reserve(notes->size());
    // By default the shared Processor walk runs over non-owning pointers, while the vector keeps
    // owning the notes.
    if (!_noteSpeedMode) {
        HitObjectList plain;
        plain.reserve(notes->size());
        for (const auto& note : *notes) plain.push_back(note.get());
        std::unique_ptr<NoteScrollList> base = computePositions(&plain, reset);
        for (const NoteScrollPosition& record : *base)
            result->push_back(makeRecord(static_cast<HitObjectTaiko*>(record.note), record.start, record.startPosition,
                                         record.endPosition, record.speed));
    } else {
        const SpeedSegmentList& segments = *_segments;
        size_t current = 0;
        for (const auto& note : *notes) {
            while (current + 1 < segments.size() && segments[current + 1].start < note->start.time + 1) ++current;
            const SpeedSegment& segment = segments[current];
            double startPosition = getPosition(segment, note->start.time);
            // The end uses the note's start segment as well, even when a later section begins
            // before the end.
            double endPosition = hasEnd(note.get()) ? getPosition(segment, note->end.time) : startPosition;
            if (reset) note->reset();
            result->push_back(makeRecord(note.get(), note->start.time, startPosition, endPosition, segment.speed));
        }
    }
    int32_t order = static_cast<int32_t>(result->size());
    // Draw order counts down: the first record gets the list size and the last one gets 1.
    for (auto& record : *result) record->drawOrder = order--;
    return result;
}

std::unique_ptr<TaikoQueue> ProcessorTaiko::buildAppearQueue(const TaikoPositionList& positions, float a,
                                                             float b) const {
    auto queue = std::make_unique<TaikoQueue>();
    for (const auto& record : positions) {
        // Writes appear into the records themselves, so the position list sees the value too.
        record->appear = appearTime(record->start, record->speed, a, b);
        queue->push_back(record.get());
    }
    // The sort is stable, so records that appear at the same time keep their list order.
    std::stable_sort(queue->begin(), queue->end(),
                     [](const TaikoNotePosition* x, const TaikoNotePosition* y) { return x->appear < y->appear; });
    return queue;
}

std::unique_ptr<TaikoPositionList> ProcessorTaiko::buildBarLines(double chartEnd, float a, float b) const {
    if (!_segments || _segments->empty()) return nullptr;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const SpeedSegmentList& segments = *_segments;
    auto bars = std::make_unique<TaikoPositionList>();
    for (size_t i = 0; i < segments.size(); ++i) {
        const SpeedSegment& segment = segments[i];
        const TimePoint* P = segment.section;
        const TimePoint* N = i + 1 < segments.size() ? segments[i + 1].section : nullptr;
        // Example: 500 ms per beat, multiplier 1, signature 4 and position 0 give t = 0, 4, 8 and
        // so on, with lines at start, start + 2000 and start + 4000. With position 1, t starts at
        // 3, so the first line is at start + 1500.
        const double barLength = P->msPerBeat * P->multiplier;
        const double beatsPerBar = P->signature;
        // A section without a positive bar length would never advance.
        if (!(barLength > 0) || !(beatsPerBar > 0)) continue;
        // span bounds t up to the next section; the last section runs until chartEnd.
        const double span = N ? (N->position - P->position) + (N->beat - P->beat) * beatsPerBar : kInfinity;
        const double limit = N ? N->start : kInfinity;
        auto* taikoSection = dynamic_cast<const TimePointTaiko*>(P);
        auto* osuSection = dynamic_cast<const TimePointOsu*>(P);
        // Sections that are not taiko sections always show their bar lines, and only osu sections
        // can omit the first one.
        const bool shown = taikoSection ? taikoSection->barLine : true;
        const bool omitFirst = osuSection ? osuSection->omitFirstBarLine : false;
        bool first = true;
        for (double t = P->position > 0.001 ? beatsPerBar - P->position : 0.0; t < span; t += beatsPerBar) {
            const double time = barLength * t + P->start;
            // A line past chartEnd, or at or after the next section's start, ends this section's
            // loop.
            if (time > chartEnd || time >= limit) break;
            if (shown && !(first && omitFirst)) {
                auto bar = std::make_unique<TaikoNotePosition>();
                bar->start = time;
                bar->startPosition = getPosition(segment, time);
                bar->endPosition = bar->startPosition;
                bar->speed = segment.speed;
                bar->appear = appearTime(time, segment.speed, a, b);
                bars->push_back(std::move(bar));
            }
            // Cleared even when the line is hidden, so only the first computed line is ever
            // omitted.
            first = false;
        }
    }
    // Bars carry no note and are ordered by appearance time, like the note queue.
    std::stable_sort(bars->begin(), bars->end(), [](const auto& x, const auto& y) { return x->appear < y->appear; });
    return bars;
}
