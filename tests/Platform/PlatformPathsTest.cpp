/*
 * Tests that the platform folder functions build their paths from environment variables and create
 * the cache and temporary folders. They also check that the system language is read from the
 * locale variables. ScopedEnv changes one variable and restores it when it leaves scope, so no
 * case's settings leak into the next.
 */
#include "PlatformPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Sets one variable for the scope of a test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is saved before anything is overwritten, and _had tells the destructor
        // whether to restore it or unset the variable.
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        // A null value unsets the variable instead of setting it, which is how a case models "not
        // set".
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { _had ? setenv(_name, _old.c_str(), 1) : unsetenv(_name); }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

TEST(PlatformPaths, FoldersFollowTheEnvironmentAndExist) {
    // VIRETA_HOME, XDG_CACHE_HOME and TMPDIR must already be set by the test environment, because
    // std::string is built straight from each getenv result.
    std::string home = std::getenv("VIRETA_HOME");
    EXPECT_EQ(platform::writableFolder(), home + "/");
    EXPECT_EQ(platform::cacheFolder(), std::string(std::getenv("XDG_CACHE_HOME")) + "/vireta/");
    EXPECT_EQ(platform::temporaryFolder(), std::string(std::getenv("TMPDIR")) + "/vireta/");
    EXPECT_TRUE(std::filesystem::is_directory(platform::cacheFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(platform::temporaryFolder()));

    // With VIRETA_HOME removed, writableFolder is expected to fall back to XDG_DATA_HOME plus
    // "/vireta/". The old value comes back when noHome is destroyed at the end of the test.
    ScopedEnv noHome("VIRETA_HOME", nullptr);
    EXPECT_EQ(platform::writableFolder(), std::string(std::getenv("XDG_DATA_HOME")) + "/vireta/");
}

TEST(PlatformPaths, SystemLanguageFromLocaleVariables) {
    struct Case {
        const char* language;
        const char* lang;
        const char* expected;
    };
    // The cases show the expected precedence and mapping. LANGUAGE's first entry wins over LANG
    // ("ja:en" with de_DE gives "ja"), zh_TW maps to "tw" and ko_KR to "kr", and "C" or no locale
    // at all gives "en".
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "de"}, {nullptr, "zh_CN.UTF-8", "zh"}, {nullptr, "zh_TW.UTF-8", "tw"},
        {nullptr, "ko_KR.UTF-8", "kr"}, {"ja:en", "de_DE.UTF-8", "ja"}, {nullptr, "C", "en"},
        {nullptr, nullptr, "en"},
    };
    // LC_ALL and LC_MESSAGES are cleared for the whole loop so that only LANGUAGE and LANG decide
    // the result.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    for (const auto& c : cases) {
        // Both variables are restored at the end of each iteration, so every case starts from the
        // same cleared state.
        ScopedEnv language("LANGUAGE", c.language), lang("LANG", c.lang);
        EXPECT_EQ(platform::systemLanguage(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
}

}  // namespace
