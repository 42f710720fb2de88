/*
 * Checks that foreign chart formats need nothing beyond the reader registry. Scanning a folder
 * holding one fixture of any supported format yields a non-empty chart set. createForPath makes a
 * reader for each known extension in upper or lower case, and returns nullptr for an unknown one.
 */
#include "ChartReaderRegistry.h"
#include "ChartSet.h"
#include "TestEnvironment.h"
#include "VtChart.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// Song folders of foreign charts are recognised from the first scan, with no
// reader registration at start-up.
TEST(ForeignSongFolder, EveryReadFormatMakesAChartSet) {
    for (const char* file :
         {"osu_mania.osu", "bms_timing.bme", "bms_lnobj.bms", "pms_basic.pms", "sm_basic.sm", "tja_basic.tja"}) {
        SCOPED_TRACE(file);
        // Each format gets its own fresh folder, so the set sees only that one file.
        std::string folder = testenv::freshFolder(std::string("foreign-") + file);
        fs::copy_file(std::string(VIRETA_FIXTURES) + "/readers/" + file, folder + file);
        ChartSet set;
        set.record.set_path(folder);
        set.record.set_time(static_cast<uint32_t>(std::time(nullptr)));
        set.scan(true);
        EXPECT_GT(set.count(), 0u);
    }
}

TEST(ForeignSongFolder, RegistryKnowsEveryExtensionInAnyCase) {
    for (const char* path : {"a.osu", "a.BMS", "a.bme", "a.bml", "a.pms", "a.sm", "a.TJA", "a.vc"}) {
        SCOPED_TRACE(path);
        std::unique_ptr<VtChart> chart(ChartReaderRegistry::instance().createForPath(path));
        EXPECT_NE(chart, nullptr);
    }
    // An unknown extension gives no reader.
    EXPECT_EQ(ChartReaderRegistry::instance().createForPath("a.txt"), nullptr);
}
