/*
 * Checks the counts that ParserUtil::scanFolder returns for small folder trees, and how chart mode
 * masks map to mode ids through ParserUtil::getModeId and getModeOfChartType. The touch helper
 * creates a one-byte file together with any missing parent folders.
 */
#include "ChartMode.h"
#include "ChartVC.h"
#include "ParserUtil.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

}  // namespace

TEST(ParserUtil, ScanFolderTellsWhatATreeHolds) {
    std::string root = testenv::freshFolder("parser-util");
    touch(root + "both/song.OGG");
    touch(root + "both/sub/a.osu");
    touch(root + "images/cover.png");
    touch(root + "hidden/.x.mp3");
    touch(root + "hidden/.dir/a.vc");
    fs::create_directories(root + "empty");
    // Exact return values: 6 for audio plus a chart in a subfolder; 0 for images only, for files
    // or folders starting with a dot, or for an empty folder; 1 for a path that is a file or does
    // not exist.
    EXPECT_EQ(ParserUtil::scanFolder(root + "both/"), 6);
    EXPECT_EQ(ParserUtil::scanFolder(root + "images/"), 0);
    EXPECT_EQ(ParserUtil::scanFolder(root + "hidden/"), 0);
    EXPECT_EQ(ParserUtil::scanFolder(root + "empty/"), 0);
    EXPECT_EQ(ParserUtil::scanFolder(root + "images/cover.png/"), 1);
    EXPECT_EQ(ParserUtil::scanFolder(root + "nothing/"), 1);
}

TEST(ParserUtil, ModeIdOfOwnFormatCharts) {
    // A null chart gives 99, the same id as the unrecognised masks 0x01 and 0x400.
    EXPECT_EQ(ParserUtil::getModeId(nullptr), 99);
    struct Case {
        uint32_t mask;
        int id;
    };
    for (const Case& c :
         {Case{0x40, 0}, Case{0x80, 3}, Case{0x100, 4}, Case{0x200, 5}, Case{0x01, 99}, Case{0x400, 99}}) {
        ChartVC chart;
        chart.record.set_mode(c.mask);
        EXPECT_EQ(ParserUtil::getModeId(&chart), c.id) << c.mask;
    }
}

TEST(ChartMode, PlayModeOfMask) {
    struct Case {
        int mask, mode;
    };
    // Masks with several bits still map to one mode (0x50 to 0, 0x82 to 3, 0x300 to 5), while 0x08
    // and 0 both give 6.
    for (const Case& c : {Case{0x01, 0}, Case{0x50, 0}, Case{0x82, 3}, Case{0x100, 4}, Case{0x300, 5}, Case{0x400, 5},
                          Case{0x08, 6}, Case{0, 6}}) {
        EXPECT_EQ(getModeOfChartType(c.mask), c.mode) << c.mask;
    }
}
