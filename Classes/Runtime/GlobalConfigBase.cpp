/*
 * Loads "config.json" through the shared ConfigDocument into the public fields, then corrects a
 * few of them. writeFile copies every field back into the document and writes the file. Both hold
 * configMutex. writeFile also holds _saveMutex, which the destructor takes once so that a write
 * already running on the file queue ends before the final synchronous write. save chooses between
 * writing now and posting writeFile to the file queue.
 */
#include "GlobalConfigBase.h"

#include "ConfigDocument.h"
#include "InstanceSlot.h"
#include "Logger.h"
#include "PlatformPaths.h"
#include "SkinManager.h"
#include "StringUtil.h"
#include "ThreadingUtil.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

// Recursive because writeFile takes it even when a caller already holds it for a synchronous save.
std::recursive_mutex configMutex;

namespace {

// Any other length counts as no login: setToken refuses it, and applyFixUps then drops the user
// name and avatar.
constexpr size_t kTokenLength = 32;
constexpr int kBadToken = -6;
constexpr uint8_t kMinDimAlpha = 10;
constexpr uint8_t kDefaultColumnDeg = 40;
const char* const kFileName = "config.json";

}  // namespace

GlobalConfigBase* GlobalConfigBase::getInstance() { return InstanceSlot<GlobalConfigBase>::get(); }

void GlobalConfigBase::destroyInstance() { InstanceSlot<GlobalConfigBase>::release(); }

GlobalConfigBase::GlobalConfigBase() {
    Logger::getInstance()->print("General", "Vireta version %s", versionText.c_str());
    Logger::getInstance()->log("Config", "Loading user config");
    printf("hex version: %d\n", static_cast<int>(hexVersion));
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    // A throw from load is logged and swallowed. Fields already read keep their file values, the
    // rest keep their member initializers, and applyFixUps does not run.
    try {
        load();
    } catch (const std::exception&) {
        Logger::getInstance()->error("Config", ";w;");
    }
}

GlobalConfigBase::~GlobalConfigBase() {
    { std::lock_guard<std::mutex> wait(_saveMutex); }
    Logger::getInstance()->log("Config", "Releasing user config");
    writeFile();
}

void GlobalConfigBase::load() {
    ConfigDocument* doc = ConfigDocument::getInstance();
    doc->load(platform::writableFolder() + kFileName);
    // Every setting is assigned here, so the member initializers only remain when load throws
    // before reaching a field.
    mainVolume = doc->getInt("main_volume", 30);
    effectVolume = doc->getInt("effect_volume", 30);
    userOffset = doc->getInt("user_offset", 0);
    graphicOffset = doc->getInt("graphic_offset", 0);
    speed = static_cast<float>(doc->getDouble("speed", 1.0));
    userJudgeLevel = doc->getInt("user_judge_level", 1);
    userMode = static_cast<uint8_t>(doc->getInt("user_mode", 0));
    userMods = doc->getInt("user_mods", 0);
    diskType = static_cast<uint8_t>(doc->getInt("disk_type", 0));
    columnType = static_cast<uint8_t>(doc->getInt("column_type", 0));
    introMask = static_cast<uint32_t>(doc->getInt("intro_mask", 0));
    effectLevel = static_cast<uint8_t>(doc->getInt("effect_level", 2));
    keySoundType = static_cast<uint8_t>(doc->getInt("key_sound_type", 0));
    keyColLeft = static_cast<uint8_t>(doc->getInt("key_col_left", 50));
    // The uint8_t casts keep only the low byte, so a stored dim_alpha of 266 becomes 10.
    dimAlpha = static_cast<uint8_t>(doc->getInt("dim_alpha", 160));
    columnDeg = static_cast<uint8_t>(doc->getInt("column_deg", 0));
    ccount = doc->getInt("ccount", 0);
    lastVersion = doc->getInt("last_version", 0);
    int0 = doc->getInt("int_0", 0);
    int1 = doc->getInt("int_1", 0);
    sortMode = doc->getInt("sort_mode", static_cast<int>(0x80000004u));
    stepKeyHide = doc->getBool("step_key_hide", false);
    musicLoop = doc->getBool("music_loop", true);
    // Stored as show_bga but kept inverted; writeFile inverts it back.
    hideBga = !doc->getBool("show_bga", true);
    useAsio = doc->getBool("use_asio", false);
    showFps = doc->getBool("show_fps", false);
    fpsUnlimit = doc->getBool("fps_unlimit", true);
    useColumn3d = doc->getBool("use_column3d", false);
    fullWidthKey = doc->getBool("full_width_key", false);
    androidKey = doc->getBool("android_key", false);
    showOffset = doc->getBool("show_offset", false);
    keySound = doc->getBool("key_sound", true);
    usePortrait = doc->getBool("use_portrait", false);
    hasDefaultChart = doc->getBool("has_default_chart", false);
    touchEnable = doc->getBool("touch_enable", false);
    hideColLine = doc->getBool("hide_col_line", false);
    dynamicOffset = doc->getBool("dynamic_offset", false);
    useNke = doc->getBool("use_nke", true);
    useOrg = doc->getBool("use_org", false);
    // The skin chain lives in SkinManager rather than in a field; writeFile reads it back with
    // getChainString.
    SkinManager::getInstance()->setChain(doc->getString("user_skin_name"));
    _token = doc->getString("token");
    soundHash = doc->getString("sound_hash");
    userName = doc->getString("user_name");
    userChartPath = doc->getString("user_chart_path");
    userAvatar = doc->getString("user_avatar");
    cdnName0 = doc->getString("cdn_name0");
    userId = doc->getInt("user_id", 0);
    // lang is not assigned directly: setLanguage resolves -1, which is also the default here, and
    // picks fontFile.
    setLanguage(static_cast<int8_t>(doc->getInt("lang", kSystemLanguage)));
    window = doc->getInt("window", 1);
    doc->getIntArray("mode_speed", modeSpeed, 3, 0);
    dspBufferLength = doc->getInt("dsp_buffer_length", 1024);
    dspBufferCount = doc->getInt("dsp_buffer_count", 2);
    applyFixUps();
}

void GlobalConfigBase::applyFixUps() {
    // A missing or malformed token clears only the user name and avatar; userId and soundHash stay
    // as loaded.
    if (_token.size() != kTokenLength) {
        userName.clear();
        userAvatar.clear();
    }
    if (lastVersion == 0) lastVersion = static_cast<int>(hexVersion);
    if (dimAlpha < kMinDimAlpha) dimAlpha = kMinDimAlpha;
    if (columnDeg == 0) columnDeg = kDefaultColumnDeg;
    // These three are forced off on every load whatever the file holds, so the next write stores
    // them as false.
    useAsio = false;
    touchEnable = false;
    fullWidthKey = false;
    // "D:\Songs" becomes "D:/Songs/". An empty path stays empty, so no lone "/" is added.
    if (!userChartPath.empty()) {
        replaceAll(userChartPath, "\\", "/");
        if (userChartPath.back() != '/') userChartPath += '/';
    }
}

void GlobalConfigBase::setLanguage(int8_t index) {
    int language = index;
    // For a system code "ja", systemLanguageNumber gives 9 and the table maps 9 to 3. Since 3 lies
    // in 1..3, useOrg is switched on. An explicit index never touches useOrg.
    if (language == kSystemLanguage) {
        language = languageForSystemNumber(systemLanguageNumber());
        if (language >= 1 && language <= 3) useOrg = true;
    }
    // Indexes below -1 pass this test and are stored as they are.
    if (language >= kLanguageCount) language = 0;
    lang = static_cast<int8_t>(language);
    // Thai (6) gets an empty font file; every other index uses skin-ex.bin.
    fontFile = language == kThai ? "" : "skin-ex.bin";
}

int GlobalConfigBase::setToken(const char* token) {
    // A null pointer is checked before strlen. On failure any previous token is lost too.
    if (!token || strlen(token) != kTokenLength) {
        _token.clear();
        return kBadToken;
    }
    _token = token;
    return 0;
}

void GlobalConfigBase::logout() {
    // userName is kept, and nothing reaches the file until save is called.
    userId = 0;
    _token.clear();
    userAvatar.clear();
    soundHash.clear();
}

// Level 20 gives e^1 ≈ 2.718 and level -30 gives e^-1.5 ≈ 0.223. The level is not clamped here.
void GlobalConfigBase::setSpeedLevel(int level) { speed = speedFactorForLevel(level); }

int GlobalConfigBase::getSpeedLevel() const { return speedLevelForFactor(speed); }

void GlobalConfigBase::save(bool async) {
    if (!async) {
        writeFile();
        return;
    }
    // A refused post skips this save; the next one writes the same state.
    ThreadingUtil::getInstance()->post([this](void*) { writeFile(); }, nullptr, ThreadingUtil::kFileQueue);
}

void GlobalConfigBase::writeFile() {
    // configMutex is taken first, then _saveMutex. On the file-queue thread this keeps the main
    // thread from changing fields while they are copied.
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    std::lock_guard<std::mutex> saving(_saveMutex);
    try {
        ConfigDocument* doc = ConfigDocument::getInstance();
        doc->setInt("main_volume", mainVolume);
        doc->setInt("effect_volume", effectVolume);
        doc->setInt("user_offset", userOffset);
        doc->setInt("graphic_offset", graphicOffset);
        doc->setDouble("speed", speed);
        doc->setInt("user_judge_level", userJudgeLevel);
        doc->setInt("user_mode", userMode);
        doc->setInt("user_mods", userMods);
        doc->setInt("disk_type", diskType);
        doc->setInt("column_type", columnType);
        doc->setInt("intro_mask", static_cast<int>(introMask));
        doc->setInt("key_col_left", keyColLeft);
        doc->setInt("dim_alpha", dimAlpha);
        doc->setInt("sort_mode", sortMode);
        doc->setInt("effect_level", effectLevel);
        doc->setInt("key_sound_type", keySoundType);
        doc->setInt("ccount", ccount);
        doc->setInt("last_version", lastVersion);
        doc->setBool("step_key_hide", stepKeyHide);
        doc->setBool("music_loop", musicLoop);
        doc->setBool("show_bga", !hideBga);
        doc->setBool("use_asio", useAsio);
        doc->setBool("show_fps", showFps);
        doc->setBool("fps_unlimit", fpsUnlimit);
        doc->setBool("use_column3d", useColumn3d);
        doc->setBool("use_portrait", usePortrait);
        doc->setBool("touch_enable", touchEnable);
        doc->setBool("hide_col_line", hideColLine);
        doc->setBool("dynamic_offset", dynamicOffset);
        doc->setInt("column_deg", columnDeg);
        doc->setBool("full_width_key", fullWidthKey);
        doc->setBool("android_key", androidKey);
        doc->setBool("show_offset", showOffset);
        doc->setBool("key_sound", keySound);
        doc->setBool("has_default_chart", hasDefaultChart);
        doc->setBool("use_nke", useNke);
        doc->setBool("use_org", useOrg);
        doc->setString("user_skin_name", SkinManager::getInstance()->getChainString());
        doc->setString("token", _token);
        doc->setString("sound_hash", soundHash);
        doc->setString("user_name", userName);
        doc->setString("user_chart_path", userChartPath);
        doc->setString("user_avatar", userAvatar);
        doc->setString("cdn_name0", cdnName0);
        doc->setInt("user_id", userId);
        // lang is stored already resolved by setLanguage, so after a load the file holds a fixed
        // index rather than -1.
        doc->setInt("lang", lang);
        doc->setInt("int_0", int0);
        doc->setInt("int_1", int1);
        doc->setInt("window", window);
        doc->setIntArray("mode_speed", modeSpeed, 3);
        doc->setInt("dsp_buffer_length", dspBufferLength);
        doc->setInt("dsp_buffer_count", dspBufferCount);
        // A failed write is only logged; the caller gets no result.
        if (!doc->writeToFile(platform::writableFolder() + kFileName))
            Logger::getInstance()->error("Config", "cannot write %s", kFileName);
    } catch (const std::exception&) {
        Logger::getInstance()->error("Config", ";w;");
    }
}
