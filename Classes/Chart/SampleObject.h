#pragma once
#include "BeatTime.h"
#include "HitObject.h"

#include <vector>

// A key sound placed on the time line, played without input.
class SampleObject : public SampleData, public BeatTime {
public:
    int32_t time = 0;    // ms
    int32_t offset = 0;  // ms added to the time computed from the position

    SampleObject() = default;
    virtual ~SampleObject() = default;

    // A copy that has no loaded sound (index -1) and frac 0.
    SampleObject* clone() const;

    static bool lessByTime(const SampleObject* a, const SampleObject* b) { return a->time < b->time; }
};

using SampleList = std::vector<SampleObject*>;
void deleteSamples(SampleList& samples);
