/*
 * Reads a TJA file in one pass. A header-only read lists every course as a sub-chart. A full read
 * takes the notes of the one course whose number matches the record's sub-index. Header lines go
 * to the parser until a chart opens. Commands then mark where courses end, and note lines feed the
 * open course character by character. Parse errors come back as load codes, not exceptions.
 */
#include "ChartTJA.h"

#include "Logger.h"
#include "ReaderSupport.h"
#include "ReaderText.h"
#include "TJAParser.h"

void ChartTJA::addCourse() { addSubChart(new ChartTJA, true); }

std::unique_ptr<SampleList> ChartTJA::loadSamples() {
    return musicSamples(*this, -static_cast<int32_t>(record.preview()));
}

int ChartTJA::read(std::string_view text, bool headerOnly) {
    try {
        TJAParser parser(headerOnly ? nullptr : &timePoints, headerOnly ? nullptr : &notes);
        // With no course selected, skip below is always false in a header-only read, so the header
        // of every course is read.
        const int64_t selected = headerOnly ? -1 : static_cast<int64_t>(record.subindex());
        int64_t course = 0;
        ReaderText::Lines lines(text, '\n');
        std::string_view raw;
        while (lines.next(raw)) {
            const std::string line = TJAParser::cleanLine(raw);
            if (line.empty()) continue;
            const bool skip = !headerOnly && course != selected;
            if (line.front() == '#') {
                const bool wasInChart = parser.inChart();
                // Goes on only when handleCommand returns 1 while a chart was already open; every
                // other command is finished here.
                if (parser.handleCommand(line, skip) != 1 || !wasInChart) continue;
                if (parser.courseDropped()) {
                    if (headerOnly) skipSubChart(true);  // later courses keep their numbers
                } else if (!skip) {
                    parser.fillRecord(record);
                    title = parser.buildTitle();
                    artist = parser.getProperty("ARTIST");
                    firstNoteTime = ReaderText::clampToInt32(parser.offset() * 1000);
                    lastNoteEnd = static_cast<int32_t>(record.length());
                    if (headerOnly) addCourse();
                }
                // Dropped and skipped courses are counted too, so a course's number stays its
                // place in the file and matches the sub-index.
                ++course;
            } else if (parser.inChart()) {
                if (skip || parser.courseDropped()) continue;
                for (char c : line) {
                    if (c == ',')
                        parser.endMeasure(false);
                    else if (!parser.addNoteChar(c))
                        parser.addNoteChar('0');
                }
            } else {
                parser.readHeaderLine(line);
            }
        }
    } catch (const ParseTJAError& e) {
        // A ParseTJAError becomes NoTempo and any other exception becomes Unreadable; both are
        // logged first.
        Logger::getInstance()->log("Parser", "%s", e.what());
        return ChartLoad::NoTempo;
    } catch (const std::exception& e) {
        Logger::getInstance()->log("Parser", "%s", e.what());
        return ChartLoad::Unreadable;
    }
    // Only a full read marks the chart loaded, so load() reads a header-only chart again for its
    // notes.
    if (!headerOnly) {
        loaded = true;
    }
    dirty = true;
    return ChartLoad::Ok;
}
