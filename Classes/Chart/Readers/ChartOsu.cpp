/*
 * Loads osu beatmap files. OsuLines walks the text line by line, tracking the section. read routes
 * each content line by that section into the record, the difficulty values, the colours, the
 * samples, or a ParserOSU that gathers timing points and hit objects. After the walk, read takes
 * times, length and tempo from the parser and picks the load result. A headerOnly read fills the
 * record but keeps no notes or samples. loadSamples reads the file again and takes only the sample
 * events.
 */
#include "ChartOsu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ChartMode.h"
#include "ChartSet.h"
#include "HitObjectSlider.h"
#include "Logger.h"
#include "ParserOSU.h"
#include "ReaderSupport.h"
#include "ReaderText.h"
#include "SongIdentity.h"

using namespace ReaderText;

namespace {

// None holds before the first header; Other covers any header that is not in the table, and its
// lines are ignored.
enum class Section { None, General, Metadata, Difficulty, Events, TimingPoints, HitObjects, Colours, Other };

// The match is exact and case-sensitive, so "[events]" falls into Other.
Section sectionNamed(std::string_view name) {
    static const std::pair<const char*, Section> names[] = {
        {"General", Section::General}, {"Metadata", Section::Metadata},         {"Difficulty", Section::Difficulty},
        {"Events", Section::Events},   {"TimingPoints", Section::TimingPoints}, {"HitObjects", Section::HitObjects},
        {"Colours", Section::Colours},
    };
    for (const auto& [text, section] : names)
        if (name == text) return section;
    return Section::Other;
}

// Reads the lines of an osu file: line ends cut, empty lines skipped, and
// section headers tracked. Throws on a header without its closing bracket.
class OsuLines {
public:
    explicit OsuLines(std::string_view text) : _lines(text, '\n') {}

    // The next content line of a known section, or false at the end.
    bool next(std::string_view& line, Section& section) {
        while (_lines.next(line)) {
            line = withoutLineEnd(line);
            if (line.empty()) continue;
            if (line.front() == '[') {
                // The last ']' closes the name. For "[Events]", close is 7 and the name is
                // substr(1, 6), "Events". A lone "[" has no ']' and throws.
                const size_t close = line.rfind(']');
                if (close == std::string::npos) throw std::runtime_error("Unmatched left bracket.");
                _section = sectionNamed(line.substr(1, close - 1));
                section = _section;
                // read relies on this empty line to notice the start of a section, notably
                // HitObjects.
                line = {};
                return true;  // headers are reported with an empty line
            }
            section = _section;
            return true;
        }
        return false;
    }

private:
    Lines _lines;
    Section _section = Section::None;
};

// A key-value line: the value after the first ':' (up to the next ':' when
// asked), leading blanks skipped.
bool splitKeyValue(std::string_view line, bool stopAtColon, std::string_view& key, std::string_view& value) {
    // For "AudioFilename: song.mp3", key is "AudioFilename" and value is "song.mp3". With
    // stopAtColon, "CircleSize:4:x" yields "4". An empty value returns false, so the key is
    // ignored.
    const size_t colon = line.find(':');
    if (colon == line.npos) return false;
    key = trimRight(line.substr(0, colon));
    value = line.substr(colon + 1);
    if (stopAtColon) value = value.substr(0, value.find(':'));
    value = skipLeadingBlanks(value);
    return !value.empty();
}

// A sample event line ("5" or "Sample"), or null for any other line.
SampleObject* sampleFromEvent(const std::vector<std::string_view>& pieces) {
    // Splitting on ',' and '"' without empty pieces turns 5,1000,0,"hit.wav",70 into
    // "5","1000","0","hit.wav","70". That gives the time in piece 1, the name in piece 3 and an
    // optional volume in piece 4. The caller owns the returned object.
    if (pieces.size() < 4) return nullptr;
    auto* sample = new SampleObject;
    sample->time = toInt(pieces[1]);
    sample->soundName = std::string(pieces[3]);
    if (pieces.size() > 4) sample->volume = static_cast<uint8_t>(toInt(pieces[4]));
    return sample;
}

// The text before the first comma, or the whole line when there is none.
std::string_view eventKind(std::string_view line) { return line.substr(0, line.find(',')); }

}  // namespace

// The colours belong to this class alone, so they are cleared after the base unload.
void ChartOsu::unload() {
    VtChart::unload();
    _colours.clear();
}

bool ChartOsu::usesBaseSpeed() const {
    return record.mode() == ChartMode::OsuMania || record.mode() == ChartMode::OsuTaiko;
}

// Standard and catch charts report the speed that ApproachRate set in the record, and setSpeed
// leaves them unchanged; only mania and taiko use the base speed.
int ChartOsu::getSpeed() { return usesBaseSpeed() ? VtChart::getSpeed() : record.speed(); }

void ChartOsu::setSpeed(int speed) {
    if (usesBaseSpeed()) VtChart::setSpeed(speed);
}

// Interpolates linearly between at0 and at5 below 5 and between at5 and at10 above it. With at0
// 1800, at5 1200 and at10 450, a value of 8 gives 1200 + 3·(450−1200)/5 = 750, and a value of 2
// gives 1200 − 3·(1200−1800)/5 = 1560.
double ChartOsu::difficultyRange(double value, double at0, double at5, double at10) {
    if (value > 5) return at5 + (value - 5) * (at10 - at5) / 5;
    if (value < 5) return at5 - (5 - value) * (at5 - at0) / 5;
    return at5;
}

// The default offset; an OffsetCorrection key in General replaces it.
void ChartOsu::beforeReading() { record.set_offset(-23); }

int ChartOsu::read(std::string_view text, bool headerOnly) {
    // A locked record keeps its version, chart id and set id whatever the file says.
    const bool locked = record.locked();
    // These are reset on every read, so a reread begins from osu's defaults rather than the
    // previous file's values.
    _difficulty = {};
    _sliderMultiplier = 1.4;
    _sliderTickRate = 1.0f;

    ParserOSU parser;
    // Beat positions are worked out only for full loads; a header read needs only times.
    parser.placeOnGrid = !headerOnly;
    uint32_t noteCount = 0;
    bool stop = false;
    try {
        OsuLines lines(text);
        std::string_view line;
        Section section;
        while (!stop && lines.next(line, section)) {
            std::string_view key, value;
            if (line.empty()) {
                // An empty line here is a section header. Reaching [HitObjects] while the parser
                // holds no data throws, and the read ends as NoTempo.
                if (section == Section::HitObjects && !parser.hasData()) throw std::runtime_error("Empty time point");
                continue;
            }
            switch (section) {
                case Section::General:
                    if (!splitKeyValue(line, false, key, value)) break;
                    if (key == "AudioFilename") {
                        record.set_main_audio(validUtf8(value));
                    } else if (key == "OffsetCorrection") {
                        double correction;
                        // For example, a correction of 10 gives an offset of round(−23 − 10) =
                        // −33. fitsInt32 rejects values whose offset would not fit the int32
                        // field.
                        if (!readDouble(value, correction) || !fitsInt32(-23 - correction))
                            throw std::runtime_error("Invalid value for OffsetCorrection");
                        record.set_offset(static_cast<int32_t>(std::round(-23 - correction)));
                    } else if (key == "PreviewTime") {
                        record.set_preview(static_cast<uint32_t>(toInt(value)));
                    } else if (key == "Mode") {
                        static const int32_t masks[] = {ChartMode::OsuStandard, ChartMode::OsuTaiko,
                                                        ChartMode::OsuCatch, ChartMode::OsuMania};
                        const int32_t mode = toInt(value);
                        // Only modes 0 to 3 exist. Any other value stops the read, and the stop
                        // flag later makes it NoTempo.
                        if (mode < 0 || mode > 3) {
                            stop = true;
                            // This break leaves the switch only; the while condition then sees
                            // stop and ends the loop.
                            break;
                        }
                        record.set_mode(masks[mode]);
                        parser.setMode(masks[mode]);
                    }
                    break;
                // The file's texts are taken as written, but stored records hold
                // UTF-8 only: stray bytes become U+FFFD so the record stays readable.
                case Section::Metadata:
                    // Metadata is taken only during header reads, so a full load leaves the
                    // record's texts as the header read stored them.
                    if (!headerOnly || !splitKeyValue(line, false, key, value)) break;
                    if (key == "Title")
                        title = validUtf8(value);
                    else if (key == "Artist")
                        artist = validUtf8(value);
                    else if (key == "TitleUnicode" && set)
                        set->setMeta(0, validUtf8(value));
                    else if (key == "ArtistUnicode" && set)
                        set->setMeta(2, validUtf8(value));
                    else if (key == "Source" && set)
                        set->setMeta(5, validUtf8(value));
                    else if (key == "Creator")
                        record.set_creator(validUtf8(value));
                    else if (key == "Version" && !locked)
                        record.set_version(validUtf8(value));
                    else if (key == "BeatmapID" && !locked)
                        record.set_cid(static_cast<uint32_t>(toInt(value)));
                    else if (key == "BeatmapSetID" && !locked)
                        setSongIdOnce(set, static_cast<uint32_t>(toInt(value)));
                    break;
                case Section::Difficulty: {
                    if (!splitKeyValue(line, true, key, value)) break;
                    // Every Difficulty key computes this 8-bit value, but only the four level keys
                    // below use it.
                    const auto byte = static_cast<int8_t>(toInt(value));
                    if (key == "SliderMultiplier") {
                        const double multiplier = toDouble(value);
                        // A zero, negative or non-finite multiplier is ignored, keeping the
                        // default, because the slider end time divides by it.
                        if (multiplier > 0 && std::isfinite(multiplier)) _sliderMultiplier = multiplier;
                    } else if (key == "SliderTickRate") {
                        _sliderTickRate = static_cast<float>(toDouble(value));
                    } else if (key == "CircleSize") {
                        _difficulty[3] = byte;
                        record.set_column(static_cast<uint32_t>(byte));
                        parser.columnCount = byte;
                        // The check uses the mode known so far, so it applies only when Mode came
                        // earlier in the file. A mania chart outside 3 to 10 columns stops the
                        // read.
                        if (parser.modeMask == ChartMode::OsuMania && (byte < 3 || byte > 10)) stop = true;
                    } else if (key == "ApproachRate") {
                        _difficulty[1] = byte;
                        // Approach rate becomes the record's speed only for standard and catch,
                        // matching getSpeed.
                        if (parser.modeMask == ChartMode::OsuStandard || parser.modeMask == ChartMode::OsuCatch)
                            record.set_speed(byte);
                    } else if (key == "OverallDifficulty") {
                        _difficulty[0] = byte;
                    } else if (key == "HPDrainRate") {
                        _difficulty[2] = byte;
                    }
                    break;
                }
                case Section::Events: {
                    if (line.starts_with("//")) break;
                    const std::string_view kind = eventKind(line);
                    // A background event such as 0,0,"bg.jpg" splits into "0","0","bg.jpg", and
                    // piece 2 becomes the background image.
                    if (kind == "0") {
                        const auto pieces = splitNonEmpty(line, ",\"");
                        if (pieces.size() > 2) record.set_bgimage(validUtf8(pieces[2]));
                    } else if ((kind == "5" || kind == "Sample") && !headerOnly) {
                        // Samples are kept only on full loads; a header read skips them.
                        SampleObject* sample = sampleFromEvent(splitNonEmpty(line, ",\""));
                        if (sample && !sample->soundName.empty()) {
                            sample->soundPath = resolveFile(sample->soundName);
                            samples.push_back(sample);
                        } else {
                            delete sample;
                        }
                    }
                    break;
                }
                case Section::Colours: {
                    if (headerOnly || !splitKeyValue(line, false, key, value)) break;
                    int rgb[3] = {255, 255, 255};
                    // Any number missing from "r,g,b" stays 255. Each part is cast to 8 bits
                    // before it is stored.
                    std::sscanf(std::string(value).c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
                    _colours.push_back(
                        {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])});
                    break;
                }
                case Section::TimingPoints: parser.parseTimingPoint(line); break;
                case Section::HitObjects: {
                    // A mania chart needs its column count before any note can be placed.
                    if (parser.modeMask == ChartMode::OsuMania && parser.columnCount < 1)
                        throw std::runtime_error("Missing column count");
                    std::unique_ptr<HitObject> note(parser.parseHitObject(line));
                    if (!note) break;
                    if (auto* slider = dynamic_cast<HitObjectSlider*>(note.get())) {
                        // The slider length is pixelLength·0.01/multiplier beats for each pass.
                        // For example, start 1000, one pass, 140 pixels, a 500 ms beat and
                        // multiplier 1.4 give 1000 + 140·500·0.01/1.4 = 1500.
                        const double end = std::floor(slider->start.time + slider->repeatCount * slider->pixelLength *
                                                                               parser.beatLengthAt(slider->start.time) *
                                                                               0.01 / _sliderMultiplier);
                        // Breaking here frees the slider through the unique_ptr and leaves it out
                        // of the note count.
                        if (!fitsInt32(end) || end < slider->start.time)
                            break;  // a slider that never ends in a 32-bit time is dropped
                        slider->end.time = static_cast<int32_t>(end);
                        // The chart's last note time is extended to cover slider tails, so the
                        // length reaches the end of the last slide.
                        parser.lastNoteTime = std::max<double>(parser.lastNoteTime, end);
                        if (parser.placeOnGrid) parser.timeToBeat(end, slider->end);
                        // In mania a slider becomes a hold note with the slider's start and end,
                        // in the column that its x position maps to.
                        if (parser.modeMask == ChartMode::OsuMania) {
                            auto* hold = new HitObjectMania;
                            hold->flags = NoteFlag::Hold;
                            copyNotePosition(slider->start, hold->start);
                            copyNotePosition(slider->end, hold->end);
                            hold->setColumn(parser.columnOf(slider->x));
                            note.reset(hold);
                        } else {
                            slider->sliderMultiplier = _sliderMultiplier;
                            slider->tickRate = _sliderTickRate;
                            parser.setSliderTiming(*slider);
                        }
                    }
                    // Notes are counted in both kinds of read, so a header read still stores the
                    // note count.
                    ++noteCount;
                    // A header read keeps no notes; the unique_ptr frees this one.
                    if (headerOnly) break;
                    if (!note->soundName.empty()) note->soundPath = resolveFile(note->soundName);
                    // The notes list takes ownership from here on.
                    notes.push_back(note.release());
                    break;
                }
                default: break;
            }
        }
    } catch (const std::exception& e) {
        // Every exception thrown while reading ends the load as NoTempo after it is logged.
        Logger::getInstance()->log("Parser", "%s", e.what());
        return ChartLoad::NoTempo;
    }

    const double first = parser.firstNoteTime;
    const double last = parser.lastNoteTime;
    // Times that do not fit in 32 bits are stored as 0.
    firstNoteTime = fitsInt32(first) ? static_cast<int32_t>(first) : 0;
    lastNoteEnd = fitsInt32(last) ? static_cast<int32_t>(last) : 0;
    const double span = last - first;
    // For example, a first note at 1000 and a last end at 91000 give a length of 90000. A span
    // that does not fit stores 0, which the check below turns into NoTempo.
    record.set_length(fitsInt32(span) ? static_cast<uint32_t>(static_cast<int32_t>(span)) : 0);
    TimePointList sections;
    parser.getTimePoints(sections, false);
    const double mainBpm = parser.mainBpm(sections);
    record.set_bpm(static_cast<float>(mainBpm));
    record.set_minbpm(static_cast<float>(parser.lowestBpm));
    record.set_maxbpm(static_cast<float>(parser.highestBpm));
    record.set_notes(noteCount);
    // A file without ApproachRate, or with 0, takes its overall difficulty as the approach rate.
    if (_difficulty[1] == 0) _difficulty[1] = _difficulty[0];

    // !(mainBpm >= 1e-6) also catches a NaN tempo. A stopped read, missing audio or a zero length
    // all report NoTempo as well.
    if (stop || record.main_audio().empty() || record.length() == 0 || !(mainBpm >= 1e-6)) return ChartLoad::NoTempo;
    // This check must come before the notes check, since a header read never keeps notes and would
    // otherwise always report NoNotes.
    if (headerOnly) return ChartLoad::Ok;
    if (notes.empty()) return ChartLoad::NoNotes;

    // Samples were read with times only; now that every timing point is known, each gets its beat
    // position from them.
    for (SampleObject* sample : samples) {
        NotePosition grid;
        parser.timeToBeat(sample->time, grid);
        sample->beat = grid.pos.beat;
        sample->numerator = grid.pos.numerator;
        sample->denominator = grid.pos.denominator;
    }
    // The time points are taken from the parser only after the samples have been placed with them.
    parser.takeTimePoints(timePoints);
    // Notes, time points and samples follow file order while reading, so each list is sorted by
    // time here.
    std::sort(notes.begin(), notes.end(), HitObject::lessByTime);
    std::sort(timePoints.begin(), timePoints.end(), TimePoint::lessByTime);
    std::sort(samples.begin(), samples.end(), SampleObject::lessByTime);
    loaded = true;
    dirty = true;
    return ChartLoad::Ok;
}

std::unique_ptr<SampleList> ChartOsu::loadSamples() {
    // The music comes first in the list, ahead of the sample events added below.
    std::unique_ptr<SampleList> list = musicSamples(*this, 0);
    // A file loaded a moment ago is usually still among ChartFile's recent files, so this read can
    // reuse its decoded text.
    const std::shared_ptr<const ChartFile> file = ChartFile::read(record.path(), textDecoding());
    if (!file) return list;
    try {
        OsuLines lines(file->text());
        std::string_view line;
        Section section;
        while (lines.next(line, section)) {
            // Section headers come back as empty lines and are skipped here, along with comment
            // lines.
            if (section != Section::Events || line.empty() || line.starts_with("//")) continue;
            const std::string_view kind = eventKind(line);
            if (kind != "5" && kind != "Sample") continue;
            SampleObject* sample = sampleFromEvent(splitNonEmpty(line, ",\""));
            if (sample && !sample->soundName.empty()) {
                sample->soundPath = resolveFile(sample->soundName);
                list->push_back(sample);
            } else {
                delete sample;
            }
        }
    } catch (const std::exception&) {
        // An unmatched bracket ends the reading; what was read is kept.
    }
    return list;
}
