#include <gtest/gtest.h>

#include "ReaderTestSupport.h"

using namespace readertest;

// Chart texts in the encodings of their communities come out as UTF-8.
TEST(ChartEncodings, TitlesAreDecoded) {
    struct Case {
        const char* file;
        std::string title, artist, version;
    };
    const Case cases[] = {
        // Shift_JIS: "あいう" with "[ハイパー]", artist "作曲者".
        {"bms_shift_jis.bms", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 ", "\xE4\xBD\x9C\xE6\x9B\xB2\xE8\x80\x85",
         "\xE3\x83\x8F\xE3\x82\xA4\xE3\x83\x91\xE3\x83\xBC"},
        // GBK: "你好世界".
        {"tja_gbk.tja", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto chart = chartFor(c.file);
        ASSERT_EQ(chart->load(fixturePath(c.file).c_str(), true), 0);
        std::unique_ptr<VtChart> sub(chart->nextSubChart());
        VtChart& read = sub ? *sub : *chart;
        EXPECT_EQ(read.title, c.title);
        EXPECT_EQ(read.artist, c.artist);
        EXPECT_EQ(read.record.version(), c.version);
    }
    // The backslash of a Shift_JIS file separates folders.
    int code;
    auto full = loadChart(fixturePath("bms_shift_jis.bms"), 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(full->getNotes()[0]->soundPath, fixturePath("sub/kick.wav"));
}
