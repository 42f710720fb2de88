#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "VtChart.h"

// Shared helpers of the chart reader tests.
namespace readertest {

std::string fixturePath(const std::string& name);

// Writes text to a fresh file below the test's temporary folder; returns its path.
std::string writeChart(const std::string& fileName, const std::string& text);

// A new chart of the class registered for the file's extension.
std::unique_ptr<VtChart> chartFor(const std::string& path);

// Header load of the file, then the sub-chart with the given index (the chart
// itself for single-chart files), fully loaded. The load code goes to *code.
std::unique_ptr<VtChart> loadChart(const std::string& path, int subindex, int* code);

// One note as the expected tables of the fixtures write it.
struct NoteRow {
    int start;
    int end;
    int lane;
    std::string kind;
    bool operator==(const NoteRow&) const = default;
    bool operator<(const NoteRow& o) const {
        return std::tie(start, lane, end, kind) < std::tie(o.start, o.lane, o.end, o.kind);
    }
};

std::ostream& operator<<(std::ostream& out, const NoteRow& row);

std::vector<NoteRow> rowsOf(VtChart& chart);
std::vector<NoteRow> readExpected(const std::string& path);
std::string describe(const std::vector<NoteRow>& rows);

}  // namespace readertest
