#pragma once
#include <string_view>

#include "HitObject.h"
#include "Parser.h"

// Timing and note rows of a StepMania file. Sections keep their whole
// position in beats in the position field (the whole beat stays 0).
class ParserSM : public Parser {
public:
    int32_t columns = 0;  // column count of the block being read
    double offset = 0;    // ms; beat 0 lies at -offset

    ParserSM() = default;
    ParserSM(const ParserSM&) = delete;
    ParserSM& operator=(const ParserSM&) = delete;
    ~ParserSM() override;

    // "beat=value" pairs of "#BPMS" (tempo) or "#STOPS" (stops, in seconds).
    void parsePairs(std::string_view text, bool stops);
    // Merges tempos and stops and times them; runs once. False without any tempo.
    bool buildTimeline();
    double timeAt(double beats) const;
    double timeAtSection(const TimePoint& section, const TimePoint& target) const;

    // Header pass: the notes of a block and its span (NaN without notes).
    uint32_t countNotes(std::string_view data);
    // Full pass: appends the block's notes to the list; returns how many.
    uint32_t parseNotes(HitObjectList& notes, std::string_view data);

    void getTimePoints(TimePointList& out, bool take) override;
    bool hasData() const override { return !_tempos.empty(); }

private:
    template<class Visit> void walkRows(std::string_view data, Visit visit);
    void setSpan(double lowest, double highest);

    bool _timelineBuilt = false;
    TimePointList _tempos;  // TimePointSM sections
    TimePointList _stops;
};
