/*
 * Helpers shared by the reader tests: they locate fixtures, write chart text into a fresh folder,
 * open a chart through the reader registry and load it, and reduce notes to sorted rows that can
 * be compared with an expected-rows file and printed on failure. loadChart runs the header load,
 * picks one subchart when the chart holds several, then runs the full load.
 */
#include "ReaderTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "ChartReaderRegistry.h"
#include "Readers/ForeignChartReaders.h"
#include "TestEnvironment.h"

namespace readertest {

std::string fixturePath(const std::string& name) { return std::string(VIRETA_FIXTURES) + "/readers/" + name; }

std::string writeChart(const std::string& fileName, const std::string& text) {
    // The counter gives each written chart its own folder, so a file from an earlier write is
    // never picked up.
    static int counter = 0;
    const std::string folder = testenv::freshFolder("chart" + std::to_string(++counter));
    const std::string path = folder + fileName;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::unique_ptr<VtChart> chartFor(const std::string& path) {
    // Readers are registered before the registry picks one by the file's path.
    registerForeignChartReaders();
    return std::unique_ptr<VtChart>(ChartReaderRegistry::instance().createForPath(path));
}

std::unique_ptr<VtChart> loadChart(const std::string& path, int subindex, int* code) {
    std::unique_ptr<VtChart> chart = chartFor(path);
    *code = chart->load(path.c_str(), true);
    if (*code != 0) return chart;
    // A multi chart hands out subcharts one at a time; each is owned at once, so every one not
    // matching subindex is destroyed at the end of its loop turn.
    if (chart->isMulti()) {
        std::unique_ptr<VtChart> wanted;
        while (VtChart* sub = chart->nextSubChart()) {
            std::unique_ptr<VtChart> owned(sub);
            if (static_cast<int>(sub->record.subindex()) == subindex) wanted = std::move(owned);
        }
        if (!wanted) {
            *code = -100;
            return chart;
        }
        chart = std::move(wanted);
    }
    *code = chart->load(nullptr, false);
    return chart;
}

std::vector<NoteRow> rowsOf(VtChart& chart) {
    std::vector<NoteRow> rows;
    for (const HitObject* note : chart.getNotes()) {
        // The lane is the mania column, the taiko type or the osu x position, and stays -1 for any
        // other note.
        int lane = -1;
        bool taiko = false;
        if (auto* column = dynamic_cast<const HitObjectMania*>(note)) {
            lane = column->column;
        } else if (auto* drum = dynamic_cast<const HitObjectTaiko*>(note)) {
            lane = drum->type;
            taiko = true;
        } else if (auto* osu = dynamic_cast<const HitObjectOsu*>(note)) {
            lane = osu->x;
        }
        std::string kind = "tap";
        // Flags are tested in order, so a note with Hold counts as a hold whatever else it
        // carries; Roll names a taiko roll or a slider.
        if (note->flags & NoteFlag::Hold)
            kind = "hold";
        else if (note->flags & NoteFlag::Roll)
            kind = taiko ? "roll" : "slider";
        else if (note->flags & NoteFlag::Spinner)
            kind = "spinner";
        rows.push_back({note->start.time, note->end.time, lane, kind});
    }
    // Sorting makes comparisons independent of the order in which the reader stored its notes.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<NoteRow> readExpected(const std::string& path) {
    std::ifstream in(path);
    std::vector<NoteRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped; each other line gives start, end,
        // lane and kind separated by whitespace.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        NoteRow row;
        fields >> row.start >> row.end >> row.lane >> row.kind;
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::ostream& operator<<(std::ostream& out, const NoteRow& row) {
    return out << row.start << " " << row.end << " " << row.lane << " " << row.kind;
}

std::string describe(const std::vector<NoteRow>& rows) {
    std::ostringstream out;
    for (const NoteRow& r : rows) out << r << "\n";
    return out.str();
}

}  // namespace readertest
