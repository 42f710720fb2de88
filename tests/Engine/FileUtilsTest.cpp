/*
 * Tests how file lookup combines the disk search paths with named packages served through two
 * hooks: a data hook that returns a heap buffer and its size, and an exist hook. Each test gets a
 * fresh folder as the only search path and a cleared cache. It writes disk files or fills
 * `packages`, then installs the hooks and adds packages before reading. The disk is asked before
 * packages, which answer when a file is missing or empty on disk. The singleton is destroyed after
 * each test, so hooks and packages do not carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "platform/CCFileUtils.h"
#include "PlatformPaths.h"

using cocos2d::Data;
using cocos2d::FileUtils;

namespace {

// Packages as maps of name -> bytes, served through the hooks.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testenv::freshFolder("files");
        files = FileUtils::getInstance();
        files->setSearchPaths({root});
        // Drops resolved paths cached by an earlier test, whose folder differs.
        files->purgeCachedEntries();
    }

    void TearDown() override { FileUtils::destroyInstance(); }

    void writeFile(const std::string& name, const std::string& bytes) {
        // `root` ends with a separator, so the name is appended directly; binary mode keeps the
        // bytes unchanged.
        std::ofstream(root + name, std::ios::binary) << bytes;
    }

    void installHooks() {
        files->setDataHook(
            [this](const std::string& file, const std::string& package, uint64_t& size) -> unsigned char* {
                dataCalls.push_back(package + ":" + file);
                auto& entries = packages[package];
                auto it = entries.find(file);
                if (it == entries.end()) return nullptr;
                size = it->second.size();
                // One spare byte is allocated but not written, so the content is not
                // zero-terminated; the file access takes over the buffer.
                auto* buffer = new unsigned char[it->second.size() + 1];
                std::memcpy(buffer, it->second.data(), it->second.size());
                return buffer;
            });
        files->setExistHook(
            [this](const std::string& file, const std::string& package) { return packages[package].count(file) > 0; });
    }

    std::string root;
    FileUtils* files = nullptr;
    std::map<std::string, std::map<std::string, std::string>> packages;
    std::vector<std::string> dataCalls;
};

TEST_F(FileUtilsTest, DiskWinsOverPackages) {
    writeFile("ui.vui", "disk");
    packages["skin.bin"]["ui.vui"] = "package";
    installHooks();
    files->addPackage("skin.bin");
    EXPECT_EQ(files->getStringFromFile("ui.vui"), "disk");
    // With content on disk, the data hook is not called.
    EXPECT_TRUE(dataCalls.empty());
    EXPECT_EQ(files->fullPathForFilename("ui.vui"), root + "ui.vui");
}

TEST_F(FileUtilsTest, EmptyDiskFileFallsBackToPackagesThenToNothing) {
    writeFile("empty.json", "");
    installHooks();
    files->addPackage("skin.bin");
    // The empty disk file counts as missing: both reads ask skin.bin, get nothing, and return an
    // empty string and null Data.
    EXPECT_EQ(files->getStringFromFile("empty.json"), "");
    EXPECT_TRUE(files->getDataFromFile("empty.json").isNull());
    EXPECT_EQ(dataCalls, (std::vector<std::string>{"skin.bin:empty.json", "skin.bin:empty.json"}));
}

TEST_F(FileUtilsTest, PackagesAreAskedInNameOrder) {
    packages["a.bin"]["x"] = "from a";
    packages["b.bin"]["x"] = "from b";
    installHooks();
    // Added as b, a, b, yet a.bin answers first: packages are asked in name order, not in the
    // order they were added.
    files->addPackage("b.bin");
    files->addPackage("a.bin");
    files->addPackage("b.bin");
    EXPECT_EQ(files->getStringFromFile("x"), "from a");
    Data data = files->getDataFromFile("x");
    // The size is the 6 bytes of "from a", with no terminator counted.
    ASSERT_EQ(data.getSize(), 6);
    EXPECT_EQ(std::memcmp(data.getBytes(), "from a", 6), 0);
}

TEST_F(FileUtilsTest, ZeroSizedBufferIsReleasedAndTheNextPackageAsked) {
    packages["b.bin"]["x"] = "later";
    installHooks();
    // Replaces only the data hook; the exist hook from installHooks stays.
    files->setDataHook([this](const std::string& file, const std::string& package, uint64_t& size) -> unsigned char* {
        dataCalls.push_back(package);
        if (package == "a.bin") {
            size = 0;
            return new unsigned char[4];  // released by the file access
        }
        size = 5;
        auto* buffer = new unsigned char[5];
        std::memcpy(buffer, "later", 5);
        return buffer;
    });
    files->addPackage("a.bin");
    files->addPackage("b.bin");
    EXPECT_EQ(files->getStringFromFile("x"), "later");
    // a.bin's zero size makes the lookup move on to b.bin.
    EXPECT_EQ(dataCalls, (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(FileUtilsTest, TextStopsAtTheFirstZeroAndNeedsNoTerminator) {
    packages["p"]["abc"] = "abc";
    packages["p"]["nul"] = std::string("ab\0cd", 5);
    installHooks();
    files->addPackage("p");
    EXPECT_EQ(files->getStringFromFile("abc"), "abc");
    // Text stops at the zero byte, giving "ab", while the Data keeps all 5 bytes.
    EXPECT_EQ(files->getStringFromFile("nul"), "ab");
    EXPECT_EQ(files->getDataFromFile("nul").getSize(), 5);
}

TEST_F(FileUtilsTest, ExistenceFollowsDiskThenPackages) {
    writeFile("disk.png", "x");
    packages["p"]["packed.png"] = "y";
    installHooks();
    files->addPackage("p");
    EXPECT_TRUE(files->isFileExist("disk.png"));
    EXPECT_TRUE(files->isFileExist("packed.png"));
    EXPECT_FALSE(files->isFileExist("missing.png"));
    EXPECT_FALSE(files->isFileExist("/packed.png")) << "absolute paths ask the disk only";
    EXPECT_TRUE(files->isFileExist(root + "disk.png"));
    // A packed file has no disk path, so it resolves to its bare name.
    EXPECT_EQ(files->fullPathForFilename("packed.png"), "packed.png");

    files->clearDataHook();
    EXPECT_FALSE(files->isFileExist("packed.png")) << "the existence fallback needs both hooks";
    EXPECT_TRUE(files->getDataFromFile("packed.png").isNull());
}

TEST_F(FileUtilsTest, WithoutPackagesOrHooksNothingIsAsked) {
    installHooks();
    EXPECT_FALSE(files->isFileExistInPackages("x"));
    // With hooks but no package added, nothing is found.
    EXPECT_TRUE(files->getPackedData("x", "", false).isNull());
    files->addPackage("p");
    // With a package but no exist hook, the check answers false.
    files->clearExistHook();
    EXPECT_FALSE(files->isFileExistInPackages("x"));
}

TEST_F(FileUtilsTest, SearchPathsAndResolutionOrdersResolveInOrder) {
    std::string second = testenv::freshFolder("files2");
    std::ofstream(second + "only2.txt") << "2";
    writeFile("both.txt", "1");
    std::ofstream(second + "both.txt") << "2";
    std::filesystem::create_directories(root + "hd");
    std::ofstream(root + "hd/both.txt") << "hd";
    // Search paths are tried in order, so root's both.txt wins and only2.txt comes from the second
    // folder.
    files->setSearchPaths({root, second});
    EXPECT_EQ(files->getStringFromFile("both.txt"), "1");
    EXPECT_EQ(files->getStringFromFile("only2.txt"), "2");
    // The "hd" resolution folder is tried first inside each search path, so root/hd/both.txt now
    // wins.
    files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files->getStringFromFile("both.txt"), "hd");
    EXPECT_TRUE(files->isDirectoryExist("hd"));
}

TEST_F(FileUtilsTest, WritablePathsByKind) {
    EXPECT_EQ(files->getWritablePath(), platform::writableFolder());
    // No argument, kind 1, and kinds outside 1 to 3 such as 4 and 9 give the writable folder; 2
    // gives the temporary folder and 3 the cache folder.
    EXPECT_EQ(files->getWritablePath(1), platform::writableFolder());
    EXPECT_EQ(files->getWritablePath(2), platform::temporaryFolder());
    EXPECT_EQ(files->getWritablePath(3), platform::cacheFolder());
    EXPECT_EQ(files->getWritablePath(4), platform::writableFolder());
    EXPECT_EQ(files->getWritablePath(9), platform::writableFolder());
    EXPECT_EQ(files->getWritablePath().back(), '/');
}

}  // namespace
