/*
 * Reads StepMania ".sm" charts. Statements cuts the text into ';'-ended statements with "//"
 * comments removed, and each "#TAG:value" statement is routed into the record or into a ParserSM.
 * A header read counts the "#NOTES" blocks, fills the record for each block and adds every block
 * that holds notes as a sub-chart. A full read parses only the block whose number equals
 * record.subindex(), then stops. Notes are timed from the tempo parsed so far, so #BPMS and
 * #OFFSET count only when they come before the block.
 */
#include "ChartSM.h"

#include <algorithm>
#include <cmath>

#include "ChartMode.h"
#include "Logger.h"
#include "ParserSM.h"
#include "ReaderSupport.h"
#include "ReaderText.h"

using namespace ReaderText;

namespace {

// The fields of a "#NOTES" value: steps type, description, difficulty,
// meter, groove values, note data. An empty field keeps its place, so a
// block without a description still finds its notes.
std::vector<std::string_view> noteFields(std::string_view value) {
    // For "dance-single:desc:Hard:9:0,0,0,0,0:0000" the six fields are type, description,
    // difficulty, meter, groove values and note data. The loop stops at six fields, so text after
    // a sixth ':' is dropped.
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t colon = value.find(':', start);
        // "dance-single::Hard" keeps an empty second field, so the difficulty stays at index 2.
        fields.push_back(skipLeadingBlanks(value.substr(start, colon == value.npos ? value.npos : colon - start)));
        if (colon == value.npos || fields.size() == 6) break;
        start = colon + 1;
    }
    return fields;
}

// Hands out the statements of a text (each up to the next ';') with their
// comments ("//" to the end of the line) removed: StepMania's own tools remove
// comments before they split statements, so that a ':' or ';' inside a
// comment can neither cut nor swallow a statement. A line end is added to a
// text without one. Only a statement that holds a comment is copied.
class Statements {
public:
    explicit Statements(std::string_view text) : _text(text) {}

    // The statement stays valid until the next call.
    bool next(std::string_view& statement) {
        if (_text.empty() || _done) return false;
        _copy.clear();
        bool copied = false;
        size_t start = _at;  // of the part not yet taken
        for (;;) {
            // _comment holds the next "//" at or after _at and is searched again only once _at has
            // passed it. kUnknown marks "not searched", which keeps it apart from npos, "none
            // left".
            if (_comment == kUnknown || _comment < _at) _comment = _text.find("//", _at);
            const size_t end = _text.find(';', _at);
            // A comment before the next ';' cannot end the statement. Text up to the comment is
            // copied and reading resumes at the comment's line end, so the lines of the statement
            // stay apart.
            if (_comment < end) {
                _copy.append(_text.substr(start, _comment - start));
                copied = true;
                const size_t lineEnd = _text.find('\n', _comment);
                _at = start = lineEnd == _text.npos ? _text.size() : lineEnd;  // the line end stays
                _comment = kUnknown;
                continue;
            }
            // With no ';' left, the rest of the text is the last statement, returned even when it
            // holds only blanks; read skips it when it lacks '#' and ':'.
            if (end == _text.npos) {
                _done = true;
                _copy.append(_text.substr(start));
                if (_text.back() != '\n') _copy += '\n';
                statement = _copy;
                return true;
            }
            _at = end + 1;
            // A statement without a comment is returned as a view into the text, with no copy.
            if (!copied) {
                statement = _text.substr(start, end - start);
                return true;
            }
            _copy.append(_text.substr(start, end - start));
            statement = _copy;
            return true;
        }
    }

private:
    static constexpr size_t kUnknown = std::string_view::npos - 1;
    std::string_view _text;
    std::string _copy;
    size_t _at = 0;
    size_t _comment = kUnknown;  // the next "//" at or after _at, once searched
    bool _done = false;
};

}  // namespace

// Drops tabs, line ends and "//" comments, including the line end that closes each comment; spaces
// stay. For example, "0000\n1000 // x\n0100" becomes "00001000 0100". A comment with no line end
// after it drops the rest of the value.
std::string ChartSM::stripValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    const auto kept = [](std::string_view rest) {
        size_t n = 0;
        while (n < rest.size() && rest[n] != '\t' && rest[n] != '\n' && rest[n] != '\r' &&
               !(rest[n] == '/' && rest.substr(n, 2) == "//"))
            ++n;
        return n;
    };
    while (!value.empty()) {
        const size_t run = kept(value);
        out.append(value.substr(0, run));
        value.remove_prefix(run);
        if (value.empty()) break;
        if (value.starts_with("//")) {
            const size_t lineEnd = value.find('\n');
            if (lineEnd == value.npos) break;
            value.remove_prefix(lineEnd + 1);
        } else {
            value.remove_prefix(1);
        }
    }
    return out;
}

// Steps types that are not in the table give 0 columns.
int ChartSM::columnsForStepsType(std::string_view type) {
    static const std::pair<const char*, int> table[] = {
        {"kb7-single", 7},   {"dance-single", 4}, {"dance-solo", 6},   {"dance-double", 8},
        {"dance-couple", 8}, {"pump-single", 5},  {"pump-double", 10}, {"pump-couple", 10},
        {"ez2-single", 5},   {"ez2-real", 7},     {"ez2-double", 10},  {"para-single", 5},
    };
    for (const auto& [name, columns] : table)
        if (type == name) return columns;
    return 0;
}

// Each call hands a fresh, empty ChartSM to MultiChart as the next sub-chart.
void ChartSM::addSubChart() { MultiChart::addSubChart(new ChartSM, true); }

// Only the music is listed as a sample for these charts.
std::unique_ptr<SampleList> ChartSM::loadSamples() { return musicSamples(*this, 0); }

int ChartSM::read(std::string_view text, bool headerOnly) {
    record.set_mode(ChartMode::StepMania);

    ParserSM parser;
    try {
        Statements statements(text);
        std::string_view statement;
        uint32_t block = 0;
        bool done = false;
        while (!done && statements.next(statement)) {
            statement = withoutLineEnd(statement);
            const size_t hash = statement.find('#');
            const size_t colon = statement.find(':');
            // A statement counts only if it has a '#' followed later by ':' and a non-empty value.
            // Text before the '#' is ignored, so "x#TITLE:Song" still yields tag "#TITLE" and
            // value "Song".
            if (hash == statement.npos || colon == statement.npos || colon < hash || colon + 1 == statement.size())
                continue;
            const std::string_view tag = statement.substr(hash, colon - hash);
            const std::string_view value = statement.substr(colon + 1);
            if (tag == "#TITLE") {
                title = value;
            } else if (tag == "#ARTIST") {
                artist = value;
            } else if (tag == "#CREATOR") {
                record.set_creator(std::string(value));
            } else if (tag == "#BACKGROUND") {
                record.set_bgimage(std::string(value));
            } else if (tag == "#MUSIC") {
                record.set_main_audio(std::string(value));
            } else if (tag == "#DISPLAYBPM") {
                record.set_bpm(static_cast<float>(toDouble(value)));
            } else if (tag == "#OFFSET") {
                // #OFFSET is given in seconds and the parser works in milliseconds, so 0.25
                // becomes 250.
                parser.offset = toDouble(value) * 1000;
            } else if (tag == "#BPMS") {
                parser.parsePairs(stripValue(value), false);
            } else if (tag == "#STOPS") {
                parser.parsePairs(stripValue(value), true);
            } else if (tag == "#NOTES") {
                // Every #NOTES block gets a number in file order, skipped or not, so subindex n
                // always picks the nth block.
                const uint32_t number = block++;
                if (!headerOnly && number != record.subindex()) continue;
                const std::string stripped = stripValue(value);
                const auto fields = noteFields(stripped);
                record.set_minbpm(static_cast<float>(parser.lowestBpm));
                record.set_maxbpm(static_cast<float>(parser.highestBpm));
                if (headerOnly) {
                    // Columns come from the steps type only in header reads; a full read uses the
                    // column count already stored in the record.
                    record.set_column(static_cast<uint32_t>(columnsForStepsType(fields[0])));
                    if (fields.size() > 2 && !record.locked()) record.set_version(std::string(fields[2]));
                }
                const bool hasData = fields.size() > 5;
                parser.columns = static_cast<int32_t>(record.column());
                // Notes cannot be timed without a tempo.
                if (hasData && parser.columns > 0 && !parser.hasData()) return ChartLoad::NoTempo;
                if (!headerOnly) {
                    if (hasData) record.set_notes(parser.parseNotes(notes, fields[5]));
                    // The chosen block has been parsed, so the loop ends here.
                    done = true;
                    continue;
                }
                record.set_notes(hasData ? parser.countNotes(fields[5]) : 0);
                // A block without note data or without a span of notes is not kept: the chart is
                // unloaded and the block skipped.
                if (!hasData || !parser.hasNoteSpan()) {
                    unload();
                    skipSubChart(true);
                    continue;
                }
                record.set_length(static_cast<uint32_t>(clampToInt32(parser.lastNoteTime - parser.firstNoteTime)));
                // A missing, zero or NaN #DISPLAYBPM is replaced by the main tempo worked out from
                // the parser's time points.
                if (!(record.bpm() >= 0.000001f)) {
                    TimePointList sections;
                    parser.getTimePoints(sections, false);
                    record.set_bpm(static_cast<float>(parser.mainBpm(sections)));
                }
                // The record fields set above describe this block when it is added as a sub-chart.
                addSubChart();
            }
        }
    } catch (const std::exception& e) {
        Logger::getInstance()->log("Parser", "%s", e.what());
        // Unlike the osu reader, an exception here ends the read as Unreadable.
        return ChartLoad::Unreadable;
    }
    firstNoteTime = clampToInt32(parser.firstNoteTime);
    lastNoteEnd = clampToInt32(parser.lastNoteTime);
    if (!headerOnly) {
        parser.takeTimePoints(timePoints);
        std::sort(notes.begin(), notes.end(), HitObject::lessByTime);
        loaded = true;
    }
    // dirty is set after header reads as well as full ones, since both change the record.
    dirty = true;
    return ChartLoad::Ok;
}
