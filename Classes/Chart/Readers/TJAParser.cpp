/*
 * Reads the courses of a TJA chart into taiko notes and tempo sections. Header lines become
 * properties with upper-cased keys. #START resets the course state from those properties. Note
 * characters are buffered for the current measure, and commands met inside it are queued as events
 * tagged with the buffer position they precede. endMeasure walks the buffer and moves the clock
 * only when needed, so each event and note gets the exact time of its position; it sends notes and
 * sections to _noteTarget and _sectionTarget when these are set. Branch commands rewind the clock
 * for each alternative, and only the master branch is recorded.
 */
#include "TJAParser.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "ChartMode.h"
#include "Logger.h"
#include "ReaderText.h"

using namespace ReaderText;

namespace {

namespace Code {
constexpr int Unknown = -1;
constexpr int Start = 0;
constexpr int End = 1;
constexpr int HbScroll = 2;
constexpr int BpmChange = 3;
constexpr int Delay = 4;
constexpr int Measure = 5;
constexpr int Scroll = 6;
constexpr int GogoStart = 7;
constexpr int GogoEnd = 8;
constexpr int BarLineOn = 9;
constexpr int BarLineOff = 10;
constexpr int Section = 11;
constexpr int BranchStart = 12;
constexpr int BranchEnd = 13;
constexpr int Normal = 14;
constexpr int Hard = 15;
constexpr int Master = 16;
}

// With prefix the upper-cased line need only start with text, otherwise it must equal it; the
// first matching row in table order wins.
struct CommandRow {
    const char* text;
    bool prefix;
    int code;
};

// "#E" is how most files name the second branch; it skips like "#H".
// "#START" may name a player ("#START P1", "#START P2" in a double-play file):
// each player's course is read as a course of its own. The rows that map to
// HbScroll are commands real files carry for other players' display or lyrics:
// they change nothing here, so they are taken and ignored instead of failing
// the file.
const CommandRow kCommands[] = {
    {"#START", false, Code::Start},
    {"#END", false, Code::End},
    {"#BMSCROLL", false, Code::HbScroll},
    {"#LEVELHOLD", false, Code::HbScroll},
    {"#LYRIC", true, Code::HbScroll},
    {"#NEXTSONG", true, Code::HbScroll},
    {"#SENOTECHANGE", true, Code::HbScroll},
    {"#DIRECTION", true, Code::HbScroll},
    {"#SUDDEN", true, Code::HbScroll},
    {"#JPOSSCROLL", true, Code::HbScroll},
    {"#HBSCROLL", false, Code::HbScroll},
    {"#BPMCHANGE", true, Code::BpmChange},
    {"#DELAY", true, Code::Delay},
    {"#MEASURE", true, Code::Measure},
    {"#SCROLL", true, Code::Scroll},
    {"#GOGOSTART", false, Code::GogoStart},
    {"#GOGOEND", false, Code::GogoEnd},
    {"#BARLINEON", false, Code::BarLineOn},
    {"#BARLINEOFF", false, Code::BarLineOff},
    {"#SECTION", false, Code::Section},
    {"#BRANCHSTART", true, Code::BranchStart},
    {"#BRANCHEND", false, Code::BranchEnd},
    {"#N", false, Code::Normal},
    {"#H", false, Code::Hard},
    {"#E", false, Code::Hard},
    {"#M", false, Code::Master},
};

// "#START", alone or followed by a player: "P" and a number.
bool isStartWithPlayer(std::string_view upper) {
    // The player may follow without a blank: "#START P2" and "#STARTP2" match, while "#START P"
    // and "#STARTX" do not.
    if (!upper.starts_with("#START")) return false;
    const std::string_view player = skipLeadingBlanks(upper.substr(6));
    return player.size() > 1 && player[0] == 'P' && player.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// The text after the line's first run of blanks.
std::string argumentOf(const std::string& line) {
    // "#BPMCHANGE 150" gives "150"; a prefix command written without a blank, such as "#SCROLL2",
    // gets an empty argument.
    const size_t blank = line.find_first_of(" \t");
    if (blank == std::string::npos) return "";
    const size_t start = line.find_first_not_of(" \t", blank);
    return start == std::string::npos ? "" : line.substr(start);
}

bool readNumber(const std::string& text, double& value) {
    double parsed;
    // Infinity and NaN count as failure, and value is then left untouched, so callers can keep a
    // default in it.
    if (!readDouble(text, parsed) || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace

std::string TJAParser::cleanLine(std::string_view text) {
    // Everything from the first // on is dropped, wherever it stands, and then the trailing
    // blanks.
    return std::string(trimRight(text.substr(0, text.find("//"))));
}

std::string TJAParser::courseName(const std::string& value) {
    static const char* const names[] = {"Kantan", "Futsuu", "Muzukashii", "Oni", "Oni Ura"};
    // Digits 0 to 4 name the courses; any other value, such as "Oni" or "5", is kept as written.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '4') return names[value[0] - '0'];
    return value;
}

bool TJAParser::readHeaderLine(std::string_view line) {
    const std::string clean = cleanLine(line);
    const size_t colon = clean.find(':');
    if (colon == std::string::npos) return false;
    // Only the key is upper-cased. The value keeps its case and any blank after the colon, which
    // the number readers skip. A repeated key replaces the earlier value.
    std::string key = clean.substr(0, colon);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    _properties[key] = clean.substr(colon + 1);
    return true;
}

std::string TJAParser::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? "" : it->second;
}

int TJAParser::commandCode(std::string_view line) {
    std::string upper(line);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const CommandRow& row : kCommands) {
        if (row.prefix ? upper.starts_with(row.text) : upper == row.text) return row.code;
    }
    return isStartWithPlayer(upper) ? Code::Start : Code::Unknown;
}

int TJAParser::handleCommand(std::string_view line, bool skip) {
    const int code = commandCode(line);
    // Nothing of a dropped course is read up to its end.
    if (_courseDropped && _inChart && code != Code::End && code != Code::Start) return code;
    switch (code) {
        case Code::Unknown:
            if (_inChart) throw ParseTJAError("Unknown #EVENT");
            // Between and after the courses nothing depends on it.
            Logger::getInstance()->log("Parser", "Unknown command %.*s outside a course is ignored",
                                       static_cast<int>(line.size()), line.data());
            return code;
        case Code::Start:
            _courseDropped = false;
            // A BPM that is not a number drops only this course: its commands up to #END are
            // ignored, and no measure is flushed at its end.
            if (hasProperty("BPM") && !readNumber(getProperty("BPM"), _bpm)) {
                Logger::getInstance()->log("Parser", "A course with the BPM \"%s\", not a number, is skipped",
                                           getProperty("BPM").c_str());
                _courseDropped = true;
                _inChart = true;
                return code;
            }
            // beginCourse fails when BPM is missing or not above zero, or when OFFSET is not
            // finite. It also clears the event queue, so the start event must be queued after it.
            if (!beginCourse()) throw ParseTJAError("TJA properties error");
            _inChart = true;
            _skipBranch = false;
            // The first position makes a tempo section, except in a course that is skipped.
            if (!skip) _events.push_back({0, Code::Start, std::string(line)});
            return code;
        case Code::End:
            // With endOfCourse, a last measure that holds no characters adds no time to the course
            // length.
            if (!_courseDropped) endMeasure(true);
            _inChart = false;
            _skipBranch = true;
            return code;
        case Code::HbScroll: return code;
        default:
            // The position is the number of note characters buffered so far, so the command takes
            // effect at the character that follows it.
            if (!skip) _events.push_back({static_cast<int32_t>(_measureBuffer.size()), code, std::string(line)});
            return code;
    }
}

bool TJAParser::beginCourse() {
    if (!hasProperty("BPM")) return false;
    // The result is ignored because handleCommand has already dropped a course whose BPM is not a
    // number.
    readNumber(getProperty("BPM"), _bpm);
    // Without an offset the first measure starts at the music's start.
    double offset = hasProperty("OFFSET") ? -_offset : 0;
    readNumber(getProperty("OFFSET"), offset);
    // A tempo of zero or less has no beat length at all.
    if (!(_bpm > 0) || !std::isfinite(offset)) return false;
    _offset = -offset;
    _measureBuffer.clear();
    _events.clear();
    _measure = 0;
    _time = _offset;
    _beat = 0;
    _measureStartBeat = 0;
    _measureNumerator = 4;
    _measureDenominator = 4;
    _measureLength = 4.0;
    _secondsPerBeat = 60 / _bpm;
    _scroll = 1.0;
    _barLine = true;
    _noteCount = 0;
    _lowestBpm = _highestBpm = static_cast<float>(_bpm);
    _lastNote = nullptr;
    _balloons.clear();
    _branchStart.reset();
    _masterEnd.reset();
    if (hasProperty("BALLOON")) {
        const std::string value = getProperty("BALLOON");
        // "4, 6,x" gives 4 and 6; reading stops at text that is not a number or at a number with
        // no comma after it. Counts of zero or less become 1.
        const char* p = value.c_str();
        for (;;) {
            char* end = nullptr;
            const long count = std::strtol(p, &end, 10);
            if (end == p) break;
            _balloons.push_back(count > 0 ? static_cast<int32_t>(std::min<long>(count, INT32_MAX)) : 1);
            while (*end == ' ' || *end == '\t') ++end;
            if (*end != ',') break;
            p = end + 1;
        }
    }
    return true;
}

bool TJAParser::addNoteChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes above ASCII are refused before isalnum, whose answer for them depends on the locale.
    // Letters are buffered like digits and take a position in the measure.
    if (byte >= 0x80) return false;
    if (std::isalnum(byte)) {
        _measureBuffer += c;
        return true;
    }
    return std::isblank(byte) != 0;
}

void TJAParser::moveClock(size_t positions, size_t total) {
    // A four-beat measure of 16 positions gives 1 beat for 4 positions, which is 0.5 s at 120 BPM.
    const double beats = static_cast<double>(positions) * _measureLength / static_cast<double>(total);
    _time += _secondsPerBeat * beats;
    _beat += beats;
}

void TJAParser::endMeasure(bool endOfCourse) {
    // This is set first so that notes and sections of this measure are placed relative to its
    // start.
    _measureStartBeat = _beat;
    const size_t n = _measureBuffer.size();
    // pending counts the positions passed since the clock last moved. It is spent just before the
    // first due event, so an event at position 8 affects only what comes from position 8 on. At
    // most one section is made per position.
    auto applyDue = [&](size_t position, size_t& pending) {
        bool applied = false;
        while (!_events.empty() && static_cast<size_t>(std::max(0, _events.front().position)) <= position) {
            if (pending > 0) {
                moveClock(pending, n);
                pending = 0;
            }
            applyEvent(_events.front());
            _events.pop_front();
            applied = true;
        }
        if (applied && !_skipBranch && _sectionTarget) makeSection();
    };
    if (n > 0) {
        size_t pending = 0;
        for (size_t i = 0; i < n; ++i) {
            applyDue(i, pending);
            const char c = _measureBuffer[i];
            // Only the branch that is played counts: the others are alternatives.
            if (!_skipBranch && c != '0' && c != '8') ++_noteCount;
            if (c != '0') {
                // The clock moves before the note is made, so the note gets its own position's
                // time.
                moveClock(pending, n);
                pending = 0;
                if (!_skipBranch && _noteTarget) {
                    if (HitObjectTaiko* note = makeNote(c)) {
                        _lastNote = note;
                        _noteTarget->push_back(note);
                    }
                }
            }
            ++pending;
        }
        // For example, "1010" in 4/4 at 120 BPM gives notes at the measure start and 1 s later,
        // and the measure ends 2 s after its start.
        moveClock(pending, n);
    } else {
        size_t none = 0;
        // A measure without characters applies all its events at its start and then lasts a full
        // measureLength.
        applyDue(std::numeric_limits<size_t>::max(), none);
        if (!endOfCourse) {
            _time += _measureLength * _secondsPerBeat;
            _beat += _measureLength;
        }
    }
    _measureBuffer.clear();
    _events.clear();
    ++_measure;
}

void TJAParser::applyEvent(const TJAEvent& event) {
    const std::string argument = argumentOf(event.text);
    double value;
    switch (event.code) {
        // These change no state; their only effect is the section that applyDue makes after them.
        case Code::Start:
        case Code::GogoStart:
        case Code::GogoEnd:
        case Code::Section: break;
        case Code::BpmChange:
            // A tempo of zero or less is ignored.
            if (readNumber(argument, value) && value > 0) {
                _secondsPerBeat = 60 / value;
                _lowestBpm = std::min(_lowestBpm, static_cast<float>(value));
                _highestBpm = std::max(_highestBpm, static_cast<float>(value));
            }
            break;
        case Code::Delay:
            if (readNumber(argument, value)) _time += value;
            break;
        case Code::Measure: {
            int numerator, denominator;
            // "3/4" gives 3 beats and "7/8" gives 3.5. One character separates the numbers, and a
            // numerator of 0 makes a measure with no length.
            if (std::sscanf(argument.c_str(), "%d%*c%d", &numerator, &denominator) == 2 && denominator > 0 &&
                numerator >= 0) {
                _measureNumerator = numerator;
                _measureDenominator = denominator;
                _measureLength = numerator * 4.0 / denominator;
            }
            break;
        }
        case Code::Scroll:
            // A scroll of zero would make the beat infinitely long on screen.
            if (readNumber(argument, value) && value != 0) _scroll = value;
            break;
        case Code::BarLineOn: _barLine = true; break;
        case Code::BarLineOff: _barLine = false; break;
        case Code::BranchStart:
            // A branch section left open is closed first. Then the clock here is saved, and
            // nothing is recorded until #M.
            leaveBranches();
            _branchStart = clock();
            _skipBranch = true;
            break;
        case Code::Normal:
        case Code::Hard: enterBranch(false); break;
        case Code::Master: enterBranch(true); break;
        case Code::BranchEnd: leaveBranches(); break;
        default: throw ParseTJAError("Error while processing #EVENT");
    }
}

TJAParser::Clock TJAParser::clock() const {
    return {_measure,       _time,           _beat,   _measureNumerator, _measureDenominator,
            _measureLength, _secondsPerBeat, _scroll, _barLine};
}

void TJAParser::setClock(const Clock& clock) {
    _measure = clock.measure;
    _time = clock.time;
    _beat = clock.beat;
    _measureStartBeat = clock.beat;
    _measureNumerator = clock.measureNumerator;
    _measureDenominator = clock.measureDenominator;
    _measureLength = clock.measureLength;
    _secondsPerBeat = clock.secondsPerBeat;
    _scroll = clock.scroll;
    _barLine = clock.barLine;
}

// Starts the next branch of a branch section at the section's start; the
// master branch's end is kept for the measures after the section.
void TJAParser::enterBranch(bool master) {
    if (_branchStart) {
        // If recording was on, the branch just played was the master, so its end is saved before
        // rewinding. With #N, #E, #M in that order, the first two are skipped and #M plays last
        // from the start.
        if (!_skipBranch) _masterEnd = clock();
        setClock(*_branchStart);
    }
    _skipBranch = !master;
}

// Ends a branch section: the course goes on where its master branch ended.
void TJAParser::leaveBranches() {
    // This applies when the master was not the last branch: the clock stands at the end of a
    // skipped branch and jumps to the master's end.
    if (_branchStart && _skipBranch && _masterEnd) setClock(*_masterEnd);
    _branchStart.reset();
    _masterEnd.reset();
    _skipBranch = false;
}

void TJAParser::makeSection() {
    auto* section = new TimePointTaiko;
    section->start = _time * 1000;
    // Scroll shortens the beat on screen: 120 BPM with scroll 2 gives 250 ms per beat.
    section->msPerBeat = 1000 * _secondsPerBeat / _scroll;
    section->multiplier = _scroll;
    section->beat = _measure;
    section->position = _beat - _measureStartBeat;
    section->signature = static_cast<float>(_measureLength);
    section->barLine = _barLine;
    _sectionTarget->push_back(section);
}

HitObjectTaiko* TJAParser::makeNote(char c) {
    if (c < '1' || c > '9') return nullptr;
    NotePosition position;
    position.time = clampToInt32(_time * 1000);
    position.measure = _measure;
    // Only whole beats into the measure are kept, as a fraction of 0 over 1; the exact time is in
    // position.time, in milliseconds.
    position.pos.beat = clampToInt32(std::floor(_beat - _measureStartBeat));
    position.pos.numerator = 0;
    position.pos.denominator = 1;
    // '8' makes no note: it gives its position as the end of the last note of type 5, 6, 7 or 9.
    if (c == '8') {
        if (_lastNote &&
            (_lastNote->type == 5 || _lastNote->type == 6 || _lastNote->type == 7 || _lastNote->type == 9)) {
            copyNotePosition(position, _lastNote->end);
            if (_lastNote->flags & NoteFlag::Roll) _lastNote->setType(_lastNote->type, 0);
        }
        return nullptr;
    }
    auto* note = new HitObjectTaiko;
    copyNotePosition(position, note->start);
    copyNotePosition(position, note->end);
    int32_t given = 5;
    // 7 and 9 take the next BALLOON count in order; when there is none left, the count is 5.
    if ((c == '7' || c == '9') && !_balloons.empty()) {
        given = _balloons.front();
        _balloons.pop_front();
    }
    note->setType(c - '0', given);
    return note;
}

void TJAParser::fillRecord(vtproto::ChartRecord& record) const {
    // The course length is where the clock stands after the last measure, in milliseconds.
    record.set_length(static_cast<uint32_t>(clampToInt32(_time * 1000)));
    if (hasProperty("BPM")) record.set_bpm(static_cast<float>(std::atof(getProperty("BPM").c_str())));
    record.set_notes(static_cast<uint32_t>(_noteCount));
    record.set_minbpm(_lowestBpm);
    record.set_maxbpm(_highestBpm);
    record.set_mode(ChartMode::TJA);
    if (hasProperty("WAVE")) record.set_main_audio(getProperty("WAVE"));
    if (!record.locked()) {
        // Each course is named afresh, so a file without COURSE does not pile
        // up the levels of its earlier courses.
        std::string version = hasProperty("COURSE") ? courseName(getProperty("COURSE")) : "";
        // COURSE 3 with LEVEL 9 gives "Oni Lv.9", and LEVEL alone gives "Lv.9".
        if (hasProperty("LEVEL")) version += (version.empty() ? "" : " ") + std::string("Lv.") + getProperty("LEVEL");
        record.set_version(version);
    }
    if (hasProperty("COVER")) record.set_bgimage(getProperty("COVER"));
    if (hasProperty("AUTHOR")) record.set_creator(getProperty("AUTHOR"));
    if (hasProperty("DEMOSTART"))
        record.set_preview(static_cast<uint32_t>(clampToInt32(std::atof(getProperty("DEMOSTART").c_str()) * 1000)));
}

std::string TJAParser::buildTitle() const {
    std::string title = getProperty("TITLE");
    const std::string subtitle = getProperty("SUBTITLE");
    // SUBTITLE "--Remix" leaves the TITLE alone, while "Remix" gives "Title Remix".
    if (!subtitle.empty() && !subtitle.starts_with("--")) title += " " + subtitle;
    return title;
}
