#pragma once
#include <string>

#include "ForeignChart.h"
#include "MultiChart.h"

// A StepMania file (".sm"): each "#NOTES" block with notes is one sub-chart,
// a key-mode chart of 4 to 10 columns with taps and holds.
class ChartSM : public ForeignChart<MultiChart> {
public:
    int getFormat() const override { return ChartFormat::StepMania; }
    // The music alone, at time 0.
    std::unique_ptr<SampleList> loadSamples() override;

    void addSubChart();
    // Removes "//" comments (with their line end), tabs and line breaks.
    static std::string stripValue(std::string_view value);
    static int columnsForStepsType(std::string_view type);

protected:
    // UTF-8 unless the text cannot be.
    TextDecoding textDecoding() const override { return {TextDecoding::PreferUtf8, '\n'}; }
    int read(std::string_view text, bool headerOnly) override;
};
