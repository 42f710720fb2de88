#pragma once
#include <map>
#include <string>
#include <string_view>

#include "Parser.h"

// The measure-based timeline of a BMS file. Every section stores its measure
// number as the whole beat, the fraction of the measure as the position, the
// pair index and data length as numerator and denominator, and the measure
// length as the signature (4 for a measure of four beats).
class ParserBMS : public Parser {
public:
    ParserBMS() = default;
    ParserBMS(const ParserBMS&) = delete;
    ParserBMS& operator=(const ParserBMS&) = delete;
    ~ParserBMS() override;

    void setInitialTempo(double bpm);
    void addTempoDefinition(const std::string& id, double bpm);
    void addStopDefinition(const std::string& id, int32_t value);
    // Channel 02: the length of one measure (1.0 = four beats).
    void setMeasureLength(int32_t measure, std::string_view data);
    // Channel 03: tempos in hexadecimal.
    void addTempoChanges(int32_t measure, std::string_view data);
    // Channel 08: tempos by definition id.
    void addTempoReferences(int32_t measure, std::string_view data);
    // Channel 09: stops by definition id.
    void addStops(int32_t measure, std::string_view data);

    // Merges tempo, measure-length and stop sections into one timed list.
    // Throws std::runtime_error("error bms") when a section has no tempo to
    // take over.
    void buildTimeline();
    // Time in ms of a position (measure, fraction of the measure); the
    // signature of the governing section is stored through signature.
    double timeAt(int32_t measure, double fraction, float* signature = nullptr) const;
    double timeAtSection(const TimePoint& section, const TimePoint& target) const;

    void getTimePoints(TimePointList& out, bool take) override;
    bool hasData() const override { return !_tempos.empty(); }

private:
    void addTempo(int32_t measure, uint32_t index, uint32_t length, double bpm);

    std::map<std::string, double> _tempoDefinitions;
    std::map<std::string, int32_t> _stopDefinitions;
    std::map<int32_t, float> _measureLengths;  // measure -> signature
    TimePointList _stops;                      // TimePointSM sections
    TimePointList _tempos;
    TimePoint* _initialTempo = nullptr;
};

// The pairs of a channel's data: index of the pair's first character and the
// pair itself; "00" pairs are left out. The positions count in characters of
// the whole pairs, so a last single character is ignored.
struct BmsPair {
    uint32_t index;
    uint32_t length;
    std::string_view id;
};
std::vector<BmsPair> bmsPairs(std::string_view data);

// Object ids are base-36 numbers written in either case ("0a" and "0A" are
// the same id); tables keep them under their upper-case form.
std::string bmsId(std::string_view id);
