/*
 * Tests LayoutMetrics, the singleton that reads layout numbers from JSON files on the search path.
 * SetUp points the search path at a fresh folder, removes the user layout.json from the skin
 * folder, destroys any loaded instance and notes the current logger history length. As a result,
 * each getInstance reads only the files the test wrote, and newLog returns only the lines logged
 * since SetUp. The tests cover negative values taken relative to the screen, arrays read as rects
 * and vectors, derived names, overrides in the order main, size and user file, and logging of
 * broken files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../Engine/HeadlessDirector.h"
#include "GlobalConfigBase.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "TestEnvironment.h"

namespace {

class LayoutMetricsTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        folder = testenv::freshFolder("layout");
        cocos2d::FileUtils::getInstance()->setSearchPaths({folder});
        skinFolder = GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder);
        std::filesystem::create_directories(skinFolder);
        std::filesystem::remove(skinFolder + "layout.json");
        // getInstance loads the files only once, so the instance is destroyed here to make it
        // reload what each test writes.
        LayoutMetrics::destroyInstance();
        Logger::getInstance()->setKeepHistory();
        // Log lines before historyStart predate the test and are left out of newLog.
        historyStart = Logger::getInstance()->copyHistory().size();
    }
    void TearDown() override {
        LayoutMetrics::destroyInstance();
        std::filesystem::remove(skinFolder + "layout.json");
        cocos2d::FileUtils::getInstance()->setSearchPaths({});
        HeadlessDirector::TearDown();
    }
    // The temporary stream is flushed and closed at the end of the statement, before any load
    // reads the file.
    void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string newLog() const {
        auto lines = Logger::getInstance()->copyHistory();
        std::string out;
        for (size_t i = historyStart; i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    }

    std::string folder, skinFolder;
    size_t historyStart = 0;
};

TEST_F(LayoutMetricsTest, NumbersArraysAndScreenRelativeValues) {
    write(folder + "layout-basic.json", R"({
        "Padding": -10, "NormalFont_H": 18.5, "UI_Button_Rect": [1, 2, 3, 4], "Pair": [1, 2],
        "Five": [1, 2, 3, 4, 5], "Text": "x", "Huge": 3000000000, "Flag": true,
        "Key_Note_W": 60, "Key_Org_Note_W": 120, "Config_Font_H": 20, "Mixed": [-2, "a"]})");
    auto* m = LayoutMetrics::getInstance();
    // A negative value reads relative to the screen: -10 gives 10 at scale 1 here, and 20 at scale
    // 2 in the next test.
    EXPECT_FLOAT_EQ(m->getValue("Padding"), 10.0f);
    EXPECT_FLOAT_EQ(m->getFloat("NormalFont_H"), 18.5f);
    // getInt truncates 18.5 to 18.
    EXPECT_EQ(m->getInt("NormalFont_H"), 18);
    // Four numbers give x, y, width and height, each multiplied by the scale argument 2.
    EXPECT_EQ(m->getRect("UI_Button_Rect", 2.0f), cocos2d::Rect(2, 4, 6, 8));
    // A two-number array fills only the origin, and five numbers give a zero rect.
    EXPECT_EQ(m->getRect("Pair", 1.0f), cocos2d::Rect(1, 2, 0, 0));
    EXPECT_EQ(m->getRect("Five", 1.0f), cocos2d::Rect::ZERO);
    // In a mixed array, -2 is made positive and the string counts as 0.
    EXPECT_EQ(m->getRect("Mixed", 1.0f), cocos2d::Rect(2, 0, 0, 0));
    // Text, a number too large for an int and a boolean all read as 0.
    EXPECT_FLOAT_EQ(m->getValue("Text"), 0.0f);
    EXPECT_FLOAT_EQ(m->getValue("Huge"), 0.0f);
    EXPECT_FLOAT_EQ(m->getValue("Flag"), 0.0f);
    // These names are derived rather than read: 60 / 120 gives 0.5, and Config_Item_H comes out at
    // twice Config_Font_H.
    EXPECT_FLOAT_EQ(m->getValue("Key_NoteScale"), 0.5f);
    EXPECT_FLOAT_EQ(m->getValue("Config_Item_H"), 40.0f);
    EXPECT_FLOAT_EQ(m->getValue("Catch_Bar_Y"), 2.0f);
    EXPECT_FLOAT_EQ(m->getValue("Step_NoteScale"), 0.0f) << "no unscaled width: no division by zero";
    // A name that is absent gives a zero vector.
    EXPECT_EQ(m->getVec2("Absent", true, 1.0f), cocos2d::Vec2::ZERO);
    m->setValue("Computed", 7.0f);
    EXPECT_FLOAT_EQ(m->getValue("Computed"), 7.0f);
}

TEST_F(LayoutMetricsTest, ScaleFollowsTheVisibleSize) {
    view->setFrameSize(2560, 1440);
    view->setDesignResolutionSize(2560, 1440, cocos2d::ResolutionPolicy::SHOW_ALL);
    write(folder + "layout-basic.json", R"({"Padding": -10, "P": [-1, -2]})");
    auto* m = LayoutMetrics::getInstance();
    // The 2560 x 1440 view is expected to give a scale of 2.
    EXPECT_FLOAT_EQ(m->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(m->getValue("Padding"), 20.0f);
    // Taken from the checks: -1 reads as 2 at scale 2. true multiplies by the scale once more to
    // give 4, while false with 0.5 gives 2 x 0.5 = 1.
    EXPECT_EQ(m->getVec2("P", true, 1.0f), cocos2d::Vec2(4, 8));
    EXPECT_EQ(m->getVec2("P", false, 0.5f), cocos2d::Vec2(1, 2));
}

TEST_F(LayoutMetricsTest, LaterFilesOverrideSingleNames) {
    write(folder + "layout-basic.json", R"({"NormalFont_H": 18, "Padding": 4, "Song_TopH": 60})");
    write(folder + "layout-1280-720.json", R"({"Padding": 6})");
    // The user file starts with extra bytes before the brace and is still expected to parse.
    write(skinFolder + "layout.json", "\xEF\xBB\xBF{\"NormalFont_H\": 22}");
    auto* m = LayoutMetrics::getInstance();
    // Each later file replaces only the names it lists: NormalFont_H comes from the user file,
    // Padding from the size file and Song_TopH from the main file.
    EXPECT_FLOAT_EQ(m->getValue("NormalFont_H"), 22.0f);
    EXPECT_FLOAT_EQ(m->getValue("Padding"), 6.0f);
    EXPECT_FLOAT_EQ(m->getValue("Song_TopH"), 60.0f);
    std::string log = newLog();
    EXPECT_NE(log.find("Use custom layout layout-1280-720.json"), std::string::npos) << log;
    EXPECT_NE(log.find("Use user layout"), std::string::npos) << log;
}

TEST_F(LayoutMetricsTest, BrokenFilesAreLoggedAndSkipped) {
    write(folder + "layout-basic.json", R"({"Padding": 4})");
    // A broken size or user file is logged under its tag and skipped, so Padding keeps the main
    // file's 4.
    write(folder + "layout-1280-720.json", "not json");
    write(skinFolder + "layout.json", "{\"Padding\": ");
    auto* m = LayoutMetrics::getInstance();
    EXPECT_FLOAT_EQ(m->getValue("Padding"), 4.0f);
    std::string log = newLog();
    EXPECT_NE(log.find("Use custom layout"), std::string::npos);
    EXPECT_NE(log.find("[Layout.custom]"), std::string::npos) << log;
    EXPECT_NE(log.find("[Layout.user]"), std::string::npos) << log;
}

TEST_F(LayoutMetricsTest, MainFileThatIsNotJsonLeavesEverythingEmpty) {
    write(folder + "layout-basic.json", "<layout>not json</layout>");
    write(folder + "layout-1280-720.json", R"({"Padding": 6})");
    auto* m = LayoutMetrics::getInstance();
    EXPECT_FLOAT_EQ(m->getValue("Padding"), 0.0f) << "no override is read without the main file";
    // When the main file fails, the size file is not read and no value is derived.
    EXPECT_FLOAT_EQ(m->getValue("Catch_Bar_Y"), 0.0f) << "nothing derived";
    EXPECT_NE(newLog().find("[Layout.main]"), std::string::npos);
}

TEST_F(LayoutMetricsTest, SizeFileNamesByDevice) {
    EXPECT_EQ(LayoutMetrics::sizeFileName({}, 1280, 720), "layout-1280-720.json");
    // Fractions are dropped and the larger side comes first, so 720.9 x 1280.2 names the same file
    // as 1280 x 720.
    EXPECT_EQ(LayoutMetrics::sizeFileName({}, 720.9f, 1280.2f), "layout-1280-720.json");
    // The first flag adds a pad part to the name and the second a phone part.
    EXPECT_EQ(LayoutMetrics::sizeFileName({true, false, false}, 1024, 768), "layout-pad-1024-768.json");
    EXPECT_EQ(LayoutMetrics::sizeFileName({false, true, false}, 1334, 750), "layout-phone-1334-750.json");
}

}  // namespace
