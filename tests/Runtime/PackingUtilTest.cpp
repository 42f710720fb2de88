/*
 * Tests PackingUtil, which reads packages made of a 16-byte header (magic, version, entry count)
 * followed by entries. Each entry has a marker, a key, a size, a kind, flags and the data bytes.
 * Keys are SHA-1 hashes of resource names. packageImage writes such images field by field, so
 * tests can set a count that disagrees with the entries or damage the bytes. The tests cover
 * building packages with addfile and joinfile, loading from disk or memory, look-ups, unloading,
 * error codes, the error log, and the hooks through which FileUtils falls back to loaded packages.
 */
#include "BinaryStream.h"
#include "PackingUtil.h"
#include "Util.h"
#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

namespace {

using filetest::readFile;
using filetest::writeFile;

// One entry as packageImage writes it. kind defaults to 1 and flags to 0, the values joinfile is
// expected to write apart from its flags argument.
struct RawEntry {
    std::string key;
    std::string data;
    int32_t kind = 1;
    int32_t flags = 0;
};

// A package image written field by field, so that tests can damage it.
std::string packageImage(const std::vector<RawEntry>& entries, int32_t count) {
    std::ostringstream out;
    BinaryStream s(nullptr, &out);
    s.writeUInt64(PackingUtil::magic);
    s.writeInt32(1);
    // The count is written as given, not taken from entries.size(), so a mismatch can be tested.
    s.writeInt32(count);
    for (const RawEntry& e : entries) {
        s.writeUInt64(PackingUtil::entryMarker);
        s.writeString(e.key.c_str());
        s.writeUInt32(uint32_t(e.data.size()));
        s.writeInt32(e.kind);
        s.writeInt32(e.flags);
        s.writeBytes(e.data.data(), e.data.size());
    }
    return out.str();
}

// Builds an entry under the SHA-1 of the name, which is the key that look-ups by name search for.
RawEntry resource(const std::string& name, const std::string& data) { return {Util::sha1(name), data}; }

std::string dataOf(PackingUtil& p, const std::string& name, const std::string& package) {
    uint64_t size = 0;
    unsigned char* data = p.getFileData(name, package, size);
    if (!data) return "<null>";
    std::string text(reinterpret_cast<char*>(data), size_t(size));
    // The returned buffer carries a zero byte one past the data, so size + 1 bytes must be
    // readable.
    EXPECT_EQ(data[size], 0) << "terminating zero";
    delete[] data;
    return text;
}

class PackingUtilTest : public ::testing::Test {
protected:
    void TearDown() override { PackingUtil::destroyInstance(); }
    PackingUtil& packing = *PackingUtil::getInstance();
    // Each test gets its own folder, named after the test, so packages from different tests never
    // collide.
    std::string folder = testenv::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(PackingUtilTest, AddAndJoinWriteTheDocumentedLayout) {
    const std::string pkg = folder + "skin.bin";
    const std::string source = folder + "ten.txt";
    writeFile(source, "0123456789");
    ASSERT_EQ(packing.addfile(pkg), 0);
    // A new package holds only the 16-byte header, with a count of zero.
    EXPECT_EQ(readFile(pkg).size(), 16u);
    ASSERT_EQ(packing.joinfile(pkg, source, 7), 0);

    const std::string bytes = readFile(pkg);
    // 90 = 16-byte header + 64-byte entry header for a SHA-1 key + 10 data bytes.
    ASSERT_EQ(bytes.size(), 90u);
    EXPECT_EQ(bytes, packageImage({{Util::sha1(source), "0123456789", 1, 7}}, 1));
    // The package starts with these eight magic bytes.
    EXPECT_EQ(bytes.substr(0, 8), std::string("enavloT\0", 8));
    EXPECT_EQ(dataOf(packing, source, pkg), "0123456789");

    // Loaded fresh as the default package, the entry lies at offset 80.
    PackingUtil::destroyInstance();
    PackingUtil& fresh = *PackingUtil::getInstance();
    ASSERT_EQ(fresh.load(pkg, true), 0);
    int64_t offset = 0, size = 0;
    EXPECT_EQ(fresh.getEntryLocation(source, offset, size), 0);
    // Data starts right after the header and the first entry header: 16 + 64 = 80.
    EXPECT_EQ(offset, 80);
    EXPECT_EQ(size, 10);
    std::ostringstream out;
    EXPECT_EQ(fresh.extract(source, out), 0);
    EXPECT_EQ(out.str(), "0123456789");
    EXPECT_TRUE(fresh.hasFile(source));
}

TEST_F(PackingUtilTest, JoinFailuresLeaveTheTableAndFile) {
    const std::string pkg = folder + "p.bin";
    ASSERT_EQ(packing.addfile(pkg), 0);
    writeFile(folder + "empty", "");
    writeFile(folder + "one", "1");
    // An empty source is refused with -6 and logs this line.
    EXPECT_EQ(packing.joinfile(pkg, folder + "empty", 0), -6);
    EXPECT_NE(packing.getErrorLog(false).find("\tjoinfile() : invalid size\n"), std::string::npos);
    EXPECT_EQ(packing.joinfile(pkg, folder + "missing", 0), -2);
    // -3 means the package was not created or loaded first.
    EXPECT_EQ(packing.joinfile(folder + "unknown.bin", folder + "one", 0), -3);
    ASSERT_EQ(packing.joinfile(pkg, folder + "one", 0), 0);
    // Joining the same source twice is refused, so the file keeps exactly one entry: 16 + 64 + 1 =
    // 81 bytes.
    EXPECT_EQ(packing.joinfile(pkg, folder + "one", 0), -6);
    EXPECT_EQ(readFile(pkg).size(), 16u + 64u + 1u);
    EXPECT_EQ(packing.addfile(pkg), -6);
    // A package path without a slash is refused, and no file is created.
    EXPECT_EQ(packing.addfile("no-slash.bin"), -6);
    EXPECT_FALSE(std::filesystem::exists("no-slash.bin"));
}

TEST_F(PackingUtilTest, CountDecidesHowManyEntriesAreRead) {
    const std::vector<RawEntry> two = {resource("a.png", "AAA"), resource("b.png", "BB")};
    struct Case {
        int32_t count;
        bool hasA, hasB;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {5, true, true}};
    for (const Case& c : cases) {
        const std::string pkg = folder + "count" + std::to_string(c.count);
        writeFile(pkg, packageImage(two, c.count));
        EXPECT_EQ(packing.load(pkg, false), 0);
        EXPECT_EQ(packing.hasFile("a.png", pkg), c.hasA) << c.count;
        EXPECT_EQ(packing.hasFile("b.png", pkg), c.hasB) << c.count;
    }
}

TEST_F(PackingUtilTest, ForeignAndMissingFilesAreRefused) {
    const std::string foreign = folder + "foreign.bin";
    writeFile(foreign, "PK\x03\x04 this is a zip, not a package");
    EXPECT_EQ(packing.load(foreign, true), -6);
    // The log begins with a newline. Passing true returns it and then clears it back to that
    // single newline, as the later checks show.
    EXPECT_EQ(packing.getErrorLog(true), "\n\tread(): invalid package hash check\n");
    EXPECT_TRUE(packing.defaultPackageName().empty());
    // A package whose load failed was never registered, so unloading it gives -3.
    EXPECT_EQ(packing.unload(foreign, false), -3);

    writeFile(folder + "short.bin", "enav");
    // A file shorter than the magic is refused like a foreign one, while an unopenable path gives
    // -2.
    EXPECT_EQ(packing.load(folder + "short.bin", false), -6);
    EXPECT_EQ(packing.load(folder + "missing.bin", false), -2);
    EXPECT_EQ(packing.getErrorLog(true).find("\tload() : fail to open package [ " + folder + "missing.bin ]\n"),
              size_t(1 + std::string("\tread(): invalid package hash check\n").size()));
    EXPECT_EQ(packing.getErrorLog(false), "\n");
}

TEST_F(PackingUtilTest, TruncatedPackageDropsEntriesPastTheEnd) {
    const std::string image = packageImage({resource("first", "11111"), resource("second", "2222222222")}, 2);
    const std::string pkg = folder + "cut.bin";
    // Cutting 4 bytes damages only the second entry's data. That entry is dropped, the first stays
    // readable, and the load still succeeds.
    writeFile(pkg, image.substr(0, image.size() - 4));
    EXPECT_EQ(packing.load(pkg, false), 0);
    EXPECT_EQ(dataOf(packing, "first", pkg), "11111");
    EXPECT_FALSE(packing.hasFile("second", pkg));
}

TEST_F(PackingUtilTest, FileShortenedAfterLoadGivesNoData) {
    const std::string pkg = folder + "shrink.bin";
    const std::string image = packageImage({resource("x", "0123456789")}, 1);
    writeFile(pkg, image);
    ASSERT_EQ(packing.load(pkg, false), 0);
    std::filesystem::resize_file(pkg, image.size() - 3);
    // Data is read from the file on each look-up, so a file shortened after loading gives null
    // rather than bytes past its new end.
    EXPECT_EQ(dataOf(packing, "x", pkg), "<null>");
    std::ostringstream out;
    EXPECT_EQ(packing.extract("x", pkg, out), -2);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(PackingUtilTest, KeyLengthLimit) {
    const std::string atLimit(PackingUtil::maxKeyLength, 'k');
    const std::string fits = folder + "fits.bin";
    writeFile(fits, packageImage({{atLimit, "a"}, {Util::sha1("c"), "c"}}, 2));
    ASSERT_EQ(packing.load(fits, false), 0);
    // A key of exactly maxKeyLength is accepted, so the entry after it is still read.
    EXPECT_TRUE(packing.hasFile("c", fits)) << "a key of the maximum length is read";

    const std::string pkg = folder + "keys.bin";
    // The middle key is one byte too long. Reading stops there, the third entry is lost, and the
    // load still reports success.
    writeFile(pkg, packageImage({{atLimit, "a"}, {atLimit + "k", "b"}, {Util::sha1("c"), "c"}}, 3));
    ASSERT_EQ(packing.load(pkg, false), 0);
    uint64_t size = 0;
    unsigned char* data = packing.getFileData("anything", pkg, size);
    EXPECT_EQ(data, nullptr);
    // A failed look-up returns null and sets the size to zero.
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(packing.hasFile("c", pkg)) << "reading stops at the over-long key";
}

TEST_F(PackingUtilTest, NamesAreMatchedExactly) {
    const std::string pkg = folder + "case.bin";
    writeFile(pkg, packageImage({resource("ui/Button.png", "png")}, 1));
    ASSERT_EQ(packing.load(pkg, true), 0);
    EXPECT_TRUE(packing.hasFile("ui/Button.png"));
    EXPECT_FALSE(packing.hasFile("ui/button.png"));
    // Names are hashed as given, so neither case nor separator is normalised.
    EXPECT_FALSE(packing.hasFile("ui\\Button.png"));
    std::ostringstream out;
    EXPECT_EQ(packing.extract("ui/button.png", out), -2);
    EXPECT_NE(packing.getErrorLog(false).find("\textract() : target file [ ui/button.png ] does not exist\n"),
              std::string::npos);
}

TEST_F(PackingUtilTest, EmptyEntryGivesATerminatedBufferOfSizeZero) {
    const std::string pkg = folder + "zero.bin";
    writeFile(pkg, packageImage({resource("empty.txt", "")}, 1));
    ASSERT_EQ(packing.load(pkg, false), 0);
    // Starts at 99 to show that the size is overwritten with zero.
    uint64_t size = 99;
    unsigned char* data = packing.getFileData("empty.txt", pkg, size);
    // A zero-length entry still gives a non-null buffer holding only the terminating zero.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data[0], 0);
    delete[] data;
}

TEST_F(PackingUtilTest, SecondLoadKeepsTheFirstTable) {
    const std::string pkg = folder + "twice.bin";
    writeFile(pkg, packageImage({resource("old", "1")}, 1));
    ASSERT_EQ(packing.load(pkg, false), 0);
    writeFile(pkg, packageImage({resource("new", "2")}, 1));
    // Loading a path already loaded returns 0 without re-reading, so the first table stays in use.
    EXPECT_EQ(packing.load(pkg, false), 0);
    EXPECT_TRUE(packing.hasFile("old", pkg));
    EXPECT_FALSE(packing.hasFile("new", pkg));
}

TEST_F(PackingUtilTest, UnloadWritesEntriesBackInKeyOrder) {
    const std::string pkg = folder + "order.bin";
    ASSERT_EQ(packing.addfile(pkg), 0);
    std::vector<std::string> sources;
    for (const char* name : {"z.txt", "a.txt", "m.txt"}) {
        sources.push_back(folder + name);
        writeFile(sources.back(), std::string("content of ") + name);
        ASSERT_EQ(packing.joinfile(pkg, sources.back(), 3), 0);
    }
    // Passing true writes the table back to the package through a temporary file, which must not
    // remain.
    EXPECT_EQ(packing.unload(pkg, true), 0);
    // After unloading, the package is no longer searched.
    EXPECT_FALSE(packing.hasFile(sources[0], pkg));
    EXPECT_FALSE(std::filesystem::exists(folder + ".temp"));

    std::vector<RawEntry> sorted;
    for (const std::string& s : sources) sorted.push_back({Util::sha1(s), readFile(s), 1, 3});
    std::sort(sorted.begin(), sorted.end(), [](const RawEntry& a, const RawEntry& b) { return a.key < b.key; });
    // The rewritten file lists entries sorted by key (the SHA-1 text), not in join order, with the
    // count set to 3.
    EXPECT_EQ(readFile(pkg), packageImage(sorted, 3));
    ASSERT_EQ(packing.load(pkg, false), 0);
    for (const std::string& s : sources) EXPECT_EQ(dataOf(packing, s, pkg), readFile(s));
}

TEST_F(PackingUtilTest, MemoryPackagesAreFoundByTheirPlainName) {
    const std::string image = packageImage({resource("lang-en.json", "{}")}, 1);
    auto* buffer = new unsigned char[image.size()];
    std::copy(image.begin(), image.end(), buffer);
    // The plain name "builtin" is registered as the package name and, with true, also as the
    // default.
    ASSERT_EQ(packing.loadFromMemory(buffer, image.size(), "builtin", true), 0);
    EXPECT_EQ(packing.defaultPackageName(), "builtin");
    EXPECT_EQ(dataOf(packing, "lang-en.json", "builtin"), "{}");
    uint64_t size = 0;
    unsigned char* data = packing.getFileData("lang-en.json", size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 2u);
    delete[] data;
    int64_t offset = 0, entrySize = 0;
    EXPECT_EQ(packing.getEntryLocation("lang-en.json", offset, entrySize), 0);
    // Memory packages use the same layout, so the first entry's data is at 16 + 64.
    EXPECT_EQ(offset, 16 + 64);
    EXPECT_EQ(packing.unload("builtin", false), 0);
    EXPECT_FALSE(packing.hasFile("lang-en.json"));
    // Once the default package is unloaded, look-ups in it give -7 rather than -2.
    EXPECT_EQ(packing.getEntryLocation("lang-en.json", offset, entrySize), -7);

    // A null buffer or one without the magic is refused with -6.
    EXPECT_EQ(packing.loadFromMemory(nullptr, 10, "none", false), -6);
    auto* foreign = new unsigned char[4]{1, 2, 3, 4};
    EXPECT_EQ(packing.loadFromMemory(foreign, 4, "foreign", false), -6);
}

TEST_F(PackingUtilTest, DefaultPackageCodes) {
    int64_t offset = 0, size = 5;
    // With no default package at all, the look-up gives -2 and resets offset to -1 and size to 0.
    EXPECT_EQ(packing.getEntryLocation("x", offset, size), -2);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(size, 0);
    std::ostringstream out;
    EXPECT_EQ(packing.extract("x", out), -3);
    uint64_t dataSize = 0;
    EXPECT_EQ(packing.getFileData("x", dataSize), nullptr);
    const std::string pkg = folder + "default.bin";
    writeFile(pkg, packageImage({}, 0));
    ASSERT_EQ(packing.load(pkg, true), 0);
    // With a default package that lacks the name, the code is -3.
    EXPECT_EQ(packing.getEntryLocation("x", offset, size), -3);
}

TEST_F(PackingUtilTest, FileAccessFallsBackToLoadedPackages) {
    const std::string pkg = folder + "hooks.bin";
    writeFile(pkg, packageImage({resource("only/in-package.txt", "packed text"), resource("empty-entry", "")}, 2));
    ASSERT_EQ(packing.load(pkg, false), 0);
    cocos2d::FileUtils& files = *cocos2d::FileUtils::getInstance();
    // FileUtils falls back to loaded packages for a file it cannot find on disk.
    EXPECT_EQ(files.getStringFromFile("only/in-package.txt"), "packed text");
    EXPECT_TRUE(files.isFileExist("only/in-package.txt"));
    // An empty entry reaches FileUtils as null Data.
    EXPECT_TRUE(files.getDataFromFile("empty-entry").isNull());

    // Setting this flag makes FileUtils skip packages, while direct PackingUtil calls keep
    // working.
    packing.troggleForceLoadFromRawFileFlag(true);
    EXPECT_TRUE(packing.isForceLoadFromRawFile());
    EXPECT_EQ(files.getStringFromFile("only/in-package.txt"), "");
    EXPECT_FALSE(files.isFileExist("only/in-package.txt"));
    EXPECT_TRUE(packing.hasFile("only/in-package.txt", pkg)) << "direct reads still answer";

    packing.troggleForceLoadFromRawFileFlag(false);
    EXPECT_EQ(files.getStringFromFile("only/in-package.txt"), "packed text");
    PackingUtil::destroyInstance();
    // Destroying the singleton removes the fallback, so the packaged text is no longer found.
    EXPECT_EQ(files.getStringFromFile("only/in-package.txt"), "");
}

TEST_F(PackingUtilTest, DamagedPackagesNeverReadPastTheirEnd) {
    const std::string image = packageImage(
        {resource("a", std::string(40, 'a')), resource("b", "bb"), resource("c", std::string(300, 'c'))}, 3);
    // A fixed seed makes all 300 damaged images the same on every run.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = image;
        // Three random bytes are overwritten, then up to 39 bytes are cut from the end.
        for (int flips = 0; flips < 3; ++flips) damaged[rng() % damaged.size()] = char(rng() & 0xFF);
        damaged.resize(damaged.size() - rng() % 40);
        const std::string pkg = folder + "damaged" + std::to_string(round);
        writeFile(pkg, damaged);
        // Refused images are skipped. Only successful loads must keep every returned size within
        // the file.
        if (packing.load(pkg, false) != 0) continue;
        for (const char* name : {"a", "b", "c"}) {
            uint64_t size = 0;
            std::unique_ptr<unsigned char[]> data(packing.getFileData(name, pkg, size));
            if (data) EXPECT_LE(size, damaged.size());
        }
    }
}

TEST_F(PackingUtilTest, ConcurrentFailedLookUpsKeepEveryLogLine) {
    const std::string pkg = folder + "threads.bin";
    writeFile(pkg, packageImage({resource("here", "1")}, 1));
    ASSERT_EQ(packing.load(pkg, true), 0);
    // Clears the log to its single leading newline before the threads start.
    packing.getErrorLog(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                uint64_t size = 0;
                delete[] packing.getFileData("absent", size);
                delete[] packing.getFileData("here", size);
            }
        });
    for (auto& t : threads) t.join();
    const std::string log = packing.getErrorLog(false);
    // Each of the 4 × 200 failed look-ups adds one line, and found look-ups add none, giving 800
    // lines plus the leading newline.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + 4 * 200);
}

}  // namespace
