/*
 * Loads BMS-family chart text (BMS, BME/BML or PMS, by file extension) in one of three passes: a
 * header pass that fills the song record and counts notes, a full pass that builds notes, key
 * sounds and background-image events, and a samples pass that only lists key sounds. BmsReading
 * walks the lines once. Header lines go to header and channel lines go to channel, while tempo,
 * measure-length and stop data go to a ParserBMS. Note pairs are buffered and joined into long
 * notes only after the last line. ChartBMS::read then builds the parser's timeline and times
 * notes, samples and images from their measure positions. Definitions such as LNOBJ and WAV ids
 * affect only the channel lines after them.
 */
#include "ChartBMS.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ChartMode.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "ParserBMS.h"
#include "ReaderSupport.h"
#include "ReaderText.h"
#include "SongIdentity.h"

using namespace ReaderText;

namespace {

// Header counts notes and fills the record; Full builds all objects; Samples lists key sounds only
// and treats every note channel as playable.
enum class Pass { Header, Full, Samples };

// Columns per side; open long notes are tracked in twice this many slots, one set per side.
constexpr int kColumns = 9;

// Rounds to the nearest ms before clamping into 32 bits.
int32_t roundMs(double ms) { return clampToInt32(std::round(ms)); }

int channelOf(std::string_view digits) { return toInt(digits); }

// Sound and image paths use '/' whatever the file wrote: '\' and the yen sign
// (how a backslash shows in Shift_JIS text) both separate folders.
std::string normalizedFileName(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            out += '/';
        } else if (value.compare(i, 2, "\xC2\xA5") == 0) {
            out += '/';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The match ignores case, so A.PNG counts; a BMP definition of any other file is not stored, and
// events using its id become undefined.
bool isImageFile(const std::string& name) {
    const std::string lower = toLower(name);
    return lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".bmp");
}

// Channels 21 to 29 and 61 to 69 belong to the second side.
bool isSecondSideChannel(int channel) { return (channel >= 21 && channel <= 29) || (channel >= 61 && channel <= 69); }

}  // namespace

// One pass over a BMS file: header load, full load or sample listing.
class BmsReading {
public:
    // The hide-BGA setting is read under the config lock only for a full pass; other passes leave
    // _showBga false and so build no image events.
    BmsReading(ChartBMS& chart, Pass pass, SampleList* sampleOut) : _chart(chart), _pass(pass), _sampleOut(sampleOut) {
        if (pass == Pass::Full) {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            _showBga = !GlobalConfigBase::getInstance()->hideBga;
        }
    }

    ParserBMS parser;
    bool aborted = false;
    bool sawNoteLine = false;
    // Measure span of the note lines, used for the header's length; read fails with NoTempo before
    // using it when no note line was seen.
    int32_t lowMeasure = INT32_MAX;
    int32_t highMeasure = INT32_MIN;
    // Counts note starts only; pairs that close a long note are not counted.
    uint32_t noteCount = 0;
    bool column0Used = false;
    // kColumns means no column was seen.
    int lowestColumn = kColumns;
    // -1 when no DIFFICULTY line is read; nameVersion then falls back to the file name unless the
    // title has a bracketed tag.
    int difficulty = -1;
    int level = 0;

    void read(std::string_view text) {
        Lines lines(text, '\n');
        std::string_view line;
        while (!aborted && lines.next(line)) {
            line = withoutLineEnd(line);
            if (line.empty() || line.front() != '#') continue;
            const size_t colon = line.find(':');
            // Full and header passes need the colon at index 6, as in #00111:data, read as measure
            // 001 and channel 11; the samples pass accepts any colon from index 2 on.
            const bool channelLine = _pass == Pass::Samples ? colon != line.npos && colon >= 2 : colon == 6;
            if (channelLine) {
                channel(toInt(line.substr(1, 3)), channelOf(line.substr(4, colon - 4)), line.substr(colon + 1));
                continue;
            }
            // Trailing blanks would end up in file names and ids; blanks
            // inside a value (a file name, a title) stay.
            const size_t space = line.find(' ');
            // A header line needs a keyword of at least one character before the first space; a
            // line with neither a channel colon nor such a space is skipped.
            if (space != line.npos && space >= 2) header(line.substr(1, space - 1), trimRight(line.substr(space + 1)));
        }
        // Long notes are joined only after every line is read, and not at all after an abort.
        if (!aborted) pairKeys();
    }

private:
    // Keywords are read in either case, as are the ids written after them.
    void header(std::string_view writtenKeyword, std::string_view value) {
        const std::string keyword = toUpper(writtenKeyword);
        vtproto::ChartRecord& record = _chart.record;
        // An exact BPM sets both the record and the parser's initial tempo; BPMxx below defines
        // tempo id xx for channel 8 references.
        if (keyword == "BPM") {
            record.set_bpm(static_cast<float>(toDouble(value)));
            parser.setInitialTempo(toDouble(value));
        } else if (keyword.starts_with("BPM")) {
            parser.addTempoDefinition(keyword.substr(3, 2), toDouble(value));
        } else if (keyword.starts_with("WAV") && keyword.size() > 3) {
            // The first definition of a WAV id wins, and the header pass skips sounds entirely.
            // VtChart::resolveFile is called directly because ChartBMS's own resolveFile maps ids,
            // not file names.
            if (_pass != Pass::Header && !_chart._sounds.count(keyword.substr(3, 2)))
                _chart._sounds[keyword.substr(3, 2)] = _chart.VtChart::resolveFile(normalizedFileName(value));
        } else if (keyword.starts_with("BMP") && keyword.size() > 3) {
            const std::string file = normalizedFileName(value);
            // Image definitions are kept only in a full pass and only for image files.
            if (_pass == Pass::Full && isImageFile(file)) _chart._images.emplace(keyword.substr(3, 2), file);
        } else if (keyword.starts_with("STOP") && keyword.size() > 4) {
            parser.addStopDefinition(keyword.substr(4, 2), toInt(value));
        } else if (keyword == "LNTYPE") {
            // LNTYPE and LNOBJ reach only channel lines read after them, since each buffered pair
            // records its long-note role when its line is read; LNOBJ forces type 2.
            _lnType = toInt(value);
        } else if (keyword == "LNOBJ") {
            _lnEnd = bmsId(value);
            _lnType = 2;
        } else if (_pass == Pass::Samples) {
            // The samples pass stops here, after the keywords that affect sounds and timing.
            return;
        } else if (keyword == "TITLE") {
            _chart.title = value;
        } else if (keyword == "ARTIST") {
            _chart.artist = value;
        } else if (keyword == "MAKER") {
            record.set_creator(std::string(value));
        } else if (keyword == "STAGEFILE") {
            record.set_bgimage(std::string(value));
        } else if (keyword == "DIFFICULTY") {
            difficulty = toInt(value);
        } else if (keyword == "PLAYLEVEL") {
            level = toInt(value);
        } else if (keyword == "VIRETA_CID") {
            // A locked record keeps its id.
            if (!record.locked()) record.set_cid(static_cast<uint32_t>(toInt(value)));
        } else if (keyword == "VIRETA_SID") {
            setSongIdOnce(_chart.set, static_cast<uint32_t>(toInt(value)));
        }
        // "PLAYER" and every other keyword are ignored.
    }

    void channel(int32_t measure, int channel, std::string_view data) {
        switch (channel) {
            // Channel 1 sounds keep no index, so their sample's frac alone holds the position; the
            // header pass skips them.
            case 1:
                if (_pass != Pass::Header)
                    for (const BmsPair& pair : bmsPairs(data)) addSample(measure, pair, false, soundOf(pair));
                return;
            case 2: parser.setMeasureLength(measure, data); return;
            case 3: parser.addTempoChanges(measure, data); return;
            case 4:
            case 7:
                // Channel 4 fills the base layer and channel 7 the overlay, only in a full pass
                // with images shown.
                if (_pass == Pass::Full && _showBga)
                    for (const BmsPair& pair : bmsPairs(data))
                        addBgaItem(measure, pair, channel == 4 ? BGAItem::kBaseLayer : BGAItem::kOverlayLayer);
                return;
            case 8: parser.addTempoReferences(measure, data); return;
            case 9: parser.addStops(measure, data); return;
            default: break;
        }
        // Other channels below 10 are ignored.
        if (channel < 10) return;
        noteChannel(measure, channel, data);
    }

    void noteChannel(int32_t measure, int channel, std::string_view data) {
        // A PMS chart using channels 16 to 19 aborts the read in header and full passes, so the
        // load fails with NoTempo.
        if (_chart._kind == ChartBMS::kPms && channel >= 16 && channel <= 19 && _pass != Pass::Samples) {
            aborted = true;
            return;
        }
        // Set for any second-side channel, background or not, and even when the channel maps to no
        // column.
        if (isSecondSideChannel(channel)) _chart.hasSecondSide = true;
        const int column = _chart.channelToColumn(channel);
        if (column < 0) return;
        sawNoteLine = true;
        // The record's column count grows to the highest column seen plus one; read lowers it
        // again when column 0 is unused.
        if (static_cast<int>(_chart.record.column()) < column + 1) _chart.record.set_column(column + 1);
        column0Used = column0Used || column == 0;
        lowestColumn = std::min(lowestColumn, column);
        lowMeasure = std::min(lowMeasure, measure);
        highMeasure = std::max(highMeasure, measure);

        // Background channels are the side not being played: in a full pass their pairs become key
        // sounds with their index kept, and in a header pass they add nothing.
        const bool background = _pass != Pass::Samples && _chart.isBackgroundChannel(channel);
        const bool longChannel = channel >= 51;
        // Each side keeps its own open long notes.
        const int slot = column + (isSecondSideChannel(channel) ? kColumns : 0);
        for (const BmsPair& pair : bmsPairs(data)) {
            if (background) {
                if (_pass == Pass::Full) addSample(measure, pair, true, soundOf(pair));
                continue;
            }
            // The end id is compared after bmsId on both sides; an empty LNOBJ value never
            // matches.
            const bool endId = _lnType == 2 && !_lnEnd.empty() && bmsId(pair.id) == _lnEnd;
            _keyPairs.push_back({slot, column, measure, pair.index, pair.length, pair.id, soundOf(pair), longChannel,
                                 endId, longChannel || _lnType == 2});
        }
    }

    // Files may write a column's channel lines in any order (a later measure
    // first, or the long-note channel after the next measure's notes), so long
    // notes are joined in the order of their positions, not of the lines: the
    // pairs of each column are taken in position order, file order at equal
    // positions.
    void pairKeys() {
        // Slots come first, then measures, then the position in the measure compared by cross
        // products, so 1/4 and 2/8 count as equal; 64-bit products avoid overflow.
        std::stable_sort(_keyPairs.begin(), _keyPairs.end(), [](const KeyPair& a, const KeyPair& b) {
            if (a.slot != b.slot) return a.slot < b.slot;
            if (a.measure != b.measure) return a.measure < b.measure;
            return static_cast<uint64_t>(a.index) * b.length < static_cast<uint64_t>(b.index) * a.length;
        });
        for (const KeyPair& key : _keyPairs) keyPair(key);
        _keyPairs.clear();
    }

    // One note channel pair, in a column's position order.
    struct KeyPair {
        int slot;
        int column;
        int32_t measure;
        uint32_t index;
        uint32_t length;
        std::string_view id;           // in the text being read
        const std::string* soundPath;  // resolved when the line was read; null without a sound
        bool longChannel;
        bool endId;  // the long-note end id while the long-note type was 2
        bool opens;  // a long-note channel, or a normal one while the long-note type was 2
    };

    void keyPair(const KeyPair& key) {
        const BmsPair pair{key.index, key.length, key.id};
        const int slot = key.slot;
        // An open slot is closed by the next long-channel pair or LNOBJ end id, whatever the pass;
        // that pair never becomes a note or sample itself.
        if (_open[slot] && (key.longChannel || key.endId)) {
            closeNote(slot, key.measure, pair, key.longChannel);
            return;
        }
        if (_pass == Pass::Samples) {
            // In the samples pass a pair without a sound neither adds a sample nor opens its slot,
            // so its closing pair is later taken as a sample of its own.
            if (addSample(key.measure, pair, true, key.soundPath) && key.opens) _open[slot] = true;
            return;
        }
        ++noteCount;
        if (_pass == Pass::Header) {
            // Opening is tracked in the header pass only so that closing pairs are not counted.
            _open[slot] = _open[slot] || key.opens;
            return;
        }
        auto* note = new HitObjectMania;
        note->start.measure = key.measure;
        note->start.pos.beat = 0;
        note->start.pos.numerator = pair.index;
        note->start.pos.denominator = pair.length;
        note->setColumn(static_cast<uint8_t>(key.column));
        // soundName keeps the id as written, and soundPath holds the file resolved when the line
        // was read.
        note->soundName = key.id;
        if (key.soundPath) note->soundPath = *key.soundPath;
        // A long channel's note is a hold from the start; a type-2 opener stays a tap until an end
        // id closes it.
        if (key.longChannel) note->flags = NoteFlag::Hold;
        _chart.notes.push_back(note);
        // A new opener replaces any earlier note still open in the slot, which then stays
        // unclosed.
        if (key.opens) {
            _open[slot] = true;
            _openNote[slot] = note;
        }
    }

    void closeNote(int slot, int32_t measure, const BmsPair& pair, bool longChannel) {
        // Outside the full pass no note is stored, so only the open flag is cleared.
        _open[slot] = false;
        HitObjectMania* note = _openNote[slot];
        _openNote[slot] = nullptr;
        if (!note) return;
        note->end.measure = measure;
        note->end.pos.beat = 0;
        note->end.pos.numerator = pair.index;
        note->end.pos.denominator = pair.length;
        // An LNOBJ end turns the opener into a hold; a long-channel note already is one.
        if (!longChannel) note->setKind(NoteFlag::Hold);
    }

    // Sounds are looked up when a channel line is read: a definition written
    // after the lines that use its id does not reach them.
    const std::string* soundOf(const BmsPair& pair) const { return _chart.soundPathOf(pair.id); }

    // A key sound at the pair's position; false when its id has no sound.
    bool addSample(int32_t measure, const BmsPair& pair, bool keepIndex, const std::string* path) {
        // An id with no definition, or one defined with an empty path, adds nothing.
        if (!path || path->empty()) return false;
        auto* sample = new SampleObject;
        sample->soundName = std::string(pair.id);
        sample->soundPath = *path;
        sample->beat = measure;
        // frac is the position within the measure, e.g. index 3 of 4 gives 0.75; timeEvents reads
        // it with beat as the measure.
        sample->frac = static_cast<float>(pair.index) / static_cast<float>(pair.length);
        if (keepIndex) {
            sample->numerator = pair.index;
            sample->denominator = pair.length;
        }
        (_sampleOut ? *_sampleOut : _chart.samples).push_back(sample);
        return true;
    }

    void addBgaItem(int32_t measure, const BmsPair& pair, int32_t layer) {
        auto* item = new BGAItem;
        item->beat = measure;
        item->frac = static_cast<float>(pair.index) / static_cast<float>(pair.length);
        item->numerator = pair.index;
        item->denominator = pair.length;
        item->layer = layer;
        auto it = _chart._images.find(bmsId(pair.id));
        // An id without an image definition keeps its position but gets the undefined bit and no
        // file, e.g. base layer 1 becomes 0x41.
        if (it == _chart._images.end())
            item->layer |= BGAItem::kUndefined;
        else
            item->file = it->second;
        _chart._bgaItems.push_back(item);
    }

    ChartBMS& _chart;
    Pass _pass;
    // When set, samples go to this list instead of the chart's.
    SampleList* _sampleOut;
    bool _showBga = false;
    // 1 until LNTYPE or LNOBJ sets it; with 2, normal channels open long notes that _lnEnd closes.
    int _lnType = 1;
    std::string _lnEnd;
    std::array<bool, 2 * kColumns> _open{};
    std::array<HitObjectMania*, 2 * kColumns> _openNote{};
    std::vector<KeyPair> _keyPairs;
};

namespace {

// Gives notes their times and beat positions inside their measures.
void timeNotes(const ParserBMS& parser, HitObjectList& notes, int shift) {
    // Times a position from its measure and fraction, then rewrites its beat fields by passing the
    // index scaled by the measure's signature, over the pair's length, to beatFromRatio: index 1
    // of 2 in a 4-beat measure passes 4 over 2. A zero length reads as 1.
    auto place = [&](NotePosition& position) {
        float signature = 4;
        const uint32_t index = position.pos.numerator;
        const uint32_t length = position.pos.denominator ? position.pos.denominator : 1;
        position.time = roundMs(parser.timeAt(position.measure, static_cast<double>(index) / length, &signature));
        // The scaled index is truncated and clamped into the uint32 range before the cast.
        const double row = std::clamp(std::trunc(index * static_cast<double>(signature)), 0.0, 4294967295.0);
        int32_t whole;
        uint32_t numerator, denominator;
        beatFromRatio(static_cast<uint32_t>(row), length, whole, numerator, denominator);
        position.pos.beat = whole;
        position.pos.numerator = numerator;
        position.pos.denominator = denominator;
    };
    for (HitObject* note : notes) {
        auto* column = static_cast<HitObjectMania*>(note);
        // The column shift chosen in read is applied here, e.g. column 1 with shift -1 becomes 0.
        column->setColumn(static_cast<uint8_t>(column->column + shift));
        place(note->start);
        // A long note whose end never comes is played as a plain note.
        const bool closed = note->end.pos.denominator != 0;
        if (note->flags & NoteFlag::Hold && closed) place(note->end);
        // Holds whose end was never set, and holds that end before they start in time, fall back
        // to taps with end equal to start.
        if (!(note->flags & NoteFlag::Hold) || !closed || note->end.time < note->start.time) {
            note->flags = NoteFlag::Tap;
            copyNotePosition(note->start, note->end);
        }
    }
}

template<class List> void timeEvents(const ParserBMS& parser, List& events) {
    // beat holds the measure here, so events are timed from measure and fraction.
    for (auto* event : events) event->time = roundMs(parser.timeAt(event->beat, event->frac));
}

}  // namespace

ChartBMS::~ChartBMS() { unload(); }

// The extension after the last dot is compared in lower case: bme and bml read as kBme, pms as
// kPms, and anything else, or no dot, as kBms.
ChartBMS::Kind ChartBMS::detectKind(const std::string& path) {
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : toLower(std::string_view(path).substr(dot + 1));
    if (extension == "bme" || extension == "bml") return kBme;
    if (extension == "pms") return kPms;
    return kBms;
}

// The chart owns its image events and deletes them here; the id maps are cleared before the base
// unload.
void ChartBMS::unload() {
    _sounds.clear();
    _images.clear();
    for (BGAItem* item : _bgaItems) delete item;
    _bgaItems.clear();
    VtChart::unload();
}

// Maps a sound id to its resolved file; an unknown or empty id gives an empty string.
std::string ChartBMS::resolveFile(const std::string& id) {
    const std::string* path = soundPathOf(id);
    return path ? *path : "";
}

const std::string* ChartBMS::soundPathOf(std::string_view id) const {
    if (id.empty()) return nullptr;
    auto it = _sounds.find(bmsId(id));
    return it == _sounds.end() ? nullptr : &it->second;
}

// A chart loaded for one side does not count as loaded for the other, since which channels are
// background depends on playSecondSide.
bool ChartBMS::isLoaded() const { return playSecondSide == _loadedSide && VtChart::isLoaded(); }

int ChartBMS::channelToColumn(int channel) const {
    if (_kind == kPms) {
        // PMS buttons: channels 11 to 15 give columns 0 to 4 and 22 to 25 give 5 to 8; the long
        // channels 51 to 55 and 62 to 65 map the same way.
        if ((channel >= 11 && channel <= 15) || (channel >= 51 && channel <= 55)) return channel % 10 - 1;
        if ((channel >= 22 && channel <= 25) || (channel >= 62 && channel <= 65)) return channel % 10 + 3;
        return -1;
    }
    const bool noteChannel = (channel >= 11 && channel <= 19) || (channel >= 21 && channel <= 29) ||
                             (channel >= 51 && channel <= 59) || (channel >= 61 && channel <= 69);
    if (!noteChannel) return -1;
    // Indexed by the last digit: 6 gives column 0, 1 to 5 give 1 to 5, 8 and 9 give 6 and 7, and 7
    // repeats 5; both sides map the same way.
    static const int columns[] = {-1, 1, 2, 3, 4, 5, 0, 5, 6, 7};
    return columns[channel % 10];
}

bool ChartBMS::isBackgroundChannel(int channel) const {
    if (_kind == kPms) return false;
    const bool first = (channel >= 11 && channel <= 19) || (channel >= 51 && channel <= 59);
    // PMS charts have no background channels; otherwise the side not played is background.
    return playSecondSide ? first : isSecondSideChannel(channel);
}

void ChartBMS::beforeReading() { _kind = detectKind(record.path()); }

int ChartBMS::read(std::string_view text, bool headerOnly) {
    try {
        BmsReading reading(*this, headerOnly ? Pass::Header : Pass::Full, nullptr);
        reading.read(text);
        ParserBMS& parser = reading.parser;
        // A file without note lines or tempo data, or one aborted over its channels, fails with
        // NoTempo.
        if (reading.aborted || !reading.sawNoteLine || !parser.hasData()) return ChartLoad::NoTempo;

        parser.buildTimeline();
        // At this point only measure starts can be timed, so the length spans from the lowest to
        // the highest note measure's start; a full load replaces the span with real note times.
        const double first = parser.timeAt(reading.lowMeasure, 0);
        const double last = parser.timeAt(reading.highMeasure, 0);
        record.set_length(static_cast<uint32_t>(clampToInt32(last - first)));
        firstNoteTime = clampToInt32(first);
        lastNoteEnd = clampToInt32(last);
        record.set_mode(ChartMode::BMS);
        record.set_notes(reading.noteCount);
        record.set_minbpm(static_cast<float>(parser.lowestBpm));
        record.set_maxbpm(static_cast<float>(parser.highestBpm));
        // The negated test also catches NaN and zero: without a usable BPM header the record takes
        // the main tempo of the sections.
        if (!(record.bpm() >= 0.000001f)) {
            TimePointList sections;
            // take is false so the parser keeps its sections for the timing below.
            parser.getTimePoints(sections, false);
            record.set_bpm(static_cast<float>(parser.mainBpm(sections)));
        }
        // Without column 0 the record drops a column: PMS charts are set to 5 columns, others get
        // one fewer.
        if (!reading.column0Used) {
            if (_kind == kPms)
                record.set_column(5);
            else if (record.column() > 0)
                record.set_column(record.column() - 1);
        }

        if (!headerOnly) {
            // A header can pass while the full load finds no notes, e.g. when every note channel
            // is background for the side played.
            if (notes.empty()) return ChartLoad::NoNotes;
            // Without the scratch (or PMS's first button) every column moves
            // left; a PMS chart never moves further than its lowest column.
            int shift = 0;
            if (!reading.column0Used) shift = _kind == kPms ? -std::min(2, reading.lowestColumn) : -1;
            timeNotes(parser, notes, shift);
            timeEvents(parser, samples);
            timeEvents(parser, _bgaItems);
            // Sections move to the chart only after every time has been computed from them.
            parser.takeTimePoints(timePoints);
            std::sort(notes.begin(), notes.end(), HitObject::lessByTime);
            std::sort(samples.begin(), samples.end(), SampleObject::lessByTime);
            std::sort(_bgaItems.begin(), _bgaItems.end(), BGAItem::lessByTime);
            // The note span is taken again from the sorted notes, replacing the span based on
            // measures.
            firstNoteTime = notes.front()->start.time;
            lastNoteEnd = notes.back()->end.time;
            loaded = true;
            // Records which side was loaded, for isLoaded.
            _loadedSide = playSecondSide;
        } else if (!record.locked()) {
            nameVersion(reading.difficulty, reading.level);
        }
    } catch (const std::exception& e) {
        // Any exception from parsing is logged and reported as NoTempo; objects already added stay
        // in the chart.
        Logger::getInstance()->log("Parser", "%s", e.what());
        return ChartLoad::NoTempo;
    }
    // Header and full loads both mark the record as changed.
    dirty = true;
    return ChartLoad::Ok;
}

void ChartBMS::nameVersion(int difficulty, int level) {
    const size_t open = title.rfind('[');
    // A title ending in a bracketed tag gives the version: Song [Hard] gives version Hard and
    // title Song with its trailing space; a title starting with the bracket keeps it.
    if (title.ends_with("]") && open != std::string::npos && open >= 1) {
        record.set_version(title.substr(open + 1, title.size() - open - 2));
        title.erase(open);
    } else {
        // DIFFICULTY 0 gives an empty version name.
        static const char* const names[] = {"", "Beginner", "Normal", "Hyper", "Another", "Insane"};
        if (difficulty >= 0 && difficulty <= 5) {
            record.set_version(names[difficulty]);
        } else {
            // Otherwise the file name without its extension becomes the version, e.g. normal.bms
            // gives normal, when at least two characters come before the dot.
            std::string name = record.path();
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos && slash >= 2) name = name.substr(slash + 1);
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos && dot >= 2) record.set_version(name.substr(0, dot));
        }
    }
    // A PLAYLEVEL is appended to the version: Hyper with level 12 gives Hyper(Lv.12).
    if (level != 0) record.set_version(record.version() + "(Lv." + std::to_string(level) + ")");
}

std::unique_ptr<SampleList> ChartBMS::loadSamples() {
    if (record.path().empty()) return nullptr;
    // The file is read again because the header pass stores no sounds; a missing path or
    // unreadable file gives null.
    const std::shared_ptr<const ChartFile> file = ChartFile::read(record.path(), textDecoding());
    if (!file) return nullptr;
    auto list = std::make_unique<SampleList>();
    // Sound definitions and the kind are rebuilt from this file before reading.
    _sounds.clear();
    _kind = detectKind(record.path());
    try {
        BmsReading reading(*this, Pass::Samples, list.get());
        reading.read(file->text());
        // Without tempo data the samples are returned untimed.
        if (reading.parser.hasData()) {
            reading.parser.buildTimeline();
            timeEvents(reading.parser, *list);
            std::sort(list->begin(), list->end(), SampleObject::lessByTime);
        }
    } catch (const std::exception&) {
        // The list stays as far as it was built, untimed.
    }
    return list;
}
