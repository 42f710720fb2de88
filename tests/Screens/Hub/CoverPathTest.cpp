/*
 * Checks how getCoverPath picks a song's picture: the background when no cover address is set;
 * with an address, the background while the picture is being fetched, then the address once the
 * image cache holds the file. SetUp swaps in transfers that only record requested addresses, so
 * nothing downloads and the cache fills only when the test writes the file; TearDown restores
 * empty transfers.
 */
#include "ChartSet.h"
#include "CoverPath.h"
#include "FileSystemUtil.h"
#include "HubTestSupport.h"
#include "Images/AsyncImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CoverPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImageTransfers transfers;
        // Records the address and never calls back, so the cache stays empty until the test writes
        // the file.
        transfers.addTask = [this](const std::string& url, const std::string&, void*, const ImageTransfers::Done&) {
            fetched.push_back(url);
        };
        AsyncImage::setTransfers(transfers);
        set.record.set_bgimage("/songs/Song/bg.jpg");
    }
    void TearDown() override { AsyncImage::setTransfers(ImageTransfers()); }

    ChartSet set;
    std::vector<std::string> fetched;
};

TEST_F(CoverPathTest, WithoutACoverTheBackgroundStandsForTheSong) {
    // A null set gives an empty path.
    EXPECT_EQ(ParserUtil::getCoverPath(nullptr), "");
    EXPECT_EQ(ParserUtil::getCoverPath(&set), "/songs/Song/bg.jpg");
    EXPECT_TRUE(fetched.empty());
}

TEST_F(CoverPathTest, AnUncachedCoverIsFetchedAndACachedOneIsUsed) {
    const std::string url = "https://example.invalid/cover/12.jpg";
    set.record.set_coverurl(url);
    EXPECT_EQ(ParserUtil::getCoverPath(&set), "/songs/Song/bg.jpg");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched.front(), url);

    const std::string file = AsyncImage::cacheFile(url);
    FileSystemUtil::makeDirectories(FileSystemUtil::getParentDirectory(file));
    charttest::writeFile(file, "picture");
    // The cached file alone makes the address the cover, and no second fetch starts.
    EXPECT_EQ(ParserUtil::getCoverPath(&set), url);
    EXPECT_EQ(fetched.size(), 1u);
}

}  // namespace
