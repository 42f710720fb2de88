/*
 * Runs the resource-packing command-line tool and checks its output through PackingUtil. The tool
 * joins every file under a folder into one package keyed by relative path and skips dot-named
 * files and folders. The package size then matches the format's fixed header and per-entry
 * overheads. Bad arguments must give a non-zero exit status.
 */
#include "PackingUtil.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using filetest::writeFile;

int runTool(const std::string& arguments) {
    // Output is discarded, so only the exit status returned by system reaches the test.
    return std::system((std::string(VIRETA_PACK_TOOL) + " " + arguments + " > /dev/null 2>&1").c_str());
}

std::string packedText(const std::string& name, const std::string& package) {
    uint64_t size = 0;
    std::unique_ptr<unsigned char[]> data(PackingUtil::getInstance()->getFileData(name, package, size));
    // "<missing>" marks a name the package does not hold.
    return data ? std::string(reinterpret_cast<char*>(data.get()), size) : "<missing>";
}

TEST(PackResourcesToolTest, JoinsFilesUnderTheirRelativeNames) {
    const std::string folder = testenv::freshFolder("pack-tool");
    writeFile(folder + "Resources/lang-en.json", "{\"1\":\"Start\"}");
    writeFile(folder + "Resources/ui/start.vui", "script");
    writeFile(folder + "Resources/.git/config", "hidden");
    writeFile(folder + "Resources/ui/.DS_Store", "hidden");
    const std::string package = folder + "skin-mac.bin";
    ASSERT_EQ(runTool(folder + "Resources " + package), 0);

    ASSERT_EQ(PackingUtil::getInstance()->load(package, false), 0);
    EXPECT_EQ(packedText("lang-en.json", package), "{\"1\":\"Start\"}");
    EXPECT_EQ(packedText("ui/start.vui", package), "script");
    EXPECT_EQ(packedText(".git/config", package), "<missing>");
    EXPECT_EQ(packedText("ui/.DS_Store", package), "<missing>");
    // A 16-byte header, 64 bytes per entry for two entries, and the raw data bytes.
    EXPECT_EQ(std::filesystem::file_size(package),
              16u + 2 * 64u + std::string("{\"1\":\"Start\"}").size() + std::string("script").size());
    // The test has no fixture, so it destroys the singleton itself to leave no package loaded.
    PackingUtil::destroyInstance();
}

TEST(PackResourcesToolTest, RefusesBadArguments) {
    EXPECT_NE(runTool(""), 0);
    // A missing source folder must fail.
    EXPECT_NE(runTool(testenv::freshFolder("pack-missing") + "nothing out.bin"), 0);
}

}  // namespace
