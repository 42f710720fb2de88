#pragma once
#include <string>

#include "MultiChart.h"

// A StepMania file (".sm"): each "#NOTES" block with notes is one sub-chart,
// a key-mode chart of 4 to 10 columns with taps and holds.
class ChartSM : public MultiChart {
public:
    int getFormat() const override { return ChartFormat::StepMania; }
    // The music alone, at time 0.
    std::unique_ptr<SampleList> loadSamples() override;
    int load(const char* path, bool headerOnly) override;

    void addSubChart();
    // Removes "//" comments (with their line end), tabs and line breaks.
    static std::string stripValue(std::string_view value);
    static int columnsForStepsType(std::string_view type);
};
