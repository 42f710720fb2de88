/*
 * Turns the lines of an osu chart into tempo sections and notes, and places millisecond times on a
 * grid of measures, whole beats and beat fractions. parseTimingPoint appends TimePointOsu sections
 * to _sections, tracking the current uninherited beat length so inherited points can scale it and
 * count their measures from it. timeToBeat and the slider lookups binary-search that list, so
 * timing points must arrive in time order and before the hit objects that use them. parseHitObject
 * builds one note per line, picks its class from the type bits and the mode, and widens the
 * chart's first and last note times.
 */
#include "ParserOSU.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "HitObjectSlider.h"
#include "Logger.h"
#include "PathUtil.h"
#include "ReaderSupport.h"
#include "ReaderText.h"

using namespace ReaderText;

namespace {

namespace HitType {
constexpr int Circle = 1;
constexpr int Slider = 2;
constexpr int Spinner = 8;
constexpr int Hold = 128;
}

// Beats per measure of a section; a meter that is not a usable count reads as 4.
int32_t meterOf(const TimePoint& section) {
    const float signature = section.signature;
    return signature >= 1 && signature <= 1000 ? static_cast<int32_t>(signature) : 4;
}

// The section must be a TimePointOsu, as every entry of _sections is.
double baseOf(const TimePoint& section) { return static_cast<const TimePointOsu&>(section).baseMsPerBeat; }

int32_t bpmOf(double msPerBeat) {
    // E.g. 500 ms per beat gives 120; a result outside int32 saturates by its sign.
    const double bpm = 60000 / msPerBeat;
    return fitsInt32(bpm) ? static_cast<int32_t>(bpm) : (bpm > 0 ? INT32_MAX : INT32_MIN);
}

// Zero, negative, infinite and NaN lengths fail, so no later division by a base beat length meets
// them.
bool usableBeatLength(double ms) { return ms > 0 && std::isfinite(ms); }

// The fields of a hit-object line up to the first empty one. No field past
// the eleventh is read, so the first 16 are kept and no more.
class Fields {
public:
    // Scanning stops at the first empty field, so "a,,b" yields only "a". A trailing separator, as
    // in "a,b,", adds nothing after "b", and an empty line yields no fields.
    Fields(std::string_view line, char separator) {
        // Fields are a few characters long: a plain scan beats a search call per field.
        size_t start = 0;
        for (size_t i = 0; _count < _items.size(); ++i) {
            if (i < line.size() && line[i] != separator) continue;
            if (i == start) break;
            _items[_count++] = line.substr(start, i - start);
            if (i == line.size()) break;
            start = i + 1;
        }
    }

    size_t size() const { return _count; }
    std::string_view operator[](size_t i) const { return _items[i]; }

private:
    std::array<std::string_view, 16> _items;
    size_t _count = 0;
};

// Keeps the low 8 bits of the parsed integer.
uint8_t toByte(std::string_view text) { return static_cast<uint8_t>(toInt(text)); }

}  // namespace

ParserOSU::~ParserOSU() { deleteTimePoints(_sections); }

// lowestBpm and highestBpm widen to include every kept section's tempo, inherited ones included.
void ParserOSU::noteTempo(double msPerBeat) {
    const int32_t bpm = bpmOf(msPerBeat);
    lowestBpm = std::min(lowestBpm, bpm);
    highestBpm = std::max(highestBpm, bpm);
}

void ParserOSU::parseTimingPoint(std::string_view line) {
    const auto fields = splitNonEmpty(line, ",");
    // A line needs at least a time and a beat length.
    if (fields.size() < 2) return;
    auto section = std::make_unique<TimePointOsu>();
    section->start = toInt(fields[0]);
    const double beatLength = toDouble(fields[1]);
    section->msPerBeat = beatLength;
    if (fields.size() > 2) section->signature = static_cast<float>(toInt(fields[2]));
    // Old files have no uninherited field: a negative beat length there marks
    // an inherited section, anything else one of its own.
    const bool inherited = fields.size() > 6 ? toInt(fields[6]) == 0 : beatLength < 0;
    section->inherited = inherited;
    if (fields.size() > 7) section->setEffects(toInt(fields[7]));

    if (inherited) {
        if (beatLength < 0) {
            // An inherited beat length of -50 gives multiplier 2, so over a 500 ms base this
            // section's msPerBeat is 250.
            section->multiplier = -100 / beatLength;
            section->msPerBeat = _currentBaseBeatLength / section->multiplier;
        }
        // A section whose beat length equals the previous one within a relative 5e-7 adds nothing
        // and is dropped. While _lastBeatLength is still NaN the test fails and the point is kept.
        if (std::fabs(section->msPerBeat - _lastBeatLength) < _lastBeatLength * 5e-7) return;
        if (_sections.empty()) {
            Logger::getInstance()->error("Play", "OMG, shit osu format");
            return;  // no tempo to inherit from
        }
        if (!usableBeatLength(section->msPerBeat)) return;
        const TimePoint& last = *_sections.back();
        const int32_t meter = meterOf(last);
        // g counts base beats from the previous section's start, plus that section's offset within
        // its measure. Whole measures of g move the beat index and the remainder is the position.
        // E.g. last at 1000 ms, beat 3, position 0, base 500, meter 4: a section at 4000 gives g =
        // 6, beat 4, position 2.
        const double g = (section->start - last.start) / _currentBaseBeatLength + last.position;
        const double m = std::floor(g / meter);
        if (!fitsInt32(last.beat + m)) return;
        section->beat = static_cast<int32_t>(last.beat + m);
        section->position = g - static_cast<float>(m) * static_cast<float>(meter);
        // Inherited sections remember the base they scale, for baseOf and setSliderTiming.
        section->baseMsPerBeat = _currentBaseBeatLength;
        _lastBeatLength = section->msPerBeat;
    } else {
        if (!usableBeatLength(beatLength)) return;
        if (!_sections.empty()) {
            const TimePoint& last = *_sections.back();
            // An uninherited section opens a fresh measure at the next measure boundary of the old
            // grid, and a start up to 2 ms past a boundary counts as on it. With last at 0 ms,
            // beat 0, base 500, meter 4, a start of 2001 gives ceil(0.9995) = 1 and one of 2003
            // gives 2.
            const double measures =
                std::ceil(((section->start - last.start - 2) / _currentBaseBeatLength + last.position) / meterOf(last));
            if (!fitsInt32(last.beat + measures)) return;
            section->beat = static_cast<int32_t>(last.beat + measures);
        }
        section->position = 0;
        section->baseMsPerBeat = beatLength;
        // Updated only after the measure count above, which must use the outgoing base.
        _currentBaseBeatLength = beatLength;
        _lastBeatLength = beatLength;
    }

    // Once pushed, the new section is in the list the grid lookup searches. Its computed beat and
    // position are then replaced by the snapped grid result of its own start.
    TimePointOsu* added = section.release();
    _sections.push_back(added);
    if (inherited) {
        NotePosition grid;
        timeToBeat(added->start, grid);
        added->beat = grid.measure;
        added->position = grid.pos.toDouble();
    }
    noteTempo(added->msPerBeat);
}

const TimePoint* ParserOSU::governingAt(double ms) const {
    if (_sections.empty()) return nullptr;
    TimePoint key;
    key.start = ms;
    // Binary search, so _sections must be sorted by start time.
    auto it = std::upper_bound(_sections.begin(), _sections.end(), &key, TimePoint::lessByTime);
    // Before the first section the first one still governs, so earlier times extrapolate backwards
    // from it.
    return it == _sections.begin() ? _sections.front() : *(it - 1);
}

void ParserOSU::timeToBeat(double ms, NotePosition& out) const {
    // A time outside int32 reads 0. With no sections or an overflowing measure the position stays
    // measure 0, beat 0, 0/1.
    out.time = fitsInt32(ms) ? static_cast<int32_t>(ms) : 0;
    out.measure = 0;
    out.pos.beat = 0;
    out.pos.numerator = 0;
    out.pos.denominator = 1;
    const TimePoint* section = governingAt(ms);
    if (!section) return;
    const double base = baseOf(*section);
    const int32_t meter = meterOf(*section);
    // Beats count from the section's start in base beats, since positions hold unscaled beats. m
    // whole measures follow, and the remainder r lies in [0, meter).
    const double beats = (ms - section->start) / base + section->position;
    const double m = std::floor(beats / meter);
    if (!fitsInt32(section->beat + m)) return;
    int32_t measure = static_cast<int32_t>(section->beat + m);
    const double r = beats - m * meter;
    const double x = 24 * r;
    const double k = std::round(x);
    int32_t whole;
    uint32_t numerator, denominator;
    // x is r in 24ths of a beat. |x - k| * base is 24 times the snapping error in ms, so the
    // nearest 24th is taken when it lies within 2 ms. With base 500, r = 1.5 gives x = 36, i.e.
    // 36/24 beats.
    if (std::fabs(x - k) * base < 48) {
        beatFromRatio(static_cast<uint32_t>(std::max(0.0, k)), 24, whole, numerator, denominator);
    } else {
        double w, p, q;
        // Otherwise the nearest fraction within 2 ms (2 / base beats) is searched.
        // approximateFraction rounds to the nearest whole, so r = 1.75 comes back as 2 and -1/4,
        // and the borrow below turns it into 1 and 3/4.
        PathUtil::approximateFraction(r, 2 / base, 16777215, w, p, q);
        if (p < 0) {
            w -= 1;
            p += q;
        }
        whole = static_cast<int32_t>(w);
        numerator = static_cast<uint32_t>(p);
        denominator = static_cast<uint32_t>(q);
    }
    // Rounding can reach a full measure when r lies just under the meter. The whole beats then
    // carry into the next measure, unless the measure index is already INT32_MAX.
    if (whole >= meter && measure < INT32_MAX) {
        ++measure;
        whole -= meter;
    }
    out.measure = measure;
    out.pos.beat = whole;
    out.pos.numerator = numerator;
    out.pos.denominator = denominator;
}

const TimePoint* ParserOSU::sliderSectionAt(double ms) const {
    if (_sections.empty()) return nullptr;
    // The key does not inherit, so the search passes a tempo point at the same
    // time and stops at an inherited (slider velocity) point there.
    TimePointOsu key;
    key.start = ms;
    auto it = std::upper_bound(_sections.begin(), _sections.end(), &key, TimePointOsu::lessByTimeOsu);
    if (it != _sections.end() && std::fabs((*it)->start - ms) < 1e-5) return *it;
    return it == _sections.begin() ? _sections.front() : *(it - 1);
}

double ParserOSU::beatLengthAt(double ms) const {
    const TimePoint* section = sliderSectionAt(ms);
    // NaN when there are no sections.
    return section ? section->msPerBeat : std::numeric_limits<double>::quiet_NaN();
}

void ParserOSU::setSliderTiming(HitObjectSlider& slider) const {
    const TimePoint* section = sliderSectionAt(slider.start.time);
    if (!section) return;
    slider.startMsPerBeat = section->msPerBeat;
    // E.g. a section with multiplier 2 over a 500 ms base has msPerBeat 250 and ratio 0.5.
    slider.velocityRatio = section->msPerBeat / baseOf(*section);
}

uint8_t ParserOSU::columnOf(int32_t x) const {
    // With no column count set, every x maps to column 0.
    if (columnCount < 1) return 0;
    // The osu format's own rule: the playfield's 512 pixels split evenly.
    const double column = std::floor(static_cast<double>(x) * columnCount / 512);
    // With 4 columns, x = 300 gives floor(2.34) = 2. An x below 0, or at or past 512, clamps to
    // the first or last column.
    return static_cast<uint8_t>(std::clamp(column, 0.0, static_cast<double>(columnCount - 1)));
}

void ParserOSU::parseHitSample(HitObject& note, HitObjectOsu* osu, std::string_view field) const {
    // Pieces end at the first empty one, so "0:0:0:0:" has four pieces and leaves soundName
    // untouched.
    const Fields pieces(field, ':');
    // Mania notes keep only the sample file name, the fifth piece.
    if (modeMask == 1) {
        if (pieces.size() > 4) note.soundName = std::string(pieces[4]);
        return;
    }
    for (size_t i = 0; i < pieces.size() && i < 5; ++i) {
        if (i == 4) {
            note.soundName = std::string(pieces[4]);
        } else if (osu) {
            switch (i) {
                case 0: osu->normalSet = toByte(pieces[0]); break;
                case 1: osu->additionSet = toByte(pieces[1]); break;
                case 2: osu->customIndex = toByte(pieces[2]); break;
                case 3: osu->sampleVolume = toInt(pieces[3]); break;
            }
        }
    }
}

HitObject* ParserOSU::parseHitObject(std::string_view line) {
    const Fields fields(line, ',');
    // x, y, time and type are required.
    if (fields.size() < 4) return nullptr;
    const int32_t x = toInt(fields[0]);
    const int32_t y = toInt(fields[1]);
    const int32_t time = toInt(fields[2]);
    const int32_t type = toInt(fields[3]);
    const bool mania = modeMask == 1;

    std::unique_ptr<HitObject> note;
    HitObjectSlider* slider = nullptr;
    HitObjectOsu* osu = nullptr;
    HitObjectMania* column = nullptr;
    // The type bits are tested in the order circle, slider, spinner, hold, so a line with several
    // bits set takes the first of them in this order.
    if (type & HitType::Circle) {
        // In mania mode a circle is a column note; otherwise it is an osu object.
        if (mania)
            note.reset(column = new HitObjectMania);
        else
            note.reset(osu = new HitObjectOsu);
    } else if (type & HitType::Slider) {
        if (fields.size() < 6) return nullptr;
        const std::string_view curve = fields[5];
        int curveType;
        // The curve field must begin with a known letter and '|', else the line makes no note.
        if (curve.starts_with("L|"))
            curveType = SliderCurve::Linear;
        else if (curve.starts_with("P|"))
            curveType = SliderCurve::Circle;
        else if (curve.starts_with("B|"))
            curveType = SliderCurve::Bezier;
        else if (curve.starts_with("C|"))
            curveType = SliderCurve::Catmull;
        else
            return nullptr;
        slider = new HitObjectSlider;
        note.reset(osu = slider);
        slider->curveType = curveType;
    } else if (type & HitType::Spinner) {
        // Spinners stay osu objects even in mania mode, and hold lines are always column notes.
        note.reset(osu = new HitObjectOsu);
    } else if (type & HitType::Hold) {
        note.reset(column = new HitObjectMania);
    } else {
        return nullptr;
    }
    if (column) column->setColumn(columnOf(x));
    if (osu && !mania) {
        osu->x = x;
        osu->y = y;
    } else if (slider) {
        slider->x = x;  // kept for the column of the hold it becomes
        slider->y = y;
    }
    note->setKind(static_cast<uint32_t>(type));
    note->start.time = time;
    note->end.time = 0;

    // spinner and hold are true only when no earlier type bit claimed the line, matching the class
    // chosen above.
    const bool spinner = !(type & (HitType::Circle | HitType::Slider)) && (type & HitType::Spinner);
    const bool hold = !(type & (HitType::Circle | HitType::Slider | HitType::Spinner)) && (type & HitType::Hold);
    // Only osu objects outside mania keep the hit-sound byte.
    if (fields.size() > 4 && osu && !mania) osu->hitSound = toByte(fields[4]);
    if (fields.size() > 5) {
        const std::string_view f = fields[5];
        if (slider) {
            // Points follow the two-character curve prefix as "x:y" pairs. A piece that is too
            // short, lacks ':' or has a part that is not a finite number is skipped.
            for (std::string_view piece : splitNonEmpty(f.substr(2), "|")) {
                if (piece.size() < 2) continue;
                const size_t colon = piece.find(':');
                double px, py;
                if (colon == piece.npos || !readDouble(piece.substr(0, colon), px) ||
                    !readDouble(piece.substr(colon + 1), py) || !std::isfinite(px) || !std::isfinite(py))
                    continue;
                slider->controlPoints.push_back({px, py});
            }
        } else if (spinner) {
            // For a spinner the sixth field is its end time.
            note->end.time = toInt(f);
        } else if (hold) {
            // A hold's sixth field is "end:sample"; the sample pieces follow the first ':'.
            note->end.time = toInt(f);
            const size_t colon = f.find(':');
            if (colon != f.npos) parseHitSample(*note, osu, f.substr(colon + 1));
        } else {
            // Circles carry their hit sample in the sixth field.
            parseHitSample(*note, osu, f);
        }
    }
    if (fields.size() > 6) {
        if (slider) {
            slider->repeatCount = toInt(fields[6]);
            // The control points and the repeat count are in place when the slider's points are
            // built.
            slider->initPoints(true);
        } else if (spinner) {
            parseHitSample(*note, osu, fields[6]);
        }
    }
    if (slider && fields.size() > 7) slider->pixelLength = toDouble(fields[7]);
    // Without a length of its own a slider runs the length of its curve.
    if (slider && !(slider->pixelLength > 0)) slider->pixelLength = slider->curveLength();
    // A slider's hit sample is its eleventh field.
    if (slider && fields.size() > 10) parseHitSample(*note, osu, fields[10]);

    if ((hold || spinner) && note->end.time <= note->start.time) {
        // An end at (or, in a broken file, before) the start leaves a plain hit.
        if (hold) note->flags = NoteFlag::Tap;
        note->end.time = note->start.time;
    }
    // Notes with no end of their own (0) end where they start.
    if (note->end.time == 0) note->end.time = note->start.time;
    // Only holds and spinners get an end position of their own; every other note, sliders
    // included, ends on its start position.
    if (placeOnGrid) {
        timeToBeat(note->start.time, note->start);
        if (hold || spinner)
            timeToBeat(note->end.time, note->end);
        else
            copyNotePosition(note->start, note->end);
    }
    // The chart span widens with every note made.
    firstNoteTime = std::min<double>(firstNoteTime, note->start.time);
    lastNoteTime = std::max<double>(lastNoteTime, note->end.time);
    // Ownership passes to the caller.
    return note.release();
}

void ParserOSU::getTimePoints(TimePointList& out, bool take) { handOverSections(_sections, out, take); }
