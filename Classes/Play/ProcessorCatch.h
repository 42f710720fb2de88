#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Processor.h"

// One thing to catch: a fruit, droplet, banana or catch slide.
struct CatchObject {
    double start = 0;  // ms
    double position = 0;
    double endPosition = 0;
    float speed = 0;
    CatchObject* dashLink = nullptr;  // the next object when it cannot be reached by walking
    std::unique_ptr<HitObjectOsu> object;
    int32_t counters[2] = {0, 0};  // for the view's use
};

using CatchObjectList = std::vector<CatchObject>;

// Turns the objects of a catch chart into the time-ordered list of things to
// catch and marks where the catcher must dash to reach the next one.
class ProcessorCatch : public Processor {
public:
    static constexpr int32_t kBananaSnap = 233;
    static constexpr double kCatchHalfWidth = 35;
    static constexpr double kTurnCost = 20;

    // Null for an empty chart; count receives the number of records.
    std::unique_ptr<CatchObjectList> buildNotes(const HitObjectList& chartNotes, uint32_t& count) const;

    // Sets the dash links of a time-ordered list (bananas take no part).
    static void linkDashes(CatchObjectList& objects);
};
