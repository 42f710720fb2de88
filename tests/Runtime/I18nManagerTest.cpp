/*
 * Tests the text tables: lang-en.json is always loaded, and the file for the configured "lang"
 * number is laid over it. In these tests 3 picks ja, 5 de, 6 th and 8 fr, while 0 and 11 load
 * English alone. Each test writes its files into a fresh folder named after the test, points
 * VIRETA_RESOURCES at it and recreates FileUtils, so lookups read only that folder. Missing,
 * truncated or malformed files never fail the load; they only leave ids empty.
 */
#include "I18nManager.h"

#include "ConfigTestSupport.h"
#include "JsonUtil.h"
#include "WholeFile.h"
#include "platform/CCFileUtils.h"

#include <cstring>

namespace {

class I18nManagerTest : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        I18nManager::destroyInstance();
        resources =
            testenv::freshFolder(std::string("res-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("VIRETA_RESOURCES", resources.c_str(), 1);
        // FileUtils is destroyed after the variable is set, so the instance created next reads the
        // new folder.
        cocos2d::FileUtils::destroyInstance();  // takes up the new resource folder
    }
    void TearDown() override {
        I18nManager::destroyInstance();
        unsetenv("VIRETA_RESOURCES");
        cocos2d::FileUtils::destroyInstance();
        ConfigFixture::TearDown();
    }
    void resource(const char* name, const std::string& text) { std::ofstream(resources + name) << text; }
    // The config must be loaded before getInstance, because the manager reads "lang" when it
    // creates its tables.
    I18nManager* loadWithLanguage(int lang) {
        load("{\"lang\": " + std::to_string(lang) + "}");
        return I18nManager::getInstance();
    }

    std::string resources;
};

TEST_F(I18nManagerTest, OverlayReplacesEnglishTextsAndEnglishFillsTheGaps) {
    resource("lang-en.json", R"({"1": "one", "2": "two", "2": "second two", "3": 3})");
    resource("lang-th.json", R"({"2": "thai two", "12abc": "twelve", "x": "zero", "4": "a", "4": "b"})");
    // Overlay texts replace English ones, and English fills the gaps. A non-string value ("3": 3)
    // gives an empty text. A key's leading digits give its id ("12abc" is 12, "x" is 0). Among
    // equal ids in the overlay the last one wins.
    I18nManager* texts = loadWithLanguage(6);
    EXPECT_EQ(texts->getString(1), "one");
    EXPECT_EQ(texts->getString(2), "thai two");
    EXPECT_EQ(texts->getString(3), "");
    EXPECT_EQ(texts->getString(12), "twelve");
    EXPECT_EQ(texts->getString(0), "zero");
    EXPECT_EQ(texts->getString(4), "b");
    EXPECT_EQ(texts->getString(99), "");
}

TEST_F(I18nManagerTest, EnglishHasNoOverlayAndTheFirstOfEqualIdsWins) {
    resource("lang-en.json", R"({"2": "two", "2": "second two"})");
    I18nManager* texts = loadWithLanguage(11);
    // In the English file the first of two equal ids wins, the opposite of the overlay.
    EXPECT_EQ(texts->getString(2), "two");
}

TEST_F(I18nManagerTest, BadOrMissingFilesNeverFail) {
    // A leading byte order mark is skipped, and the truncated German overlay leaves the English
    // text in place.
    resource("lang-en.json", "\xEF\xBB\xBF{\"7\": \"seven\"}");
    resource("lang-de.json", "{\"7\": ");
    I18nManager* texts = loadWithLanguage(5);
    EXPECT_EQ(texts->getString(7), "seven");
    // The config is destroyed so that the next load takes the new language, and load() on the same
    // manager reloads with it.
    GlobalConfigBase::destroyInstance();
    texts = loadWithLanguage(8);  // no French file
    texts->load();
    EXPECT_EQ(texts->getString(7), "seven");
    resource("lang-en.json", "not json");
    texts->load();
    // When the English file stops being JSON, a reload drops the texts it had before.
    EXPECT_EQ(texts->getString(7), "");
    resource("lang-en.json", "[\"array root\"]");
    texts->load();
    EXPECT_EQ(texts->getString(0), "");
}

TEST_F(I18nManagerTest, FilesMayComeFromAResourcePackage) {
    resource("lang-en.json", R"({"1": "one", "2": "two"})");
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    files->addPackage("base.pack");
    // The hook serves lang-fr.json from memory and returns null for every other name, so English
    // still comes from the folder. The size excludes the terminating null.
    files->setDataHook([](const std::string& name, const std::string&, uint64_t& size) -> unsigned char* {
        if (name != "lang-fr.json") return nullptr;
        static const char kText[] = R"({"2": "deux"})";
        size = sizeof kText - 1;
        auto* bytes = new unsigned char[size];
        memcpy(bytes, kText, size);
        return bytes;
    });
    I18nManager* texts = loadWithLanguage(8);
    EXPECT_EQ(texts->getString(1), "one");
    EXPECT_EQ(texts->getString(2), "deux");
}

TEST_F(I18nManagerTest, LookupNeverCreatesTheTable) {
    resource("lang-en.json", R"({"5": "five"})");
    // lookup before any instance exists gives an empty text and does not create the manager.
    EXPECT_EQ(I18nManager::lookup(5), "");
    loadWithLanguage(0);
    EXPECT_EQ(I18nManager::lookup(5), "five");
}

TEST_F(I18nManagerTest, ReloadGivesTheSameTable) {
    resource("lang-en.json", R"({"1": "one"})");
    resource("lang-ja.json", R"({"1": "ichi"})");
    I18nManager* texts = loadWithLanguage(3);
    // Loading again replaces the tables rather than adding to them, so the result stays the same.
    texts->load();
    texts->load();
    EXPECT_EQ(texts->getString(1), "ichi");
}

TEST(LanguageFileTest, EnglishResourceHoldsTheTextsTheProgramAsksFor) {
    rapidjson::Document d;
    JsonUtil::parseRaw(d, readWholeFile(std::string(VIRETA_SOURCE_DIR) + "/Resources/lang-en.json").c_str());
    ASSERT_FALSE(d.HasParseError());
    // Each id the program asks for must be a non-empty string in the shipped English file.
    for (const char* id : {"900", "901", "1000", "1019", "1032", "1033", "1044", "1045", "2005", "2006"})
        EXPECT_TRUE(d.HasMember(id) && d[id].IsString() && d[id].GetStringLength() > 0) << id;
}

}  // namespace
