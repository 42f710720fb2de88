/*
 * Tests ChartFile::read, which returns the decoded text and MD5 of a file. Reading unchanged bytes
 * again returns the same shared object, a rewritten file is decoded afresh, and a missing file
 * gives null. The last test loads two charts from one StepMania file and checks that each gets its
 * own 32-character hash.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "MD5Generator.h"
#include "ReaderTestSupport.h"
#include "Readers/ChartFile.h"

namespace {

// Every read uses the same settings, so results from separate reads can be compared.
const TextDecoding kLines{TextDecoding::Detect, '\n'};

}  // namespace

TEST(ChartFile, HashIsTheFilesMd5) {
    const std::string path = readertest::writeChart("a.bms", "#TITLE A\n");
    const auto file = ChartFile::read(path, kLines);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->md5(), MD5Generator::getInstance()->digestFile(path).toHex());
    const std::string emptyPath = readertest::writeChart("empty.bms", "");
    const auto empty = ChartFile::read(emptyPath, kLines);
    ASSERT_TRUE(empty);
    // An empty file still gives a ChartFile, whose hash is the MD5 of zero bytes.
    EXPECT_EQ(empty->md5(), MD5Generator::getInstance()->digestFile(emptyPath).toHex());
    EXPECT_EQ(ChartFile::read(path + ".missing", kLines), nullptr);
}

TEST(ChartFile, RewrittenFileIsReadAgainEvenAtTheSameSize) {
    const std::string path = readertest::writeChart("a.bms", "#TITLE A\n");
    const auto first = ChartFile::read(path, kLines);
    EXPECT_EQ(ChartFile::read(path, kLines), first);  // the same bytes share one decoding
    // The new text is the same length as the old one, so a size check alone would miss the change.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "#TITLE B\n";
    const auto second = ChartFile::read(path, kLines);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), "#TITLE B\n");
    EXPECT_NE(second->md5(), first->md5());
    EXPECT_EQ(first->text(), "#TITLE A\n");  // a load still holding the old contents keeps them
}

TEST(ChartFile, EachChartOfOneFileKeepsItsOwnHash) {
    const std::string path =
        readertest::writeChart("a.sm", "#TITLE:T;#BPMS:0=120;#NOTES:dance-single::Easy:1::1000,0000,0000,0000;"
                                       "#NOTES:dance-single::Hard:5::0100,0010,0000,0000;");
    std::string hashes[2];
    for (int index = 0; index < 2; ++index) {
        int code = 0;
        // Sub-indices 0 and 1 select the two NOTES sections.
        const std::unique_ptr<VtChart> chart = readertest::loadChart(path, index, &code);
        ASSERT_EQ(code, ChartLoad::Ok);
        ASSERT_TRUE(chart);
        hashes[index] = chart->record.hash();
        chart->dirty = false;
    }
    EXPECT_EQ(hashes[0].size(), 32u);
    EXPECT_NE(hashes[0], hashes[1]);
}
