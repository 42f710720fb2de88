#pragma once
#include "HitObject.h"
#include "Parser.h"
#include "SampleObject.h"

#include <rapidjson/document.h>

#include <cstdint>

// Reads the tempo sections, notes and key sounds of an own-format chart into
// the lists it is given, then times them.
class ParserVC : public Parser {
public:
    // notes may be null (key sounds only).
    ParserVC(uint32_t modeMask, TimePointList* timePoints, HitObjectList* notes, SampleList* samples);

    void getTimePoints(TimePointList& out, bool take) override;
    bool hasData() const override;

    // One "time" entry; entries that break a rule are skipped.
    void readTimePoint(const rapidjson::Value& entry);
    // One "note" entry: a note of the chart's mode or a key sound (type 1).
    void readNote(const rapidjson::Value& entry);
    // Any "note" entry with a sound becomes a key sound, whatever its type.
    void readKeySound(const rapidjson::Value& entry);
    // Sorts and times everything read so far.
    void finish();

private:
    HitObject* createNote(const rapidjson::Value& entry, int32_t type) const;
    SampleObject* createSample(const rapidjson::Value& entry, const BeatTime& pos, size_t beatLength) const;

    uint32_t _mask;
    TimePointList* _timePoints;
    HitObjectList* _notes;
    SampleList* _samples;
};

// JSON members as the own format reads them: an integer is a number that fits
// a signed 32-bit value; anything else counts as absent.
namespace vcjson {
bool getInt(const rapidjson::Value& object, const char* key, int32_t& out);
bool getNumber(const rapidjson::Value& object, const char* key, double& out);
std::string getString(const rapidjson::Value& object, const char* key);
const rapidjson::Value* getMember(const rapidjson::Value& object, const char* key);
// The "type" of a note entry, truncated; 0 when absent.
int32_t noteType(const rapidjson::Value& entry);
// A beat array of one to three non-negative integers (a whole beat alone, or
// whole, numerator and denominator); denominator 0 reads as 1. False for any
// other array.
bool readBeat(const rapidjson::Value& array, BeatTime& out, size_t& length);
// A double time truncated into a signed 32-bit value (NaN gives 0).
int32_t toMs(double ms);
}
