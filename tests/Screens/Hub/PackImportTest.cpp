/*
 * Checks PackImport's three helpers. folderOf gives the song folder for a pack file.
 * unreadableCharts lists the chart files in a folder that the library's set for it does not hold.
 * messageFor turns that list into a line for the user. The fixture points VIRETA_HOME at a fresh
 * folder after destroying the library, database and config singletons, and restores the variable
 * afterwards.
 */
#include "PackImport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ChartManager.h"
#include "DBManager.h"
#include "GlobalConfigBase.h"
#include "HubTestSupport.h"
#include "MainThreadQueue.h"
#include "TestEnvironment.h"

namespace {

class PackImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChartManagerImpl::destroyInstance();
        DBManager::destroyInstance();
        GlobalConfigBase::destroyInstance();
        folder = testenv::freshFolder("hub-pack-import");
        const char* home = getenv("VIRETA_HOME");
        _oldHome = home ? std::optional<std::string>(home) : std::nullopt;
        setenv("VIRETA_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        MainThreadQueue::getInstance().clear();
        ChartManagerImpl::destroyInstance();
        DBManager::destroyInstance();
        GlobalConfigBase::destroyInstance();
        if (_oldHome)
            setenv("VIRETA_HOME", _oldHome->c_str(), 1);
        else
            unsetenv("VIRETA_HOME");
    }

    std::string folder;
    std::optional<std::string> _oldHome;
};

// The pack's directory and extension are dropped and the space is kept: "/somewhere/My Pack.osz"
// becomes the songs folder plus "My Pack/".
TEST_F(PackImportTest, TheFolderOfAPackIsNamedAfterIt) {
    const std::string songs = GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder);
    EXPECT_EQ(PackImport::folderOf("/somewhere/My Pack.osz"), songs + "My Pack/");
}

// Both valid charts, including the one in a subfolder, are read. Only "broken.osu" is listed, by
// its name within the pack. An empty list gives an empty message.
TEST_F(PackImportTest, ABrokenChartAmongGoodOnesIsNamed) {
    const std::string pack = PackImport::folderOf("Mixed.osz");
    std::filesystem::create_directories(pack + "extra");
    charttest::writeFile(pack + "good.vc", charttest::keyChart("Mixed", "Easy", 8));
    charttest::writeFile(pack + "extra/also-good.vc", charttest::keyChart("Mixed", "Hard", 16));
    charttest::writeFile(pack + "broken.osu", "this is not a chart\n");
    ChartManager library;
    ASSERT_NE(library->addSet(pack), nullptr);
    const std::vector<std::string> unreadable = PackImport::unreadableCharts(pack);
    EXPECT_EQ(unreadable, std::vector<std::string>{"broken.osu"});
    EXPECT_EQ(PackImport::messageFor(unreadable), "Could not read: broken.osu");
    EXPECT_EQ(PackImport::messageFor({}), "");
}

// This folder was never added to the library, so even the valid a.vc is reported.
TEST_F(PackImportTest, AFolderTheLibraryDoesNotKnowNamesEveryChartFile) {
    const std::string pack = PackImport::folderOf("Lost.zip");
    std::filesystem::create_directories(pack);
    charttest::writeFile(pack + "a.vc", charttest::keyChart("Lost", "A", 4));
    ChartManager library;
    EXPECT_EQ(PackImport::unreadableCharts(pack), std::vector<std::string>{"a.vc"});
}

}  // namespace
