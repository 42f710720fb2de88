/*
 * Tests how the sample cache reads files. Wave files are cut at the end of their data chunk, while
 * other formats keep their full length plus a trailing zero byte. Failed reads are not kept, and
 * repeated loads reuse the entry. A folder change evicts entries in path order until the held
 * bytes fit the budget. Each test writes its files into a fresh folder named after it and destroys
 * the cache singleton afterwards.
 */
#include <fstream>

#include "AudioTestSupport.h"
#include "SampleCache.h"

namespace {

struct SampleCacheTest : testing::Test {
    std::string folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    SampleCache* cache = SampleCache::getInstance();
    void TearDown() override { SampleCache::destroyInstance(); }

    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream f(folder + name, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return folder + name;
    }
};

// Extra chunks written before and after the data chunk of a test wave.
struct TrimCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before, after;
};

TEST_F(SampleCacheTest, WaveFilesAreTrimmedAtTheEndOfTheirDataChunk) {
    const std::vector<TrimCase> cases = {
        {"plain", {}, {}},
        {"trailing-list", {}, {{"LIST", std::string(40, 'x')}}},
        {"fact", {{"fact", std::string(4, '\1')}}, {{"LIST", "abcd"}}},
        {"list-before-data", {{"LIST", std::string(26, 'y')}}, {{"id3 ", std::string(10, 'z')}}},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavBuilder w = WavBuilder::constant(8000, 1, 101, 7);
        w.chunksBeforeData = c.before;
        std::string full = w.bytes();
        w.chunksAfterData = c.after;
        std::string path = write(std::string(c.name) + ".wav", w.bytes());
        auto entry = cache->load(path, false);
        ASSERT_TRUE(entry);
        // The data chunk ends where the file without the trailing chunks ends.
        EXPECT_EQ(entry->usableLength, full.size());
        // size still counts the whole file, trailing chunks included.
        EXPECT_EQ(entry->size, static_cast<int64_t>(w.bytes().size()));
    }
}

TEST_F(SampleCacheTest, LyingDataSizeAndOtherFormatsKeepTheirFullLength) {
    WavBuilder lying = WavBuilder::constant(8000, 1, 10, 7);
    // A data size of 100000 runs past the end of the file, so the whole file stays usable.
    lying.dataSizeOverride = 100000;
    auto entry = cache->load(write("lying.wav", lying.bytes()), false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->usableLength, lying.bytes().size());
    std::string ogg = "OggS" + std::string(100, 'o');
    entry = cache->load(write("a.ogg", ogg), false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->usableLength, ogg.size());
    // The bytes carry one extra zero past the end of the file.
    EXPECT_EQ(entry->data.size(), ogg.size() + 1);
    EXPECT_EQ(entry->data.back(), 0);
}

TEST_F(SampleCacheTest, MissingOrEmptyFilesGiveNoneAndAreReadAgainLater) {
    EXPECT_FALSE(cache->load(folder + "none.ogg", false));
    std::string path = write("later.ogg", "");
    // An empty file also gives none and is not remembered, so writing data into it lets the next
    // load succeed.
    EXPECT_FALSE(cache->load(path, false));
    write("later.ogg", "data");
    EXPECT_TRUE(cache->load(path, false));
    EXPECT_FALSE(cache->load(path, true));  // a resource of that name is another entry
}

TEST_F(SampleCacheTest, SecondLoadReturnsTheSameEntryWithoutReading) {
    std::string path = write("a.ogg", "first");
    auto a = cache->load(path, false);
    write("a.ogg", "changed");
    // The cached entry comes back even though the file on disk changed.
    auto b = cache->load(path, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::string(b->data.begin(), b->data.begin() + 5), "first");
}

struct EvictionCase {
    int files;
    int mib;
    int expectedLeft;
};

TEST_F(SampleCacheTest, FolderChangeEvictsInPathOrderUntilUnderBudget) {
    // Five 5 MiB files (25 MiB) lose the two earliest paths and keep 15 MiB; three files already
    // fit, so none are evicted.
    for (const EvictionCase& c : {EvictionCase{5, 5, 3}, EvictionCase{3, 5, 3}}) {
        SCOPED_TRACE(c.files);
        std::vector<std::shared_ptr<const SampleCache::Entry>> held;
        std::vector<std::string> paths;
        for (int i = 0; i < c.files; ++i) {
            paths.push_back(write("big" + std::to_string(i) + ".ogg", std::string(c.mib << 20, 'b')));
            cache->load(paths.back(), false);
        }
        cache->setFolder(folder);
        cache->setFolder(folder);  // same folder: nothing
        EXPECT_EQ(cache->fileBytesHeld(), static_cast<uint32_t>(c.expectedLeft * (c.mib << 20)));
        // The earliest paths went first.
        for (int i = 0; i < c.files; ++i) {
            auto before = cache->fileBytesHeld();
            cache->load(paths[static_cast<size_t>(i)], false);
            // Reloading a path changes the held bytes only if that path was evicted: paths 0 and 1
            // in the first case, none in the second.
            EXPECT_EQ(cache->fileBytesHeld() != before, i < c.files - c.expectedLeft) << i;
        }
        // A new cache lets the next case start empty.
        SampleCache::destroyInstance();
        cache = SampleCache::getInstance();
    }
}

}  // namespace
