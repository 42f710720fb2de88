/*
 * Path helpers that only split, test or rewrite the given text and never touch the disk.
 * getFileName, getLastComponent and getParentDirectory first pass the path through
 * Util::normalizePath. getBaseName builds on getFileName. Both type checks share extensionIn,
 * which compares getExtension's result against a list, ignoring case.
 */
#include "FileSystemUtil.h"

#include "Util.h"

#include <cctype>

namespace FileSystemUtil {
namespace {

// True when the extension, dot included, equals any listed one. A path without a dot gives an
// empty extension and matches none.
bool extensionIn(const std::string& path, std::initializer_list<const char*> extensions) {
    const std::string extension = getExtension(path);
    for (const char* candidate : extensions)
        if (Util::compareIgnoreCase(extension.c_str(), candidate) == 0) return true;
    return false;
}

}  // namespace

std::string getExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return "";
    std::string extension = path.substr(dot);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

std::string getFileName(const std::string& path) {
    const std::string p = Util::normalizePath(path, false);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string getBaseName(const std::string& path) {
    const std::string name = getFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string getLastComponent(const std::string& path) {
    std::string p = Util::normalizePath(path, false);
    // Dropping one trailing separator makes "/a/b/" give "b". A bare name like "abc" has no
    // separator and gives an empty result, unlike getFileName.
    if (!p.empty() && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? "" : p.substr(slash + 1);
}

std::string getParentDirectory(const std::string& path) {
    std::string p = Util::normalizePath(path, false);
    if (!p.empty() && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    // A slash at 0 means only the root remains: "/a" gives empty. "/a/b/c/" becomes "/a/b/c", the
    // last slash is at 4, and the result is "/a/b/".
    if (slash == std::string::npos || slash == 0) return "";
    return p.substr(0, slash + 1);
}

bool isPackageFile(const std::string& path) { return extensionIn(path, {".zip", ".osz", ".vcz", ".vcb"}); }

bool isChartFile(const std::string& path) {
    return extensionIn(path, {".osu", ".sm", ".bms", ".bme", ".pms", ".bml", ".vc", ".tja"});
}

void sanitizeFileName(std::string& name) {
    for (char& c : name) {
        switch (c) {
            case '"':
            case '%':
            case '*':
            case '/':
            case '<':
            case '>':
            case '?':
            case '\\':
            case '|': c = '_'; break;
            default: break;
        }
    }
}

}  // namespace FileSystemUtil
