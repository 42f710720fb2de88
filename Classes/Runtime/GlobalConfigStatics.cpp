/*
 * Static lookups that need no configuration instance: data-folder paths, language names, the
 * mapping from the system locale to a language index, and the conversion between speed levels and
 * factors, which are linked by factor = e^(0.05 × level).
 */
#include "GlobalConfigBase.h"

#include "PlatformPaths.h"

#include <algorithm>
#include <cmath>

std::string GlobalConfigBase::getPath(int id) {
    switch (id) {
        case kSongFolder: return platform::writableFolder() + "beatmap/";
        case kPendingFolder: return platform::writableFolder() + "pending/";
        case kTestFolder: return platform::writableFolder() + "test/";
        case kFailFolder: return platform::writableFolder() + "fail/";
        case kSkinFolder: return platform::writableFolder() + "skin/";
        // Log and buffer folders sit under the temporary folder and the cache under the cache
        // folder. Every other named folder sits in the writable folder.
        case kLogFolder: return platform::temporaryFolder() + "log/";
        case kTemporaryFolder: return platform::temporaryFolder();
        case kBufferFolder: return platform::temporaryFolder() + ".buffer/";
        case kCacheFolder: return platform::cacheFolder() + "cache/";
        case kScreenshotFolder: return platform::writableFolder() + "screenshot/";
        case kReplayFolder: return platform::writableFolder() + "replay/";
        case kExportFolder: return platform::writableFolder() + "export/";
        // Ids without a case, such as 6, 7 and 13, fall back to the writable folder itself.
        default: return platform::writableFolder();
    }
}

const char* GlobalConfigBase::getLanguageName(int index) {
    static const char* const kNames[kLanguageCount] = {
        "English",
        "简体中文",
        "繁體中文",
        "日本語",
        "español(Spanish)",
        "Deutsch(German)",
        "ไทย(Thai)",
        "русский(Russian)",
        "français(French)",
        "한국의(Korean)",
        "български(Bulgarian)",
    };
    return index >= 0 && index < kLanguageCount ? kNames[index] : "";
}

float GlobalConfigBase::speedFactorForLevel(int level) { return static_cast<float>(std::exp(0.05 * level)); }

int GlobalConfigBase::speedLevelForFactor(float factor) {
    // The negated test also catches NaN, since every comparison with NaN is false.
    if (!(factor > 0)) return 0;
    return static_cast<int>(std::lround(std::log(factor) / 0.05));
}

// -30..20 spans factors of about 0.223 to 2.718.
int GlobalConfigBase::clampSpeedLevel(int level) { return std::clamp(level, -30, 20); }

int GlobalConfigBase::languageForSystemNumber(int systemNumber) {
    static const int kLanguageOfSystem[] = {0, 1, 8, 0, 5, 4, 0, 7, 9, 3, 0, 0, 0, 0, 0, 2, 6};
    // The table has 17 entries, one for each number 0..16; for example, 15 gives 2.
    if (systemNumber < 0 || systemNumber > 16) return 0;
    return kLanguageOfSystem[systemNumber];
}

int GlobalConfigBase::systemLanguageNumber() {
    // The engine's language numbering, with 15 Traditional Chinese and 16 Thai.
    static const struct {
        const char* code;
        int number;
    } kNumbers[] = {
        {"zh", 1}, {"tw", 15}, {"en", 0},  {"fr", 2},  {"it", 3},  {"de", 4},  {"es", 5},  {"nl", 6},  {"ru", 7},
        {"kr", 8}, {"ja", 9},  {"hu", 10}, {"pt", 11}, {"ar", 12}, {"nb", 13}, {"pl", 14}, {"th", 16},
    };
    std::string code = platform::systemLanguage();
    // The comparison is exact and case-sensitive. A code missing from the table, such as "en-US",
    // gives 0, the same as "en".
    for (const auto& entry : kNumbers)
        if (code == entry.code) return entry.number;
    return 0;
}
