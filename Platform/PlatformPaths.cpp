/*
 * Chooses the game's folders and language from environment variables, falling back to conventional
 * locations under the home folder or /tmp. Each folder goes through ensure, which creates it,
 * normalizes it and gives it a trailing '/'. resourceFolder tries a list of candidates beside and
 * above the executable and takes the first that exists.
 */
#include "PlatformPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and one set to the empty string both count as missing.
    return v && *v ? std::string(v) : std::string();
}

std::string home() {
    std::string h = env("HOME");
    // Without HOME the user folders fall back under /tmp.
    return h.empty() ? std::string("/tmp") : h;
}

std::string ensure(fs::path p) {
    std::error_code ec;
    // The error_code overload does not throw; a failure to create leaves the path returned all the
    // same.
    fs::create_directories(p, ec);
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path on failure makes the candidates below relative to the working folder.
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::string writableFolder() {
    if (auto v = env("VIRETA_HOME"); !v.empty()) return ensure(v);
    if (auto v = env("XDG_DATA_HOME"); !v.empty()) return ensure(fs::path(v) / "vireta");
    return ensure(fs::path(home()) / ".local/share/vireta");
}

std::string cacheFolder() {
    if (auto v = env("XDG_CACHE_HOME"); !v.empty()) return ensure(fs::path(v) / "vireta");
    return ensure(fs::path(home()) / ".cache/vireta");
}

std::string temporaryFolder() {
    if (auto v = env("TMPDIR"); !v.empty()) return ensure(fs::path(v) / "vireta");
    return ensure(fs::path("/tmp/vireta"));
}

std::string resourceFolder() {
    if (auto v = env("VIRETA_RESOURCES"); !v.empty()) return ensure(v);
    std::error_code ec;
    fs::path beside = executableFolder() / "Resources";
    if (fs::is_directory(beside, ec)) return ensure(beside);
    // An installed game: <prefix>/bin/vireta with <prefix>/share/vireta/Resources.
    fs::path installed = executableFolder().parent_path() / "share" / "vireta" / "Resources";
    if (fs::is_directory(installed, ec)) return ensure(installed);
#ifdef VIRETA_SOURCE_RESOURCES
    return ensure(fs::path(VIRETA_SOURCE_RESOURCES));
#else
    // When no candidate exists this path is still returned, and ensure creates it.
    return ensure(beside);
#endif
}

std::string systemLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = env(name);
        // The "C" and "POSIX" locales name no language, so the next variable is tried.
        if (v.empty() || v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) continue;
        // LANGUAGE may list several, separated by ':'; the first counts.
        v = v.substr(0, v.find(':'));
        std::string lang = v.substr(0, v.find_first_of("_.@"));
        for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lang == "zh") {
            // "zh_TW.UTF-8" gives the region "TW", so "tw"; "zh_CN" gives "zh".
            std::string region = v.size() > 3 && v[2] == '_' ? v.substr(3, 2) : "";
            if (region == "TW" || region == "HK" || region == "MO") return "tw";
        }
        // Korean is reported as "kr"; any other language keeps its own code, so "pt_BR" gives
        // "pt".
        if (lang == "ko") return "kr";
        if (!lang.empty()) return lang;
    }
    return "en";
}

}  // namespace platform
