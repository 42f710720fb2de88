#pragma once
#include <limits>
#include <string_view>

#include "HitObject.h"
#include "Parser.h"

class HitObjectSlider;

// Per-line work of the osu reader: timing points become tempo sections
// counted in measures, hit-object lines become notes, and millisecond times
// are placed on the beat grid of their measure.
class ParserOSU : public Parser {
public:
    int32_t modeMask = 0;     // 1 mania, 2 catch, 4 taiko, 8 standard
    int32_t columnCount = 0;  // mania columns
    // Whether notes get their measure and beat positions; a header load
    // needs their times only.
    bool placeOnGrid = true;

    ParserOSU() = default;
    ParserOSU(const ParserOSU&) = delete;
    ParserOSU& operator=(const ParserOSU&) = delete;
    ~ParserOSU() override;

    void setMode(int32_t mask) { modeMask = mask; }
    // Appends a tempo section for the line, or drops it.
    void parseTimingPoint(std::string_view line);
    // A new note owned by the caller, or null when the line makes none.
    HitObject* parseHitObject(std::string_view line);
    // osu: the note as an osu object (null for a mania note).
    void parseHitSample(HitObject& note, HitObjectOsu* osu, std::string_view field) const;

    // Grid position of a time: measure index, whole beat within the measure
    // and the fraction of a beat.
    void timeToBeat(double ms, NotePosition& out) const;
    double beatLengthAt(double ms) const;
    void setSliderTiming(HitObjectSlider& slider) const;
    // Mania column of an x position.
    uint8_t columnOf(int32_t x) const;

    void getTimePoints(TimePointList& out, bool take) override;
    bool hasData() const override { return !_sections.empty(); }

private:
    const TimePoint* governingAt(double ms) const;
    // The section that times a slider starting at ms: an inherited section at
    // that very time, else the last section before it.
    const TimePoint* sliderSectionAt(double ms) const;
    void noteTempo(double msPerBeat);

    TimePointList _sections;  // every element is a TimePointOsu
    double _lastBeatLength = std::numeric_limits<double>::quiet_NaN();
    double _currentBaseBeatLength = std::numeric_limits<double>::quiet_NaN();
};
