/*
 * Collects a BMS file's tempo, measure-length and stop data channel by channel. buildTimeline then
 * merges them into one list of sections in position order, each with a start time in ms, and
 * timeAt searches that list. References are resolved as they are added, so definitions must come
 * before the channels that use them. Sections are raw pointers owned by the parser's lists and
 * freed in the destructor or by OwnedSections. buildTimeline replaces _tempos and empties _stops.
 */
#include "ParserBMS.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "ReaderSupport.h"
#include "ReaderText.h"
#include "Util.h"

namespace {

// Tempos outside this range cannot be played and would only make the
// millisecond arithmetic overflow.
bool usableBpm(double bpm) { return bpm > 1e-3 && bpm < 1e7; }

// Returns a copy that keeps the section's tempo but starts at the beginning of the measure, with
// that measure's length; the caller owns it.
TimePoint* movedTo(const TimePoint& from, int32_t measure, float signature) {
    TimePoint* section = from.clone();
    section->beat = measure;
    section->position = 0;
    section->numerator = 0;
    section->denominator = 1;
    section->signature = signature;
    return section;
}

// Deletes the sections a list still holds when it goes out of scope.
struct OwnedSections {
    TimePointList& list;
    ~OwnedSections() { deleteTimePoints(list); }
};

double positionOf(const TimePoint& section) { return section.beat + section.position; }

}  // namespace

// For example, "0011" gives one pair, "11", at index 2 of length 4, so its fraction is 0.5. Every
// pair has a length of at least 2.
std::vector<BmsPair> bmsPairs(std::string_view data) {
    std::vector<BmsPair> pairs;
    const uint32_t length = static_cast<uint32_t>(data.size() / 2 * 2);
    for (uint32_t i = 0; i < length; i += 2) {
        const std::string_view id = data.substr(i, 2);
        if (id != "00") pairs.push_back({i, length, id});
    }
    return pairs;
}

std::string bmsId(std::string_view id) { return ReaderText::toUpper(id); }

ParserBMS::~ParserBMS() {
    deleteTimePoints(_stops);
    deleteTimePoints(_tempos);
}

// 150 BPM gives 400 ms per beat; the lowest and highest BPM are tracked truncated to integers.
void ParserBMS::addTempo(int32_t measure, uint32_t index, uint32_t length, double bpm) {
    auto* section = new TimePoint;
    section->beat = measure;
    section->numerator = index;
    section->denominator = length;
    section->position = length ? static_cast<double>(index) / length : 0.0;
    section->msPerBeat = 60000 / bpm;
    _tempos.push_back(section);
    lowestBpm = std::min(lowestBpm, static_cast<int32_t>(bpm));
    highestBpm = std::max(highestBpm, static_cast<int32_t>(bpm));
}

void ParserBMS::setInitialTempo(double bpm) {
    if (!usableBpm(bpm)) return;
    // A later initial tempo replaces the earlier one instead of adding a second section at measure
    // 0.
    if (_initialTempo) {
        _tempos.erase(std::find(_tempos.begin(), _tempos.end(), _initialTempo));
        delete _initialTempo;
    }
    addTempo(0, 0, 1, bpm);
    _initialTempo = _tempos.back();
}

// emplace keeps the first definition of an id and ignores a later duplicate; the same holds for
// stops.
void ParserBMS::addTempoDefinition(const std::string& id, double bpm) { _tempoDefinitions.emplace(bmsId(id), bpm); }

void ParserBMS::addStopDefinition(const std::string& id, int32_t value) { _stopDefinitions.emplace(bmsId(id), value); }

void ParserBMS::setMeasureLength(int32_t measure, std::string_view data) {
    double length;
    // Lengths outside this range are typing errors, not measures anyone can play.
    if (!ReaderText::readDouble(data, length) || !(length > 0) || length > 1000) return;
    // Stored in beats, so a length of 0.75 gives 3. A later length for the same measure overwrites
    // the earlier one.
    _measureLengths[measure] = static_cast<float>(4 * length);
}

void ParserBMS::addTempoChanges(int32_t measure, std::string_view data) {
    for (const BmsPair& pair : bmsPairs(data)) {
        const int bpm = Util::hexToInt(std::string(pair.id).c_str());
        if (bpm != 0 && usableBpm(bpm)) addTempo(measure, pair.index, pair.length, bpm);
    }
}

void ParserBMS::addTempoReferences(int32_t measure, std::string_view data) {
    for (const BmsPair& pair : bmsPairs(data)) {
        auto it = _tempoDefinitions.find(bmsId(pair.id));
        if (it != _tempoDefinitions.end() && usableBpm(it->second))
            addTempo(measure, pair.index, pair.length, it->second);
    }
}

void ParserBMS::addStops(int32_t measure, std::string_view data) {
    for (const BmsPair& pair : bmsPairs(data)) {
        auto it = _stopDefinitions.find(bmsId(pair.id));
        if (it == _stopDefinitions.end() || it->second <= 0) continue;
        auto* stop = new TimePointSM;
        stop->beat = measure;
        stop->numerator = pair.index;
        stop->denominator = pair.length;
        stop->position = static_cast<double>(pair.index) / pair.length;
        stop->stop = true;
        stop->msPerBeat = std::numeric_limits<double>::infinity();
        // A value of 48 gives 0.25, which is one beat once buildTimeline multiplies by 4.
        stop->stopLength = static_cast<float>(it->second) / 192.0f;
        _stops.push_back(stop);
    }
}

void ParserBMS::buildTimeline() {
    // A measure length holds for its own measure; the next one is four beats
    // again unless it has a length of its own.
    // When the next measure has a length of its own, that length replaces the
    // four beats put in its place.
    TimePointList measures;
    // Lengths {3: 0.75, 4: 0.5} give measure 3 with 3 beats, then 4 with 2 beats (replacing the 4
    // put there), then 5 with 4 beats.
    for (const auto& [measure, signature] : _measureLengths) {
        for (const auto& [m, s] : {std::pair{measure, signature}, std::pair{measure + 1, 4.0f}}) {
            if (!measures.empty() && measures.back()->beat == m) {
                if (m == measure) measures.back()->signature = s;
                continue;
            }
            auto* section = new TimePoint;
            section->beat = m;
            section->signature = s;
            measures.push_back(section);
        }
    }
    // From here measures and merged are freed on every exit, including the throw in lastOrThrow.
    OwnedSections measureOwner{measures};

    std::sort(_tempos.begin(), _tempos.end(), TimePoint::lessByBeat);
    TimePointList merged;
    OwnedSections mergedOwner{merged};
    auto lastOrThrow = [&]() -> TimePoint& {
        if (merged.empty()) throw std::runtime_error("error bms");
        return *merged.back();
    };
    size_t ti = 0, mi = 0;
    while (ti < _tempos.size() || mi < measures.size()) {
        // The merge compares measure numbers only. A tempo copied here takes the signature of a
        // section already in its measure, so tempos later in a measure keep that measure's length.
        if (ti < _tempos.size() && (mi == measures.size() || _tempos[ti]->beat < measures[mi]->beat)) {
            TimePoint* clone = _tempos[ti++]->clone();
            if (!merged.empty() && merged.back()->beat == clone->beat) clone->signature = merged.back()->signature;
            merged.push_back(clone);
        } else if (ti < _tempos.size() && _tempos[ti]->beat == measures[mi]->beat) {
            const TimePoint& m = *measures[mi++];
            const TimePoint& t = *_tempos[ti++];
            // A tempo after the measure's first pair needs the earlier tempo carried to the
            // measure start, so the part before it keeps the old tempo.
            if (t.numerator != 0) {
                TimePoint* start = movedTo(lastOrThrow(), m.beat, m.signature);
                merged.push_back(start);
            }
            TimePoint* clone = t.clone();
            clone->signature = m.signature;
            merged.push_back(clone);
        } else {
            // A measure length with no tempo in its measure continues the last tempo from the
            // measure start; with nothing before it, lastOrThrow throws.
            const TimePoint& m = *measures[mi++];
            merged.push_back(movedTo(lastOrThrow(), m.beat, m.signature));
        }
    }
    // The originals go because merged holds copies; _initialTempo pointed into them.
    deleteTimePoints(_tempos);
    _initialTempo = nullptr;
    if (merged.empty()) return;

    std::stable_sort(_stops.begin(), _stops.end(), TimePoint::lessByBeat);
    TimePointList timed;
    timed.reserve(merged.size() + 2 * _stops.size());
    TimePoint* first = merged.front();
    // Timed from measure 0 at its own tempo: measure 1 with 4 beats at 400 ms starts at 1600.
    first->start = first->signature * positionOf(*first) * first->msPerBeat;
    TimePoint* governing = first;
    // A governing section at measure 2 (start 3200, 4 beats, 400 ms) puts a section at 3.5 at 3200
    // + 4 * 1.5 * 400 = 5600.
    auto place = [&](TimePoint* section) {
        section->start = governing->start +
                         governing->signature * (positionOf(*section) - positionOf(*governing)) * governing->msPerBeat;
    };
    size_t si = 0;
    for (size_t i = 0; i < merged.size() || si < _stops.size();) {
        // A stop is taken only when strictly before the next section, so a tempo change at the
        // same position governs the stop.
        const bool takeStop =
            si < _stops.size() && (i == merged.size() || TimePoint::lessByBeat(_stops[si], merged[i]));
        if (!takeStop) {
            TimePoint* section = merged[i++];
            if (section != first) place(section);
            timed.push_back(section);
            governing = section;
            continue;
        }
        auto* stop = static_cast<TimePointSM*>(_stops[si]);
        _stops[si++] = nullptr;
        if (TimePoint::lessByBeat(stop, first)) {
            delete stop;  // before the first tempo there is nothing to stop
            continue;
        }
        place(stop);
        timed.push_back(stop);
        // The resume section restarts the governing tempo after the stop, shifting every later
        // section: a stop of 0.25 at 400 ms per beat adds 400 ms.
        TimePoint* resume = stop->clone();
        resume->start = stop->start + stop->stopLength * 4 * governing->msPerBeat;
        resume->msPerBeat = governing->msPerBeat;
        resume->signature = governing->signature;
        timed.push_back(resume);
        governing = resume;
    }
    _stops.clear();
    // Cleared so mergedOwner does not delete the sections that _tempos now holds.
    merged.clear();
    _tempos = std::move(timed);
}

double ParserBMS::timeAt(int32_t measure, double fraction, float* signature) const {
    if (_tempos.empty()) return 0;
    TimePoint key;
    key.beat = measure;
    key.position = fraction;
    // The section before the first one past the position governs. A position before all sections
    // uses the first one, counted backward at its tempo.
    auto it = std::upper_bound(_tempos.begin(), _tempos.end(), &key, TimePoint::lessByBeat);
    const TimePoint& g = it == _tempos.begin() ? *_tempos.front() : **(it - 1);
    if (signature) *signature = g.signature;
    // What lies on the beat of a stop is hit when the stop begins.
    if (const TimePoint* stop = stopAt(_tempos, it, key, TimePoint::lessByBeat)) return stop->start;
    return timeAtSection(g, key);
}

double ParserBMS::timeAtSection(const TimePoint& section, const TimePoint& target) const {
    // Measures between the positions, times beats per measure, times ms per beat.
    return section.start + section.signature * (positionOf(target) - positionOf(section)) * section.msPerBeat;
}

void ParserBMS::getTimePoints(TimePointList& out, bool take) { handOverSections(_tempos, out, take); }
