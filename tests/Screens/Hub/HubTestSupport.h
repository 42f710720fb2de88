#pragma once
#include "../../Chart/ChartTestSupport.h"
#include "ChartManager.h"
#include "ChartSet.h"
#include "VtChart.h"

#include <cstdint>
#include <filesystem>
#include <string>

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

// A song folder with the given number of own-format key charts, added to the library.
inline ChartSet* addSong(const std::string& folder, int charts) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < charts; ++i)
        charttest::writeFile(folder + "c" + std::to_string(i) + ".vc",
                             charttest::keyChart("Song", "V" + std::to_string(i), 3 + i));
    ChartManager library;
    return library->addSet(folder);
}

}  // namespace hubtest
