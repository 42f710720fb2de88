/*
 * Tests ArchiveUtil's zipping of a file or a folder, its unzipping into a destination, and its
 * directory creation. The archives come both from ArchiveUtil itself and from ziptest::writeZip.
 * Each fixture works in a fresh folder named after the running test, so archives and output
 * folders never meet across tests. Zipping returns 0 on success, -1 when the archive can't be
 * created and -2 when the source file is missing. unzip returns false for archives that are
 * damaged or missing, and for archives that hold a name that leaves the destination or is too
 * long.
 */
#include "ArchiveUtil.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "TestEnvironment.h"
#include "ZipTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

using filetest::readFile;
using filetest::writeFile;

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class ArchiveUtilTest : public ::testing::Test {
protected:
    // Takes the running test's name, so each test gets its own empty folder.
    std::string folder = testenv::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ArchiveUtilTest, ZipFolderSkipsDotNamesAndRoundTrips) {
    const std::string src = folder + "pack/";
    // Files and folders whose names start with a dot are left out. The empty folder gives no
    // entry, so unzip doesn't recreate it.
    writeFile(src + ".DS_Store", "junk");
    writeFile(src + "song/chart.vc", "{\"meta\":{}}");
    writeFile(src + "song/.hidden/x", "x");
    fs::create_directories(src + "empty");
    std::string big(100000, '\0');
    // The pattern i * 31 % 251 fills 100000 bytes with varied content, so the round trip checks
    // real data rather than a run of zeros.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31 % 251);
    writeFile(src + "audio.ogg", big);

    ASSERT_EQ(ArchiveUtil::zipFolder(src, folder + "plain.vcz", false), 0);
    EXPECT_EQ(sorted(ziptest::entryNames(folder + "plain.vcz")),
              (std::vector<std::string>{"audio.ogg", "song/chart.vc"}));
    // With true, the folder's own name "pack/" leads every entry, even though this path has no
    // trailing slash. With false, names are relative to the folder.
    ASSERT_EQ(ArchiveUtil::zipFolder(folder + "pack", folder + "top.vcz", true), 0);
    EXPECT_EQ(sorted(ziptest::entryNames(folder + "top.vcz")),
              (std::vector<std::string>{"pack/audio.ogg", "pack/song/chart.vc"}));

    const std::string out = folder + "out/";
    fs::create_directories(out);
    ASSERT_TRUE(ArchiveUtil::unzip(folder + "plain.vcz", out));
    EXPECT_EQ(readFile(out + "audio.ogg"), big);
    EXPECT_EQ(readFile(out + "song/chart.vc"), "{\"meta\":{}}");
    EXPECT_FALSE(fs::exists(out + "empty"));
}

TEST_F(ArchiveUtilTest, ZipFileStoresTheFileNameAlone) {
    writeFile(folder + "dir/name.vc", "chart");
    // The backslash counts as a separator: dir\name.vc finds the file written as dir/name.vc and
    // stores only "name.vc".
    EXPECT_EQ(ArchiveUtil::zipFile(folder + "dir\\name.vc", folder + "one.zip"), 0);
    EXPECT_EQ(ziptest::entryNames(folder + "one.zip"), std::vector<std::string>{"name.vc"});
    EXPECT_EQ(ArchiveUtil::zipFile(folder + "missing.vc", folder + "two.zip"), -2);
    EXPECT_EQ(ArchiveUtil::zipFile(folder + "dir/name.vc", folder + "no/such/dir/x.zip"), -1);
    EXPECT_EQ(ArchiveUtil::zipFolder(folder + "dir", folder + "no/such/dir/y.zip", false), -1);
}

TEST_F(ArchiveUtilTest, UnzipCreatesFoldersOfNamePrefixes) {
    // The folders a/ and a/b/ are created for the file entry. An archive with no entries then
    // succeeds and writes nothing.
    ziptest::writeZip(folder + "deep.zip", {{"a/b/c.txt", "c"}});
    const std::string out = folder + "out/";
    fs::create_directories(out);
    ASSERT_TRUE(ArchiveUtil::unzip(folder + "deep.zip", out));
    EXPECT_EQ(readFile(out + "a/b/c.txt"), "c");

    ziptest::writeZip(folder + "empty.zip", {});
    const std::string none = folder + "none/";
    fs::create_directories(none);
    EXPECT_TRUE(ArchiveUtil::unzip(folder + "empty.zip", none));
    EXPECT_TRUE(fs::is_empty(none));
}

TEST_F(ArchiveUtilTest, FolderEntryNeedsItsParent) {
    ziptest::writeZip(folder + "folders.zip", {{"x/y/", ""}});
    const std::string out = folder + "out/";
    fs::create_directories(out);
    // The folder entry x/y/ is made only once its parent exists. Its parent isn't created for it,
    // as a file entry's folders are, so this first unzip fails.
    EXPECT_FALSE(ArchiveUtil::unzip(folder + "folders.zip", out));
    fs::create_directories(out + "x");
    EXPECT_TRUE(ArchiveUtil::unzip(folder + "folders.zip", out));
    EXPECT_TRUE(fs::is_directory(out + "x/y"));
}

TEST_F(ArchiveUtilTest, EntriesLeavingTheDestinationAreRefused) {
    // These names climb out of the destination, are absolute or drive-relative, climb by
    // backslash, resolve to the destination itself, or are too long as a whole (512 bytes) or in
    // their 300-byte components.
    const std::string cases[] = {
        "../evil.txt",         "a/../../evil.txt",
        "/tmp/evil.txt",       "C:evil.txt",
        "..\\evil.txt",        "ok/..",
        std::string(512, 'n'), std::string(300, 'n') + "/" + std::string(300, 'n'),
    };
    for (const std::string& name : cases) {
        const std::string zip = folder + "unsafe.zip";
        // A harmless entry comes first, so the whole unzip has to fail even after writing
        // something.
        ziptest::writeZip(zip, {{"fine.txt", "1"}, {name, "evil"}});
        const std::string out = folder + "out/";
        fs::remove_all(out);
        fs::create_directories(out);
        EXPECT_FALSE(ArchiveUtil::unzip(zip, out)) << name;
        EXPECT_FALSE(fs::exists(folder + "evil.txt")) << name;
    }
    EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
    // 511 bytes still fit (in components the file system accepts).
    const std::string component(99, 'n');
    // The name is 5 × 99 + 5 slashes + 11 = 511 bytes, the longest accepted, and each component
    // stays short enough for the file system.
    const std::string longest =
        component + "/" + component + "/" + component + "/" + component + "/" + component + "/" + std::string(11, 'f');
    ASSERT_EQ(longest.size(), 511u);
    ziptest::writeZip(folder + "long.zip", {{longest, "fits"}});
    const std::string out = folder + "long/";
    fs::create_directories(out);
    EXPECT_TRUE(ArchiveUtil::unzip(folder + "long.zip", out));
}

TEST_F(ArchiveUtilTest, DamagedArchivesFail) {
    const std::string out = folder + "out/";
    fs::create_directories(out);
    writeFile(folder + "garbage.zip", "this is not a zip archive at all");
    EXPECT_FALSE(ArchiveUtil::unzip(folder + "garbage.zip", out));
    EXPECT_FALSE(ArchiveUtil::unzip(folder + "missing.zip", out));

    std::string payload(20000, 'a');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(i * 7 % 253);
    ziptest::writeZip(folder + "good.zip", {{"data.bin", payload}});
    const std::string good = readFile(folder + "good.zip");

    // Flipping bytes inside the compressed data: inflate error or CRC mismatch.
    std::string flipped = good;
    for (size_t i = 200; i < 260; ++i) flipped[i] = char(flipped[i] ^ 0x5A);
    writeFile(folder + "flipped.zip", flipped);
    EXPECT_FALSE(ArchiveUtil::unzip(folder + "flipped.zip", out));

    // Half an archive loses the central directory at its end, so its entries can't be listed.
    writeFile(folder + "cut.zip", good.substr(0, good.size() / 2));
    EXPECT_FALSE(ArchiveUtil::unzip(folder + "cut.zip", out));
}

TEST_F(ArchiveUtilTest, RandomDamageNeverEscapesOrCrashes) {
    ziptest::writeZip(folder + "base.zip", {{"a.txt", std::string(3000, 'a')}, {"sub/b.txt", "bee"}, {"c/", ""}});
    const std::string good = readFile(folder + "base.zip");
    // The fixed seed 5 makes the 80 damaged archives the same on every run. Each archive gets four
    // random byte overwrites and its own out folder.
    std::mt19937 rng(5);
    for (int round = 0; round < 80; ++round) {
        std::string damaged = good;
        for (int flips = 0; flips < 4; ++flips) damaged[rng() % damaged.size()] = char(rng() & 0xFF);
        writeFile(folder + "damaged.zip", damaged);
        const std::string out = folder + "out" + std::to_string(round) + "/";
        fs::create_directories(out);
        // The result is ignored, because any outcome passes as long as unzip returns.
        ArchiveUtil::unzip(folder + "damaged.zip", out);
    }
    // Afterwards the folder may hold only the out folders and the zip files, which shows that no
    // damaged name wrote anything beside them.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("out", 0) == 0 || name.find(".zip") != std::string::npos) << name;
    }
}

TEST_F(ArchiveUtilTest, MakeDirectory) {
    EXPECT_TRUE(ArchiveUtil::makeDirectory(folder + "new"));
    EXPECT_TRUE(fs::is_directory(folder + "new"));
    // Making an existing folder again succeeds. A missing parent fails, because only the last
    // level is created.
    EXPECT_TRUE(ArchiveUtil::makeDirectory(folder + "new"));
    EXPECT_FALSE(ArchiveUtil::makeDirectory(folder + "missing/parent"));
}

}  // namespace
