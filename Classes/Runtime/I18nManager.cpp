/*
 * Builds the id-to-text table from JSON language files read through the engine's file access. load
 * clears the table, adds the English file without replacing, then adds the configured language's
 * file with replacing, so translated ids override English ones. Member names become ids through
 * atoi, and only string values are kept.
 */
#include "I18nManager.h"

#include "GlobalConfigBase.h"
#include "InstanceSlot.h"
#include "JsonUtil.h"
#include "Logger.h"
#include "platform/CCFileUtils.h"

#include <cstdlib>
#include <exception>

namespace {

const char* const kLanguageFiles[GlobalConfigBase::kLanguageCount] = {
    "lang-en.json", "lang-zh.json", "lang-tw.json", "lang-ja.json", "lang-es.json", "lang-de.json",
    "lang-th.json", "lang-ru.json", "lang-fr.json", "lang-kr.json", "lang-bg.json",
};

}  // namespace

I18nManager* I18nManager::getInstance() { return InstanceSlot<I18nManager>::get(); }

void I18nManager::destroyInstance() { InstanceSlot<I18nManager>::release(); }

std::string I18nManager::lookup(int id) {
    return InstanceSlot<I18nManager>::existing() ? InstanceSlot<I18nManager>::existing()->getString(id) : std::string();
}

std::string I18nManager::getString(int id) const {
    auto it = _texts.find(id);
    return it == _texts.end() ? std::string() : it->second;
}

bool I18nManager::addFile(const std::string& text, bool replace) {
    rapidjson::Document document;
    JsonUtil::parseRaw(document, text.c_str());
    if (document.HasParseError()) {
        Logger::getInstance()->log("i18n", "error: %d", static_cast<int>(document.GetParseError()));
        return false;
    }
    // A file that parses to something other than an object adds nothing, yet still counts as
    // loaded.
    if (!document.IsObject()) return true;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        if (!it->value.IsString()) continue;
        // atoi keeps only the leading digits, so "12abc" gives id 12 and a name with no digits
        // gives id 0.
        int id = atoi(it->name.GetString());
        std::string value(it->value.GetString(), it->value.GetStringLength());
        // Within one file, a repeated id keeps its first text when replace is false and its last
        // text when replace is true.
        if (replace)
            _texts[id] = std::move(value);
        else
            _texts.emplace(id, std::move(value));
    }
    return true;
}

void I18nManager::load() {
    _texts.clear();
    try {
        // Through the engine's file access, so the files may also come from
        // a resource package.
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        // When the English file does not parse, no translation is loaded and the cleared table
        // stays empty.
        if (!addFile(files->getStringFromFile(kLanguageFiles[0]), false)) return;
        int language;
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            language = GlobalConfigBase::getInstance()->lang;
        }
        // Index 0 is the English file already loaded, so only 1 to kLanguageCount - 1 add an
        // overlay.
        if (language < 1 || language >= GlobalConfigBase::kLanguageCount) return;
        std::string overlay = files->getStringFromFile(kLanguageFiles[language]);
        if (!overlay.empty()) addFile(overlay, true);
    } catch (const std::exception& e) {
        Logger::getInstance()->log("i18n", "%s", e.what());
    }
}
