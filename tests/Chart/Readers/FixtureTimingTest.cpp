#include <gtest/gtest.h>

#include "ReaderTestSupport.h"

using namespace readertest;

// Every fixture is loaded the way the library does it (header load, then the
// full load of one sub-chart) and its notes are compared with the table worked
// out by hand next to it.
TEST(FixtureTiming, NotesMatchTheHandWorkedTables) {
    struct Case {
        const char* file;
        int subindex;
    };
    const Case cases[] = {
        {"bms_timing.bme", 0},   {"bms_lnobj.bms", 0}, {"pms_basic.pms", 0}, {"sm_basic.sm", 0},
        {"sm_multi.sm", 2},      {"osu_mania.osu", 0}, {"osu_catch.osu", 0}, {"osu_taiko.osu", 0},
        {"osu_standard.osu", 0}, {"tja_basic.tja", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int code = 0;
        auto chart = loadChart(fixturePath(c.file), c.subindex, &code);
        ASSERT_EQ(code, 0);
        const auto expected = readExpected(fixturePath(std::string(c.file) + ".expected"));
        ASSERT_FALSE(expected.empty());
        const auto actual = rowsOf(*chart);
        EXPECT_EQ(actual, expected) << "actual:\n" << describe(actual) << "expected:\n" << describe(expected);
        EXPECT_TRUE(chart->isLoaded());
        EXPECT_FALSE(chart->getTimePoints().empty());
        EXPECT_EQ(chart->record.hash().size(), 32u);
    }
}
