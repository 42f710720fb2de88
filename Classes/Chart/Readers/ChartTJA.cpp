#include "ChartTJA.h"

#include <fstream>

#include "Logger.h"
#include "ReaderSupport.h"
#include "ReaderText.h"
#include "TJAParser.h"
#include "TextReader.h"

void ChartTJA::addCourse() { addSubChart(new ChartTJA, true); }

std::unique_ptr<SampleList> ChartTJA::loadSamples() {
    return musicSamples(*this, -static_cast<int32_t>(record.preview()));
}

int ChartTJA::load(const char* path, bool headerOnly) {
    if (isLoaded()) return ChartLoad::Ok;
    unload();
    std::ifstream in;
    if (const int opened = openChartFile(*this, path, in); opened != ChartLoad::Ok) return opened;

    try {
        TJAParser parser(headerOnly ? nullptr : &timePoints, headerOnly ? nullptr : &notes);
        TextReader text(&in);
        text.detectEncoding(false, 65536);
        const int64_t selected = headerOnly ? -1 : static_cast<int64_t>(record.subindex());
        int64_t course = 0;
        std::string raw;
        while (text.readLine(raw, '\n')) {
            const std::string line = TJAParser::cleanLine(raw);
            if (line.empty()) continue;
            const bool skip = !headerOnly && course != selected;
            if (line.front() == '#') {
                const bool wasInChart = parser.inChart();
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
        Logger::getInstance()->log("Parser", "%s", e.what());
        return ChartLoad::NoTempo;
    } catch (const std::exception& e) {
        Logger::getInstance()->log("Parser", "%s", e.what());
        return ChartLoad::Unreadable;
    }
    if (!headerOnly) {
        loaded = true;
        computeHash(record.path());
    }
    dirty = true;
    return ChartLoad::Ok;
}
