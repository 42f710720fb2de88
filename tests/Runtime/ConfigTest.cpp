/*
 * Tests GlobalConfigBase, the singleton of settings loaded from config.json in each test's folder,
 * and ConfigDocument, the JSON document it keeps so that unknown members and member order survive
 * a save. Loading turns missing, mistyped or malformed values into defaults and applies fix-ups.
 * Saving writes every known member in a fixed order with four-space indentation, and releasing the
 * instance writes the final state. Tests take the recursive configMutex around direct field
 * access, the same lock the asynchronous saves run against. The statics for folders, language
 * names and speed levels are checked at the end.
 */
#include "ConfigDocument.h"
#include "ConfigTestSupport.h"
#include "SkinManager.h"

#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using ConfigTest = ConfigFixture;

// Returns the document by value; rapidjson documents are movable.
rapidjson::Document parseFile(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

// Counts members by name, duplicates included; operator[] and HasMember stop at the first match
// and could not show a duplicate.
int memberCount(const rapidjson::Document& d, const char* name) {
    int n = 0;
    for (auto it = d.MemberBegin(); it != d.MemberEnd(); ++it)
        if (std::string(it->name.GetString()) == name) ++n;
    return n;
}

TEST_F(ConfigTest, MissingFileGivesDefaultsAndTheFirstSaveWritesEverything) {
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    {
        // Fields are read under configMutex because saves may run on another thread.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        EXPECT_EQ(config->mainVolume, 30);
        EXPECT_EQ(config->effectVolume, 30);
        EXPECT_FLOAT_EQ(config->speed, 1.0f);
        EXPECT_EQ(config->userJudgeLevel, 1);
        EXPECT_EQ(config->keyColLeft, 50);
        EXPECT_EQ(config->dimAlpha, 160);
        EXPECT_EQ(config->effectLevel, 2);
        // sort_mode is kept as a signed int, so this high-bit value shows up as negative in the
        // file, as checked below.
        EXPECT_EQ(config->sortMode, static_cast<int>(0x80000004u));
        EXPECT_EQ(config->lastVersion, 0x030407);
        EXPECT_EQ(config->columnDeg, 40);
        EXPECT_TRUE(config->musicLoop);
        EXPECT_FALSE(config->hideBga);
        EXPECT_TRUE(config->fpsUnlimit);
        EXPECT_FALSE(config->useColumn3d);
        EXPECT_TRUE(config->keySound);
        EXPECT_TRUE(config->useNke);
        EXPECT_EQ(config->window, 1);
        EXPECT_EQ(config->lang, 0);
        EXPECT_EQ(config->fontFile, "skin-ex.bin");
        EXPECT_EQ(config->getHexVersion(), 0x030407u);
        // A synchronous save; since no file existed at load, every known member is written.
        config->save(false);
    }
    auto d = parseFile(readConfig());
    ASSERT_TRUE(d.IsObject());
    // The exact member order of a file written from scratch; a moved or added member fails either
    // the size check or a name check.
    const char* order[] = {"main_volume",
                           "effect_volume",
                           "user_offset",
                           "graphic_offset",
                           "speed",
                           "user_judge_level",
                           "user_mode",
                           "user_mods",
                           "disk_type",
                           "column_type",
                           "intro_mask",
                           "key_col_left",
                           "dim_alpha",
                           "sort_mode",
                           "effect_level",
                           "key_sound_type",
                           "ccount",
                           "last_version",
                           "step_key_hide",
                           "music_loop",
                           "show_bga",
                           "use_asio",
                           "show_fps",
                           "fps_unlimit",
                           "use_column3d",
                           "use_portrait",
                           "touch_enable",
                           "hide_col_line",
                           "dynamic_offset",
                           "column_deg",
                           "full_width_key",
                           "android_key",
                           "show_offset",
                           "key_sound",
                           "has_default_chart",
                           "use_nke",
                           "use_org",
                           "user_skin_name",
                           "token",
                           "sound_hash",
                           "user_name",
                           "user_chart_path",
                           "user_avatar",
                           "cdn_name0",
                           "user_id",
                           "lang",
                           "int_0",
                           "int_1",
                           "window",
                           "mode_speed",
                           "dsp_buffer_length",
                           "dsp_buffer_count"};
    ASSERT_EQ(d.MemberCount(), std::size(order));
    size_t i = 0;
    for (auto it = d.MemberBegin(); it != d.MemberEnd(); ++it, ++i) EXPECT_STREQ(it->name.GetString(), order[i]);
    EXPECT_EQ(d["sort_mode"].GetInt(), -2147483644);
    EXPECT_TRUE(d["speed"].IsDouble());
    // Speed is written with a fraction even when whole, and members are indented by four spaces.
    EXPECT_NE(readConfig().find("\"speed\": 1.0,"), std::string::npos);
    EXPECT_NE(readConfig().find("\n    \"main_volume\": 30,\n"), std::string::npos);
}

TEST_F(ConfigTest, SmallSettingsKeepTheLowByteAndFixUpsApply) {
    // dim_alpha keeps only its low byte: 300 is 0x12C, leaving 0x2C = 44. Both 3 and 0 come out as
    // 10, and 255 stays. In every case column_deg 0 is replaced by 40.
    struct {
        int stored;
        int dimAlpha;
    } cases[] = {{3, 10}, {255, 255}, {300, 44}, {0, 10}};
    for (auto& c : cases) {
        GlobalConfigBase* config = load("{\"dim_alpha\": " + std::to_string(c.stored) + ", \"column_deg\": 0}");
        EXPECT_EQ(config->dimAlpha, c.dimAlpha) << c.stored;
        EXPECT_EQ(config->columnDeg, 40);
        GlobalConfigBase::destroyInstance();
    }
}

TEST_F(ConfigTest, ForcedOffSettingsAndPathNormalisation) {
    // use_asio, touch_enable and full_width_key are forced off whatever the file says, while
    // show_fps passes through. show_bga false sets hideBga. Backslashes in the chart path become
    // slashes, and a trailing slash is added.
    GlobalConfigBase* config = load(
        R"({"use_asio": true, "touch_enable": true, "full_width_key": true, "show_fps": true,
            "user_chart_path": "C:\\songs\\mine", "show_bga": false, "last_version": 5})");
    EXPECT_FALSE(config->useAsio);
    EXPECT_FALSE(config->touchEnable);
    EXPECT_FALSE(config->fullWidthKey);
    EXPECT_TRUE(config->showFps);
    EXPECT_TRUE(config->hideBga);
    EXPECT_EQ(config->lastVersion, 5);
    EXPECT_EQ(config->userChartPath, "C:/songs/mine/");
}

TEST_F(ConfigTest, LanguageSetting) {
    // Traced cases: stored 12 with en gives 0, stored 255 with ja gives 3, and -1 follows
    // LANGUAGE, with xx giving 0. Stored -5 is kept as it is, and a quoted "2" is not taken as a
    // number, so ru gives 7. Some cases also switch useOrg on, and stored 6 empties the font file.
    struct {
        const char* stored;
        const char* systemLanguage;
        int lang;
        bool useOrg;
        const char* font;
    } cases[] = {
        {"12", "en", 0, false, "skin-ex.bin"},          {"255", "ja", 3, true, "skin-ex.bin"},
        {"-1", "zh_TW", 2, true, "skin-ex.bin"},        {"6", "en", 6, false, ""},
        {"-1", "de_DE.UTF-8", 5, false, "skin-ex.bin"}, {"-1", "xx", 0, false, "skin-ex.bin"},
        {"-5", "en", -5, false, "skin-ex.bin"},         {"\"2\"", "ru", 7, false, "skin-ex.bin"},
    };
    for (auto& c : cases) {
        // LANGUAGE is read when the configuration loads, so it must be set before each load.
        setenv("LANGUAGE", c.systemLanguage, 1);
        GlobalConfigBase* config = load(std::string("{\"lang\": ") + c.stored + "}");
        EXPECT_EQ(config->lang, c.lang) << c.stored << " " << c.systemLanguage;
        EXPECT_EQ(config->useOrg, c.useOrg) << c.stored << " " << c.systemLanguage;
        EXPECT_EQ(config->fontFile, c.font) << c.stored;
        GlobalConfigBase::destroyInstance();
    }
    EXPECT_EQ(GlobalConfigBase::languageForSystemNumber(15), 2);
    EXPECT_EQ(GlobalConfigBase::languageForSystemNumber(17), 0);
    EXPECT_EQ(GlobalConfigBase::languageForSystemNumber(16), 6);
}

TEST_F(ConfigTest, SpeedIsReadOnlyFromANumberWithAFraction) {
    // Integer 1 yields 1.0, which is also the default, so this case only shows that loading does
    // not fail. The release then rewrites the value with a fraction.
    EXPECT_FLOAT_EQ(load(R"({"speed": 1})")->speed, 1.0f);
    GlobalConfigBase::destroyInstance();
    EXPECT_NE(readConfig().find("\"speed\": 1.0,"), std::string::npos);
    EXPECT_FLOAT_EQ(load(R"({"speed": 1.5})")->speed, 1.5f);
    GlobalConfigBase::destroyInstance();
    EXPECT_NE(readConfig().find("\"speed\": 1.5,"), std::string::npos);
}

TEST_F(ConfigTest, ShortTokenEmptiesTheAccountAtLoad) {
    // A 31-character token is one short of the 32 that setToken accepts. Loading keeps the token
    // but empties the name and avatar, and user_id stays.
    std::string token31(31, 'a');
    GlobalConfigBase* config =
        load(R"({"token": ")" + token31 + R"(", "user_name": "me", "user_avatar": "a.png", "user_id": 9})");
    EXPECT_EQ(config->getToken(), token31);
    EXPECT_EQ(config->userName, "");
    EXPECT_EQ(config->userAvatar, "");
    EXPECT_EQ(config->userId, 9);
    // setToken refuses a short or null token with -6 and clears the stored token; 32 characters
    // succeed and return 0.
    EXPECT_EQ(config->setToken(token31.c_str()), -6);
    EXPECT_EQ(config->getToken(), "");
    EXPECT_EQ(config->setToken(nullptr), -6);
    std::string token32(32, 'b');
    EXPECT_EQ(config->setToken(token32.c_str()), 0);
    EXPECT_EQ(config->getToken(), token32);
}

TEST_F(ConfigTest, LogoutKeepsTheUserName) {
    std::string token(32, 't');
    GlobalConfigBase* config = load(R"({"token": ")" + token +
                                    R"(", "user_name": "me", "user_avatar": "a", "sound_hash": "h", "user_id": 3})");
    EXPECT_EQ(config->userName, "me");
    // logout clears the id, token, avatar and sound hash but keeps the user name.
    config->logout();
    EXPECT_EQ(config->userId, 0);
    EXPECT_EQ(config->getToken(), "");
    EXPECT_EQ(config->userAvatar, "");
    EXPECT_EQ(config->soundHash, "");
    EXPECT_EQ(config->userName, "me");
}

TEST_F(ConfigTest, WrongKindReadsAsDefaultAndSaveReplacesIt) {
    // A fractional main_volume, a number given for a bool and a string given for an int all read
    // as defaults. Of the two main_volume members, the first one decides, so 70 is not used.
    GlobalConfigBase* config = load(R"({"main_volume": 50.5, "main_volume": 70, "show_fps": 1, "window": "2"})");
    EXPECT_EQ(config->mainVolume, 30);
    EXPECT_FALSE(config->showFps);
    EXPECT_EQ(config->window, 1);
    config->save(false);
    auto d = parseFile(readConfig());
    EXPECT_EQ(memberCount(d, "main_volume"), 1);
    EXPECT_EQ(d["main_volume"].GetInt(), 30);
    EXPECT_EQ(d["window"].GetInt(), 1);
    GlobalConfigBase::destroyInstance();
    // A reload of the rewritten file sees 30, and another save still leaves a single main_volume
    // member.
    EXPECT_EQ(GlobalConfigBase::getInstance()->mainVolume, 30);
    GlobalConfigBase::getInstance()->save(false);
    EXPECT_EQ(memberCount(parseFile(readConfig()), "main_volume"), 1);
}

TEST_F(ConfigTest, ModeSpeedNeedsThreeItems) {
    // Fewer than three items leave every entry at zero. With four items, the first three are used,
    // the string becomes 0, and the fourth is dropped on save.
    GlobalConfigBase* config = load(R"({"mode_speed": [5, 6]})");
    EXPECT_EQ(config->modeSpeed[0], 0);
    EXPECT_EQ(config->modeSpeed[1], 0);
    GlobalConfigBase::destroyInstance();
    config = load(R"({"mode_speed": [5, "x", 7, 9]})");
    EXPECT_EQ(config->modeSpeed[0], 5);
    EXPECT_EQ(config->modeSpeed[1], 0);
    EXPECT_EQ(config->modeSpeed[2], 7);
    config->save(false);
    EXPECT_NE(readConfig().find("\"mode_speed\": [\n        5,\n        0,\n        7\n    ]"), std::string::npos);
}

TEST_F(ConfigTest, ObjectMembersAndDetachedEmptyObjects) {
    // getObject on a null member replaces it in the document with an empty object, and returns a
    // string member as it stands. For a missing name it returns an empty object that is not added
    // to the document.
    load(R"({"n": null, "o": {"a": 1}, "s": "text"})");
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    ConfigDocument* doc = ConfigDocument::getInstance();
    EXPECT_TRUE(doc->getObject("n").IsObject());
    EXPECT_TRUE(doc->document()["n"].IsObject());
    EXPECT_EQ(doc->getObject("o")["a"].GetInt(), 1);
    EXPECT_TRUE(doc->getObject("s").IsString());
    rapidjson::Value& missing = doc->getObject("missing");
    EXPECT_TRUE(missing.IsObject());
    EXPECT_EQ(missing.MemberCount(), 0u);
    EXPECT_FALSE(doc->document().HasMember("missing"));
}

TEST_F(ConfigTest, ByteOrderMarkIsSkipped) {
    // The UTF-8 byte order mark before the JSON is skipped on load and not written back.
    GlobalConfigBase* config = load("\xEF\xBB\xBF{\"main_volume\": 55}");
    EXPECT_EQ(config->mainVolume, 55);
    config->save(false);
    EXPECT_EQ(readConfig().substr(0, 1), "{");
}

TEST_F(ConfigTest, BadFilesGiveDefaultsWithoutFailing) {
    // Truncated JSON, a top-level array, an empty file, null, a lone byte order mark and an
    // unpaired surrogate escape each load as defaults. The release then writes a valid object over
    // the file.
    for (const char* text : {"{\"main_volume\": ", "[1, 2]", "", "null", "\xEF\xBB\xBF", "{\"a\":\"\\ud800\"}"}) {
        GlobalConfigBase* config = load(text);
        EXPECT_EQ(config->mainVolume, 30) << text;
        EXPECT_EQ(config->dimAlpha, 160) << text;
        GlobalConfigBase::destroyInstance();
        EXPECT_TRUE(parseFile(readConfig()).IsObject()) << text;
    }
}

TEST_F(ConfigTest, UnknownMembersStayInPlace) {
    // Members the configuration does not know keep their place and content, and known members are
    // updated in place rather than moved.
    GlobalConfigBase* config = load(R"({"future": {"x": [1]}, "main_volume": 40, "keyFor0": [1,2,3,4]})");
    config->mainVolume = 41;
    config->save(false);
    auto d = parseFile(readConfig());
    auto it = d.MemberBegin();
    EXPECT_STREQ(it->name.GetString(), "future");
    EXPECT_EQ(d["future"]["x"][0].GetInt(), 1);
    EXPECT_STREQ((++it)->name.GetString(), "main_volume");
    EXPECT_EQ(d["main_volume"].GetInt(), 41);
    EXPECT_STREQ((++it)->name.GetString(), "keyFor0");
}

TEST_F(ConfigTest, SkinChainTravelsThroughTheConfiguration) {
    // The empty entry between the commas is kept as an empty name in the chain.
    GlobalConfigBase* config = load(R"({"user_skin_name": "neon,,classic"})");
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    EXPECT_EQ(SkinManager::getInstance()->chain(), (std::vector<std::string>{"neon", "", "classic"}));
    // The skin chain is written back through the configuration on save.
    SkinManager::getInstance()->setChain("a");
    config->save(false);
    EXPECT_EQ(parseFile(readConfig())["user_skin_name"].GetString(), std::string("a"));
    // An empty chain string gives an empty chain, not a chain holding one empty name.
    SkinManager::getInstance()->setChain("");
    EXPECT_TRUE(SkinManager::getInstance()->chain().empty());
    EXPECT_EQ(SkinManager::getInstance()->getChainString(), "");
}

TEST_F(ConfigTest, ReleaseWritesTheFinalState) {
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->userOffset = -25;
        // intro_mask is unsigned in memory but stored as a signed int in the file, and it reads
        // back with the same bits.
        config->introMask = 0x80000801u;
        config->userMode = 200;
    }
    GlobalConfigBase::destroyInstance();
    auto d = parseFile(readConfig());
    EXPECT_EQ(d["user_offset"].GetInt(), -25);
    EXPECT_EQ(d["intro_mask"].GetInt(), static_cast<int>(0x80000801u));
    EXPECT_EQ(d["user_mode"].GetInt(), 200);
    config = GlobalConfigBase::getInstance();
    EXPECT_EQ(config->userOffset, -25);
    EXPECT_EQ(config->introMask, 0x80000801u);
}

TEST_F(ConfigTest, AsyncSavesRunOnTheFileQueueWhileOthersChangeSettings) {
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    // Changes effect_volume under the same lock while the main thread keeps queueing saves.
    std::thread reader([config] {
        for (int i = 0; i < 200; ++i) {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            config->effectVolume = i;
        }
    });
    for (int i = 0; i < 20; ++i) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->mainVolume = i;
        // save(true) queues the write on the file queue, so settings can keep changing while
        // earlier saves are pending.
        config->save(true);
    }
    reader.join();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // This save comes after join, so it sees both final values: 19 and 199.
        config->save(true);
    }
    // Releasing ThreadingUtil lets the queued saves finish before the file is read.
    ThreadingUtil::destroyInstance();
    auto d = parseFile(readConfig());
    EXPECT_EQ(d["main_volume"].GetInt(), 19);
    EXPECT_EQ(d["effect_volume"].GetInt(), 199);
}

TEST_F(ConfigTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    // A directory stands where the file should go, so the write fails; the directory must survive
    // and no .tmp file may be left.
    std::string path = folder + "blocked.json";
    fs::create_directories(path + "/inside");
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    // Loading a missing file gives an empty document to write.
    ConfigDocument::getInstance()->load(folder + "missing.json");
    EXPECT_FALSE(ConfigDocument::getInstance()->writeToFile(path));
    EXPECT_TRUE(fs::is_directory(path + "/inside"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_FALSE(ConfigDocument::getInstance()->writeToFile(folder + "no/such/folder/config.json"));
}

TEST(ConfigStaticsTest, FoldersLanguagesAndSpeeds) {
    // getPath(99) serves as the root that other folders are checked against, along with
    // getPath(8).
    std::string writable = GlobalConfigBase::getPath(99);
    EXPECT_EQ(GlobalConfigBase::getPath(0), writable + "beatmap/");
    EXPECT_EQ(GlobalConfigBase::getPath(14), writable + "export/");
    EXPECT_EQ(GlobalConfigBase::getPath(6), writable);
    EXPECT_EQ(GlobalConfigBase::getPath(9), GlobalConfigBase::getPath(8) + ".buffer/");
    EXPECT_EQ(GlobalConfigBase::getPath(5), GlobalConfigBase::getPath(8) + "log/");
    // Indexes outside the table, such as 11 and -1, give empty strings.
    EXPECT_STREQ(GlobalConfigBase::getLanguageName(0), "English");
    EXPECT_STREQ(GlobalConfigBase::getLanguageName(10), "български(Bulgarian)");
    EXPECT_STREQ(GlobalConfigBase::getLanguageName(11), "");
    EXPECT_STREQ(GlobalConfigBase::getLanguageName(-1), "");
    // Levels clamp to the range -30 to 20. The expected factors equal e^(level/20): -30 gives
    // e^-1.5 ≈ 0.2231, and 20 gives e^1 ≈ 2.7183.
    EXPECT_EQ(GlobalConfigBase::clampSpeedLevel(25), 20);
    EXPECT_EQ(GlobalConfigBase::clampSpeedLevel(-31), -30);
    EXPECT_NEAR(GlobalConfigBase::speedFactorForLevel(-30), 0.2231f, 1e-4);
    EXPECT_NEAR(GlobalConfigBase::speedFactorForLevel(20), 2.7183f, 1e-4);
    // Every level in range converts to a factor and back to the same level, and factor 0 maps to
    // level 0.
    for (int level = -30; level <= 20; ++level)
        EXPECT_EQ(GlobalConfigBase::speedLevelForFactor(GlobalConfigBase::speedFactorForLevel(level)), level);
    EXPECT_EQ(GlobalConfigBase::speedLevelForFactor(0), 0);
}

}  // namespace
