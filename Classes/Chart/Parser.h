#pragma once
#include "TimePoint.h"

#include <climits>
#include <cstdint>
#include <limits>

// Base of the chart text readers: the span of the notes read so far, the
// tempo range and the tempo sections handed over to the chart.
class Parser {
public:
    double firstNoteTime = std::numeric_limits<double>::infinity();
    double lastNoteTime = -std::numeric_limits<double>::infinity();
    int32_t lowestBpm = INT32_MAX;
    int32_t highestBpm = INT32_MIN;

    virtual ~Parser() = default;

    // Empties out and appends this parser's sections; with take set the
    // parser gives up its own list (the caller then owns the sections).
    virtual void getTimePoints(TimePointList& out, bool take) = 0;
    virtual bool hasData() const = 0;

    void updateNoteSpan(double ms);
    bool hasNoteSpan() const;
    void takeTimePoints(TimePointList& out) { getTimePoints(out, true); }
    // The tempo that lasts longest between the first and the last note,
    // tempos within 1% counted together. Without notes, the first section's tempo.
    double mainBpm(const TimePointList& points) const;
};
