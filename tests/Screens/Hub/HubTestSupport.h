#pragma once
#include "VtChart.h"

#include <cstdint>

namespace hubtest {

// A chart whose mode mask, column count, format and load result are set by
// the test; it reads no file.
class FakeChart : public VtChart {
public:
    FakeChart(uint32_t modeMask, uint32_t columns, int format = ChartFormat::VC) : _format(format) {
        record.set_mode(modeMask);
        record.set_column(columns);
    }

    int getFormat() const override { return _format; }
    int load(const char*, bool) override {
        ++loads;
        return loadResult;
    }

    int loadResult = ChartLoad::Ok;
    int loads = 0;

private:
    int _format;
};

}  // namespace hubtest
