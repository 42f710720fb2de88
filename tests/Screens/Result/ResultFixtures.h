#pragma once
#include <initializer_list>

#include "PlayInfo.h"
#include "PlayRecord.h"
#include "Score.h"
#include "VtChart.h"

// A chart whose reload answers what the test sets.
class PlainChart : public VtChart {
public:
    int getFormat() const override { return ChartFormat::VC; }
    int load(const char*, bool) override { return loadResult; }
    int loadResult = 0;
};

// A finished score of one note per judgement code (0 to 7).
inline Score* makeScore(std::initializer_list<int> codes, float offsetMean = 0) {
    auto* score = new Score();
    score->setNoteCount(static_cast<uint32_t>(codes.size()));
    for (int code : codes) score->addResult(code);
    score->finish();
    score->offsetMean = offsetMean;
    return score;
}

// A key-mode input record of that many cells, 10 ms apart.
inline PlayRecord* makeRecord(int cells) {
    auto* record = new PlayRecord();
    record->setMode(kModeKey);
    for (int i = 0; i < cells; ++i) {
        auto* cell = static_cast<PlayRecord::RecordCellKey*>(record->obtainCell());
        cell->time = i * 10;
        cell->type = 1;
        record->push(cell);
    }
    return record;
}
