/*
 * Tempo sections of a chart and the conversions between beat positions and milliseconds.
 * updateTimePoints sorts a list by beat and chains the start times, so each section starts where
 * the previous tempo reaches its beat. timeAtBeat and timeAt then map a position through the
 * governing section's start and msPerBeat. The list holds owning raw pointers, which
 * deleteTimePoints frees.
 */
#include "TimePoint.h"

#include <algorithm>

TimePoint* TimePoint::clone() const {
    auto* copy = new TimePoint();
    copy->beat = beat;
    copy->numerator = numerator;
    copy->denominator = denominator;
    copy->start = start;
    copy->position = position;
    copy->msPerBeat = msPerBeat;
    copy->signature = signature;
    return copy;
}

double TimePoint::timeAt(const TimePoint& target) const {
    // Example: this section at beat 4.0, start 2000, 500 ms per beat; a target at 6.5 gives 2.5 *
    // 500 + 2000 = 3250.
    return ((target.beat + target.position) - (beat + position)) * msPerBeat + start;
}

bool TimePoint::lessByBeat(const TimePoint* a, const TimePoint* b) {
    if (a->beat != b->beat) return a->beat < b->beat;
    return a->position < b->position;
}

void TimePointOsu::setEffects(int bits) {
    if (bits & 8) omitFirstBarLine = true;
}

bool TimePointOsu::lessByTimeOsu(const TimePoint* a, const TimePoint* b) {
    if (a->start != b->start) return a->start < b->start;
    auto* oa = dynamic_cast<const TimePointOsu*>(a);
    auto* ob = dynamic_cast<const TimePointOsu*>(b);
    // Equal starts put an uninherited section first, and only when both are osu sections.
    return oa && ob && !oa->inherited && ob->inherited;
}

TimePoint* updateTimePoints(TimePointList& points) {
    std::sort(points.begin(), points.end(), TimePoint::lessByBeat);
    if (points.empty()) return nullptr;
    TimePoint* prev = points.front();
    // The first section is timed as if its tempo ran from beat 0 at 0 ms, so beat 8 at 500 ms per
    // beat starts at 4000.
    prev->start = (prev->beat + prev->position) * prev->msPerBeat;
    for (size_t i = 1; i < points.size(); ++i) {
        TimePoint* cur = points[i];
        cur->start = prev->start + ((cur->beat + cur->position) - (prev->beat + prev->position)) * prev->msPerBeat;
        prev = cur;
    }
    return prev;
}

double timeAtBeat(const TimePointList& points, int32_t w, double f) {
    auto after = std::upper_bound(points.begin(), points.end(), std::make_pair(w, f),
                                  [](const std::pair<int32_t, double>& pos, const TimePoint* p) {
                                      return pos.first < p->beat || (pos.first == p->beat && pos.second < p->position);
                                  });
    // A position before the first section is extrapolated backwards from that section.
    const TimePoint* g = after == points.begin() ? points.front() : *(after - 1);
    return ((w + f) - (g->beat + g->position)) * g->msPerBeat + g->start;
}

void deleteTimePoints(TimePointList& points) {
    for (TimePoint* p : points) delete p;
    points.clear();
}
