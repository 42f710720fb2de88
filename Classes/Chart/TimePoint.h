#pragma once
#include "BeatTime.h"

#include <vector>

// One tempo section: from its beat position on, one beat lasts msPerBeat.
class TimePoint : public BeatTime {
public:
    double start = 0.0;     // ms at which the section starts
    double position = 0.0;  // fraction of a beat beyond the whole beat, as a double
    double msPerBeat = 0.0;
    double multiplier = 1.0;  // scroll multiplier
    float signature = 4.0f;   // beats per measure

    TimePoint() = default;
    TimePoint(const TimePoint&) = default;
    TimePoint& operator=(const TimePoint&) = default;
    virtual ~TimePoint() = default;

    // A plain section with this one's position and tempo; the multiplier is not copied.
    TimePoint* clone() const;
    // Time of the target's position under this section's tempo.
    double timeAt(const TimePoint& target) const;

    static bool lessByTime(const TimePoint* a, const TimePoint* b) { return a->start < b->start; }
    static bool lessByBeat(const TimePoint* a, const TimePoint* b);
};

class TimePointOsu : public TimePoint {
public:
    bool inherited = false;  // takes its tempo from the governing uninherited section
    double baseMsPerBeat = 0.0;
    bool omitFirstBarLine = false;

    void setEffects(int bits);
    static bool lessByTimeOsu(const TimePoint* a, const TimePoint* b);
};

class TimePointSM : public TimePoint {
public:
    bool stop = false;
    double stopLength = 0.0;

    static bool lessByPosition(const TimePoint* a, const TimePoint* b) { return a->position < b->position; }
};

class TimePointTaiko : public TimePoint {
public:
    bool barLine = true;

    static bool lessByPosition(const TimePoint* a, const TimePoint* b) { return a->position < b->position; }
};

using TimePointList = std::vector<TimePoint*>;

// Sorts the sections by beat and computes each start time from the previous
// section's tempo. Returns the last section, or null for an empty list.
TimePoint* updateTimePoints(TimePointList& points);

// Time in ms of the position (whole beat w, fraction f) on a sorted, non-empty list.
double timeAtBeat(const TimePointList& points, int32_t w, double f);

void deleteTimePoints(TimePointList& points);
