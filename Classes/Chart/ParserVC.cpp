/*
 * Reads the JSON entries of an own-format chart one at a time into tempo sections, mode-specific
 * notes and key sounds, held in lists the caller owns, then times everything in finish. The vcjson
 * helpers treat a member of the wrong JSON type as absent, so a malformed entry is dropped instead
 * of failing the load. Notes and samples carry only beat positions until finish, which looks their
 * times up from the sections read so far; sections read after finish do not reach times already
 * computed.
 */
#include "ParserVC.h"

#include "ChartMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcjson {

// A non-object value yields null, so callers may pass any entry without checking its type first.
const rapidjson::Value* getMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// IsInt is false for fractional numbers and for integers beyond 32 bits, so 3.5 or 4000000000
// count as absent and out is left unchanged.
bool getInt(const rapidjson::Value& object, const char* key, int32_t& out) {
    const rapidjson::Value* v = getMember(object, key);
    if (!v || !v->IsInt()) return false;
    out = v->GetInt();
    return true;
}

// Infinite values are rejected too; on any rejection out keeps the caller's default.
bool getNumber(const rapidjson::Value& object, const char* key, double& out) {
    const rapidjson::Value* v = getMember(object, key);
    if (!v || !v->IsNumber() || !std::isfinite(v->GetDouble())) return false;
    out = v->GetDouble();
    return true;
}

std::string getString(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = getMember(object, key);
    if (!v || !v->IsString()) return "";
    return std::string(v->GetString(), v->GetStringLength());
}

// Truncates toward zero and saturates: 1499.9 gives 1499, -0.5 gives 0, 3e9 gives INT32_MAX.
int32_t toMs(double ms) {
    if (std::isnan(ms)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (ms <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ms);
}

int32_t noteType(const rapidjson::Value& entry) {
    double type = 0.0;
    if (!getNumber(entry, "type", type)) return 0;
    return toMs(type);
}

// Every element is checked before anything is written, so a rejected array never half-fills out. A
// two-element array keeps only the whole beat: [4, 1] reads as beat 4 with fraction 0/1. Only the
// fraction parts are checked for sign.
bool readBeat(const rapidjson::Value& array, BeatTime& out, size_t& length) {
    if (!array.IsArray() || array.Empty() || array.Size() > 3) return false;
    for (const auto& element : array.GetArray()) {
        if (!element.IsInt()) return false;
    }
    length = array.Size();
    out.beat = array[0].GetInt();
    out.numerator = 0;
    out.denominator = 1;
    if (length == 3) {
        if (array[1].GetInt() < 0 || array[2].GetInt() < 0) return false;
        out.numerator = static_cast<uint32_t>(array[1].GetInt());
        out.denominator = array[2].GetInt() == 0 ? 1u : static_cast<uint32_t>(array[2].GetInt());
    }
    return true;
}

}  // namespace vcjson

using namespace vcjson;

// Stores the list pointers without taking ownership; timePoints and samples are dereferenced
// unchecked, so only notes may be null.
ParserVC::ParserVC(uint32_t modeMask, TimePointList* timePoints, HitObjectList* notes, SampleList* samples)
    : _mask(modeMask), _timePoints(timePoints), _notes(notes), _samples(samples) {}

void ParserVC::getTimePoints(TimePointList& out, bool take) {
    // The lists belong to the chart already; the take flag changes nothing.
    out.clear();
    out.reserve(_timePoints->size());
    // Only pointers are copied, so out and the chart's list share the same TimePoint objects.
    out.insert(out.end(), _timePoints->begin(), _timePoints->end());
}

bool ParserVC::hasData() const { return !_timePoints->empty() && _notes && !_notes->empty(); }

namespace {

// Only the upper end is clamped, because the caller has already rejected tempos below 0.000001.
int32_t bpmAsInt(double bpm) {
    return bpm >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                           : static_cast<int32_t>(bpm);
}

}  // namespace

void ParserVC::readTimePoint(const rapidjson::Value& entry) {
    double bpm = 0.0;
    getNumber(entry, "bpm", bpm);
    const rapidjson::Value* beat = getMember(entry, "beat");
    BeatTime pos;
    size_t length = 0;
    // A missing or non-positive tempo or a bad beat drops the whole entry before it can touch the
    // tempo range.
    if (bpm < 0.000001 || !beat || !readBeat(*beat, pos, length)) return;
    // The tempo range is kept in whole tempos by truncation: 127.9 counts as 127.
    int32_t whole = bpmAsInt(bpm);
    lowestBpm = std::min(lowestBpm, whole);
    highestBpm = std::max(highestBpm, whole);

    TimePoint* point;
    if (_mask & ChartMode::Taiko) {
        point = new TimePointTaiko();
        double multiplier = 1.0;
        // A scroll multiplier that is not positive would run time backwards.
        if (getNumber(entry, "multiplier", multiplier) && multiplier > 0.0) point->multiplier = multiplier;
        // For taiko the beat length is stretched by the scroll multiplier: 120 bpm gives 500 ms
        // per beat, and with multiplier 2 gives 1000.
        point->msPerBeat = 60000.0 / bpm * point->multiplier;
    } else {
        point = new TimePoint();
        point->msPerBeat = 60000.0 / bpm;
    }
    point->beat = pos.beat;
    point->numerator = pos.numerator;
    point->denominator = pos.denominator;
    // The position within the beat is computed in float: [3, 1, 4] gives 0.25; one- and
    // two-element beats give 0.
    point->position = length == 3
                          ? static_cast<double>(static_cast<float>(pos.numerator) / static_cast<float>(pos.denominator))
                          : 0.0;
    double signature = 4.0;
    // A non-positive signature keeps the section's default.
    if (getNumber(entry, "signature", signature) && signature > 0.0) point->signature = static_cast<float>(signature);
    _timePoints->push_back(point);
}

SampleObject* ParserVC::createSample(const rapidjson::Value& entry, const BeatTime& pos, size_t beatLength) const {
    auto* sample = new SampleObject();
    sample->beat = pos.beat;
    // Only a three-element beat sets the fraction; otherwise frac comes from the sample's default
    // numerator and denominator.
    if (beatLength == 3) {
        sample->numerator = pos.numerator;
        sample->denominator = pos.denominator;
    }
    sample->frac =
        static_cast<float>(static_cast<double>(sample->numerator) / static_cast<double>(sample->denominator));
    sample->soundName = getString(entry, "sound");
    int32_t value = 0;
    // offset stays in the sample and is added to its time in finish.
    if (getInt(entry, "offset", value)) sample->offset = value;
    if (getInt(entry, "vol", value)) sample->volume = static_cast<uint8_t>(value);
    return sample;
}

HitObject* ParserVC::createNote(const rapidjson::Value& entry, int32_t type) const {
    int32_t value = 0;
    // Mode bits are tested in the order key, pad, taiko, catch, so a mask with several bits builds
    // the first match.
    if (_mask & ChartMode::Key) {
        if (!getInt(entry, "column", value)) return nullptr;
        auto* note = new HitObjectMania();
        note->setColumn(static_cast<uint8_t>(value));
        return note;
    }
    if (_mask & ChartMode::Pad) {
        if (!getInt(entry, "index", value)) return nullptr;
        auto startCell = static_cast<uint8_t>(value);
        uint8_t endCell = getInt(entry, "endindex", value) ? static_cast<uint8_t>(value) : 0;
        // Pad cells must lie in 0 to 15; endindex is 0 when absent.
        if (startCell > 15 || endCell > 15) return nullptr;
        auto* note = new HitObjectPad();
        note->startCell = startCell;
        note->endCell = endCell;
        return note;
    }
    if (_mask & ChartMode::Taiko) {
        int32_t style = 0;
        if (getInt(entry, "style", value)) {
            // The unsigned cast also rejects negative styles. Style 7 maps to type 9 and every
            // other style to itself plus one, e.g. 0 to 1 and 6 to 7.
            if (static_cast<uint32_t>(value) > 7) return nullptr;
            style = value;
        }
        auto* note = new HitObjectTaiko();
        int32_t hits = 0;
        // hits stays 0 when absent; finish calls setType again once the note's length is known.
        getInt(entry, "hits", hits);
        note->setType(style == 7 ? 9 : style + 1, hits);
        if (getInt(entry, "column", value)) note->setColumn(value);
        return note;
    }
    if (_mask & ChartMode::Catch) {
        // Type 3 in catch mode is a spinner, built without reading x.
        if (type == 3) {
            auto* note = new HitObject();
            note->flags = NoteFlag::Spinner;
            return note;
        }
        // x and endx must lie in 0 to 512, and the unsigned cast turns away negatives. An endx
        // member makes the note a slide.
        if (!getInt(entry, "x", value) || static_cast<uint32_t>(value) > 512) return nullptr;
        int32_t endX = 0;
        if (getInt(entry, "endx", endX)) {
            if (static_cast<uint32_t>(endX) > 512) return nullptr;
            auto* slide = new HitObjectCatchSlide();
            slide->flags = NoteFlag::CatchSlide;
            slide->x = value;
            slide->endX = endX;
            return slide;
        }
        auto* note = new HitObjectOsu();
        note->x = value;
        return note;
    }
    // A mask with none of the four mode bits still gets a plain note.
    return new HitObject();
}

void ParserVC::readNote(const rapidjson::Value& entry) {
    // Type 1 entries become key sounds only when they carry a sound string, and never notes; any
    // other type goes to the mode's note factory.
    int32_t type = noteType(entry);
    const rapidjson::Value* beat = getMember(entry, "beat");
    BeatTime pos;
    size_t length = 0;
    if (!beat || !readBeat(*beat, pos, length)) return;
    if (type == 1) {
        const rapidjson::Value* sound = getMember(entry, "sound");
        if (sound && sound->IsString()) _samples->push_back(createSample(entry, pos, length));
        return;
    }
    // With no note list only key sounds are collected.
    if (!_notes) return;
    HitObject* note = createNote(entry, type);
    if (!note) return;
    note->start.pos = pos;
    const rapidjson::Value* endBeat = getMember(entry, "endbeat");
    BeatTime endPos;
    size_t endLength = 0;
    if (endBeat && readBeat(*endBeat, endPos, endLength)) {
        note->end.pos = endPos;
        // A valid endbeat turns the note into a hold, clearing any tap bit while keeping other
        // flags such as Spinner or CatchSlide.
        note->flags = (note->flags & ~(NoteFlag::Tap | NoteFlag::Hold)) | NoteFlag::Hold;
    }
    const rapidjson::Value* sound = getMember(entry, "sound");
    // Only the sound name is stored here; the volume is set only when vol is an int.
    if (sound && sound->IsString()) note->soundName.assign(sound->GetString(), sound->GetStringLength());
    int32_t volume = 0;
    if (getInt(entry, "vol", volume)) note->volume = static_cast<uint8_t>(volume);
    _notes->push_back(note);
}

void ParserVC::readKeySound(const rapidjson::Value& entry) {
    const rapidjson::Value* beat = getMember(entry, "beat");
    const rapidjson::Value* sound = getMember(entry, "sound");
    BeatTime pos;
    size_t length = 0;
    // An entry without a valid beat is dropped even when it names a sound.
    if (!beat || !sound || !sound->IsString() || !readBeat(*beat, pos, length)) return;
    _samples->push_back(createSample(entry, pos, length));
}

namespace {

// A zero denominator gives fraction 0 instead of a division by zero.
double fractionOf(const BeatTime& pos) {
    return pos.denominator == 0 ? 0.0 : static_cast<double>(pos.numerator) / static_cast<double>(pos.denominator);
}

}  // namespace

void ParserVC::finish() {
    // Sections are prepared first because every time below is looked up from them; without any
    // section, notes and samples keep whatever times they had.
    updateTimePoints(*_timePoints);
    if (_timePoints->empty()) return;
    const TimePointList& points = *_timePoints;
    if (_notes) {
        // The stable sort keeps read order among notes at equal positions.
        std::stable_sort(_notes->begin(), _notes->end(), HitObject::lessByPosition);
        HitObject* previous = nullptr;
        for (HitObject* note : *_notes) {
            note->start.time = toMs(timeAtBeat(points, note->start.pos.beat, fractionOf(note->start.pos)));
            updateNoteSpan(note->start.time);
            // Only neighbours in sorted order are compared: three notes at 1000 ms all get
            // SameTime, since each pairs with its predecessor.
            if (previous && previous->start.time == note->start.time) {
                previous->flags |= NoteFlag::SameTime;
                note->flags |= NoteFlag::SameTime;
            }
            if (note->flags & NoteFlag::Hold) {
                note->end.time = toMs(timeAtBeat(points, note->end.pos.beat, fractionOf(note->end.pos)));
                updateNoteSpan(note->end.time);
            } else {
                // Non-hold notes get an end equal to their start, so their length is zero.
                copyNotePosition(note->start, note->end);
            }
            // Roll and balloon hit counts depend on the note's length, known only now.
            if (auto* taiko = dynamic_cast<HitObjectTaiko*>(note)) {
                // setType may rewrite flags, so they are saved and restored to keep Hold and
                // SameTime.
                uint32_t flags = taiko->flags;
                taiko->setType(taiko->type, taiko->fixedHits ? taiko->hits : 0);
                taiko->flags = flags;
            }
            previous = note;
        }
    }
    // Samples are timed whether or not a note list exists; the offset is added to the beat's time,
    // e.g. -20 at a beat timed 1000 gives 980.
    for (SampleObject* sample : *_samples)
        sample->time = toMs(sample->offset + timeAtBeat(points, sample->beat, sample->frac));
}
