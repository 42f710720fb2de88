#pragma once
#include "ForeignChart.h"
#include "MultiChart.h"

// A TJA taiko file (".tja"): every course is one sub-chart of taiko notes,
// rolls and balloons.
class ChartTJA : public ForeignChart<MultiChart> {
public:
    int getFormat() const override { return ChartFormat::TJA; }
    // The music alone, placed so that the preview start lies at time 0.
    std::unique_ptr<SampleList> loadSamples() override;

    void addCourse();

protected:
    TextDecoding textDecoding() const override { return {TextDecoding::Detect, '\n'}; }
    int read(std::string_view text, bool headerOnly) override;
};
