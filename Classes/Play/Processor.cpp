/*
 * Maps chart times to scroll positions. getReferenceBeatLength picks a reference tempo.
 * buildSegments turns each tempo section into a segment whose speed is the reference divided by
 * the section's ms per beat, and whose base continues the previous segment's position.
 * computePositions walks the time-sorted notes through the segment list built last, so
 * buildSegments must run first and its list must outlive that use.
 */
#include "Processor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

bool hasEnd(const HitObject* note) { return (note->flags & (NoteFlag::Hold | NoteFlag::Roll)) != 0; }

double Processor::getPosition(const SpeedSegment& segment, double time) const {
    // Linear within a segment: with start 1000, base 1000 and speed 2, time 1500 maps to 2000.
    return (time - segment.start) * static_cast<double>(segment.speed) + segment.base;
}

double Processor::getReferenceBeatLength(const TimePointList* sections, const HitObjectList* notes) const {
    if (!sections || !notes || sections->empty()) return 0;
    if (notes->empty()) return sections->front()->msPerBeat;
    const HitObject* last = notes->back();
    const double spanStart = notes->front()->start.time;
    const double spanEnd = hasEnd(last) ? last->end.time : last->start.time;
    // Section boundaries are clamped into the notes' span, so any part outside it counts as zero
    // duration.
    auto clampToSpan = [&](double t) { return std::clamp(t, spanStart, std::max(spanStart, spanEnd)); };

    std::vector<std::pair<double, double>> pairs;  // (ms per beat, duration within the span)
    pairs.reserve(sections->size());
    for (size_t i = 0; i < sections->size(); ++i) {
        double from = clampToSpan((*sections)[i]->start);
        double to = i + 1 < sections->size() ? clampToSpan((*sections)[i + 1]->start) : clampToSpan(spanEnd);
        pairs.emplace_back((*sections)[i]->msPerBeat, to - from);
    }
    // Sorted by ms per beat in ascending order, so the fastest tempo comes first.
    std::sort(pairs.begin(), pairs.end());
    // Example: a 3000 ms span gives 999. With sections (250 ms per beat, 1000 ms long) and (500 ms
    // per beat, 2000 ms long), the first one brings 999 - 1000 below 0, so 250 is returned.
    double g = (spanEnd - spanStart) * 0.333;
    for (const auto& [msPerBeat, duration] : pairs) {
        g -= duration;
        if (g < 0) return msPerBeat;
    }
    // Reached when the durations never exceed the third, for example when the span has zero
    // length; the slowest tempo is then returned.
    return pairs.back().first;
}

float Processor::speedOf(const TimePoint& section, double reference) const {
    if (_constantSpeed) return 1.0f;
    // Example: a reference of 500 and a section of 250 ms per beat scroll at speed 2.
    float speed = static_cast<float>(reference / section.msPerBeat);
    // A section without a usable tempo scrolls at the reference speed.
    return std::isfinite(speed) && speed > 0 ? speed : 1.0f;
}

std::unique_ptr<SpeedSegmentList> Processor::buildSegments(const TimePointList* sections, double reference) {
    if (!sections || sections->empty()) return nullptr;
    auto list = std::make_unique<SpeedSegmentList>();
    for (TimePoint* section : *sections) {
        SpeedSegment segment;
        segment.start = section->start;
        segment.speed = speedOf(*section, reference);
        segment.section = section;
        // The first segment extrapolates back to time 0 at its own speed. Each later base equals
        // the previous segment's position at this start, so positions stay continuous across tempo
        // changes.
        segment.base = list->empty() ? static_cast<double>(segment.speed) * segment.start
                                     : getPosition(list->back(), segment.start);
        list->push_back(segment);
    }
    // Only a raw pointer is kept, so the returned list must stay alive while positions are
    // computed.
    _segments = list.get();
    return list;
}

std::unique_ptr<NoteScrollList> Processor::computePositions(const HitObjectList* notes, bool reset) {
    if (!notes || !_segments || _segments->empty()) return nullptr;
    const SpeedSegmentList& segments = *_segments;
    auto result = std::make_unique<NoteScrollList>();
    result->reserve(notes->size());
    std::vector<size_t> pending;
    size_t current = 0;
    auto nextStart = [&]() {
        // The last segment has no next start, so infinity stands for it.
        return current + 1 < segments.size() ? segments[current + 1].start : std::numeric_limits<double>::infinity();
    };
    // Ends that lie before the next segment take their position from the one being left.
    auto leaveSegment = [&]() {
        double boundary = nextStart();
        auto still = pending.begin();
        for (size_t index : pending) {
            NoteScrollPosition& record = (*result)[index];
            if (record.note->end.time <= boundary)
                record.endPosition = getPosition(segments[current], record.note->end.time);
            else
                *still++ = index;
        }
        // Erase-remove: still has compacted the ends that lie beyond the boundary to the front of
        // pending.
        pending.erase(still, pending.end());
        ++current;
    };

    for (HitObject* note : *notes) {
        while (current + 1 < segments.size() && segments[current + 1].start <= note->start.time) leaveSegment();
        NoteScrollPosition record;
        record.start = note->start.time;
        record.note = note;
        record.startPosition = getPosition(segments[current], note->start.time);
        record.endPosition = record.startPosition;
        if (hasEnd(note)) {
            // An end inside the current segment is placed at once. A later end waits in pending
            // under its result index.
            if (nextStart() >= note->end.time)
                record.endPosition = getPosition(segments[current], note->end.time);
            else
                pending.push_back(result->size());
        }
        if (reset) note->reset();
        result->push_back(record);
    }
    while (!pending.empty() && current + 1 < segments.size()) leaveSegment();
    for (size_t index : pending)
        (*result)[index].endPosition = getPosition(segments[current], (*result)[index].note->end.time);
    return result;
}
