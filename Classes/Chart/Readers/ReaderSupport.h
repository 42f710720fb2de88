#pragma once
#include <cstdint>
#include <memory>

#include "VtChart.h"

// Steps that every foreign chart reader shares.

// A new sample list holding the chart's music at the given time (empty when
// the chart names no music).
std::unique_ptr<SampleList> musicSamples(VtChart& chart, int32_t time);

// Hands a parser's sections to out; with take the parser gives them up.
void handOverSections(TimePointList& own, TimePointList& out, bool take);

// The first stop section (a TimePointSM with its stop flag) at the key's
// position. upper is the upper bound of the key in the sorted sections, so the
// sections at the key's position are the ones just before it.
template<class Less>
const TimePoint* stopAt(const TimePointList& sections, TimePointList::const_iterator upper, const TimePoint& key,
                        Less less) {
    const TimePoint* found = nullptr;
    for (auto it = upper; it != sections.begin() && !less(*(it - 1), &key); --it) {
        const auto* section = dynamic_cast<const TimePointSM*>(*(it - 1));
        if (section && section->stop) found = section;
    }
    return found;
}
