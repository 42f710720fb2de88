#pragma once
#include <string>

// The program's folders on this desktop. Every folder is returned with a
// trailing '/', and is created (with its parents) on first request.
namespace platform {

// User data: $VIRETA_HOME, else $XDG_DATA_HOME/vireta, else ~/.local/share/vireta.
std::string writableFolder();
// Caches: $XDG_CACHE_HOME/vireta, else ~/.cache/vireta.
std::string cacheFolder();
// Temporary files and logs: $TMPDIR/vireta, else /tmp/vireta.
std::string temporaryFolder();
// Read-only game resources: $VIRETA_RESOURCES, else "Resources/" beside the
// executable, else "../share/vireta/Resources/" from it (an installed game),
// else the source tree's Resources/ (a build run in place).
std::string resourceFolder();

// Two-letter language of the desktop session from LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG (the first that is set and not "C"/"POSIX"), lower case
// ("en", "zh", "ja", ...); with a region where it matters for Chinese
// ("zh_TW", "zh_HK" give "tw"). "en" when nothing is set.
std::string systemLanguage();

}  // namespace platform
