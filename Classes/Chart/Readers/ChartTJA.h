#pragma once
#include "MultiChart.h"

// A TJA taiko file (".tja"): every course is one sub-chart of taiko notes,
// rolls and balloons.
class ChartTJA : public MultiChart {
public:
    int getFormat() const override { return ChartFormat::TJA; }
    // The music alone, placed so that the preview start lies at time 0.
    std::unique_ptr<SampleList> loadSamples() override;
    int load(const char* path, bool headerOnly) override;

    void addCourse();
};
