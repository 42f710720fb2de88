/*
 * Exercises StoreRow alone, with no game. It covers the size text's unit changes, the progress
 * values that move a row from waiting through downloading and importing to held, and the values
 * that end a download as failed with a message while still allowing a retry.
 */
#include "StoreRow.h"

#include "OnlineChartLoader.h"

#include <gtest/gtest.h>

namespace {

TEST(StoreRow, SizeTextsChangeUnitAboveOneKilobyteAndOneMegabyte) {
    // 1024 bytes still print as bytes and 1025 become 1.0Kb; 1048576 prints as 1024.0Kb and one
    // byte more as 1.0Mb; the int32 maximum gives 2048.0Mb.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "1b / Hot:7"},          {1024, "1024b / Hot:7"},
        {1025, "1.0Kb / Hot:7"},    {1048576, "1024.0Kb / Hot:7"},
        {1048577, "1.0Mb / Hot:7"}, {2147483647, "2048.0Mb / Hot:7"},
    };
    for (const auto& [size, text] : cases) EXPECT_EQ(storeSizeText(size, 7), text) << size;
    // A zero size drops the "Hot" part, and a negative size prints the same as zero.
    EXPECT_EQ(storeSizeText(0, 7).find("Hot"), std::string::npos);
    EXPECT_EQ(storeSizeText(-5, 7), storeSizeText(0, 7));
}

TEST(StoreRow, ProgressReportsWalkADownloadToItsEnd) {
    StoreRow row;
    ASSERT_TRUE(row.startDownload());
    EXPECT_EQ(row.state, StoreRowState::kWaiting);
    EXPECT_FALSE(row.startDownload()) << "a second click while it runs asks nothing";
    // Progress 0 already counts as downloading, and 100 moves the row to importing, which is still
    // busy.
    row.applyProgress(0);
    EXPECT_EQ(row.state, StoreRowState::kDownloading);
    row.applyProgress(50);
    EXPECT_EQ(row.stateText(), "Downloading 50%");
    row.applyProgress(100);
    EXPECT_EQ(row.state, StoreRowState::kImporting);
    EXPECT_TRUE(row.isBusy());
    row.applyProgress(kProgressImported);
    EXPECT_EQ(row.state, StoreRowState::kHeld);
    EXPECT_FALSE(row.isBusy());
    EXPECT_FALSE(row.startDownload()) << "a held chart is not downloaded again";

    StoreRow unavailable;
    unavailable.state = StoreRowState::kUnavailable;
    EXPECT_FALSE(unavailable.startDownload());
}

TEST(StoreRow, FailuresEndTheDownloadWithAMessageAndAllowARetry) {
    const std::pair<int, const char*> cases[] = {
        {kProgressRefused, "Can't download this chart"},
        {-1, "Download failed"},
        {-3, "Download failed"},
        {kProgressImportFailed, "Download failed"},
        {kProgressQueryFailed, "Download failed"},
    };
    for (const auto& [value, text] : cases) {
        StoreRow row;
        ASSERT_TRUE(row.startDownload());
        row.applyProgress(40);
        row.applyProgress(value);
        EXPECT_EQ(row.state, StoreRowState::kFailed) << value;
        EXPECT_EQ(row.stateText(), text) << value;
        // A failed row accepts a new start, which resets both its state and its text to waiting.
        EXPECT_TRUE(row.startDownload()) << value;
        EXPECT_EQ(row.state, StoreRowState::kWaiting);
        EXPECT_EQ(row.stateText(), "Waiting...");
    }
}

}  // namespace
