#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ChartSet.h"
#include "ReaderTestSupport.h"
#include "TestEnvironment.h"
#include "VtChart.h"

using namespace readertest;

// A song folder holding charts of every foreign format becomes one chart set
// with one chart per chart of each file.
TEST(SongFolder, ForeignChartsBecomeAChartSet) {
    chartFor("x.osu");  // registers the readers
    const std::string folder = testenv::freshFolder("song");
    for (const char* name : {"osu_mania.osu", "sm_multi.sm", "tja_basic.tja", "bms_timing.bme"})
        std::filesystem::copy_file(fixturePath(name), folder + name);

    ChartSet set;
    set.record.set_path(folder);
    set.scan(true);
    ASSERT_EQ(set.getChartCount(), 6u);  // 1 osu, 2 StepMania, 2 TJA, 1 BMS
    std::multiset<int> formats;
    for (VtChart* chart : set.getCharts()) formats.insert(chart->getFormat());
    EXPECT_EQ(formats, (std::multiset<int>{1, 2, 3, 3, 6, 6}));
    EXPECT_EQ(set.record.mode(), 0x1u | 0x10u | 0x20u | 0x400u);
    // The osu header load hands the song its texts in their own script.
    EXPECT_EQ(set.record.titleorg(), "Mania Fixture Unicode");
}
