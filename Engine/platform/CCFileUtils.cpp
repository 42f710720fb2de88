/*
 * Resolves relative resource names against an ordered list of search paths and resolution
 * subfolders, caches each found full path, and reads files from disk with a fallback to
 * hook-supplied packages. A read goes readResource, readFromDisk, fullPathForFilename,
 * searchFullPath, getPathForFilename, and only then tries getPackedData for each registered
 * package. Any change to the search paths or resolution order clears the path cache, which a mutex
 * guards while lookups fill it. The instance is created and initialised by getInstance and kept
 * until destroyInstance.
 */
#include "platform/CCFileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "PlatformPaths.h"

namespace cocos2d {

namespace {
FileUtils* g_fileUtils = nullptr;
}

// Created and initialised on the first call; later calls return the same object until
// destroyInstance.
FileUtils* FileUtils::getInstance() {
    if (!g_fileUtils) {
        g_fileUtils = new FileUtils();
        g_fileUtils->init();
    }
    return g_fileUtils;
}

void FileUtils::destroyInstance() {
    delete g_fileUtils;
    // Reset so the next getInstance builds a fresh instance instead of returning the deleted one.
    g_fileUtils = nullptr;
}

FileUtils::~FileUtils() = default;

bool FileUtils::init() {
    _defaultResRootPath = platform::resourceFolder();
    // Starts with only the resource root and the empty resolution, which means files directly
    // under each folder.
    _searchPaths = {_defaultResRootPath};
    _searchResolutionsOrder = {""};
    return true;
}

// ---- reads ----

Data FileUtils::readFromDisk(const std::string& filename) const {
    Data data;
    if (filename.empty()) return data;
    std::string path = fullPathForFilename(filename);
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return data;
    struct stat st {};
    // Only regular, non-empty files are read: directories, empty files and a failed fstat all
    // return null Data.
    if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        auto* buffer = new unsigned char[static_cast<size_t>(st.st_size)];
        size_t got = std::fread(buffer, 1, static_cast<size_t>(st.st_size), fp);
        if (got > 0) {
            // Data takes ownership of the buffer. On a short read, only the bytes actually read
            // are recorded.
            data.fastSet(buffer, static_cast<ssize_t>(got));
        } else {
            delete[] buffer;
        }
    }
    std::fclose(fp);
    return data;
}

Data FileUtils::readResource(const std::string& filename, bool text) {
    Data data = readFromDisk(filename);
    // Disk wins over packages. If every package fails, the null Data from the last try is
    // returned.
    if (!data.isNull()) return data;
    for (const std::string& package : _packageNames) {
        data = getPackedData(filename, package, text);
        if (!data.isNull()) return data;
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    Data data = readResource(filename, true);
    if (data.isNull()) return {};
    const char* bytes = reinterpret_cast<const char*>(data.getBytes());
    size_t size = static_cast<size_t>(data.getSize());
    const void* nul = std::memchr(bytes, 0, size);
    // Stops at the first NUL byte: the bytes a, b, NUL, c, d give "ab".
    return std::string(bytes, nul ? static_cast<const char*>(nul) - bytes : size);
}

Data FileUtils::getDataFromFile(const std::string& filename) { return readResource(filename, false); }

// ---- packages ----

Data FileUtils::getPackedData(const std::string& filename, const std::string& package, bool text) {
    Data data;
    // Without a data hook, nothing is read from packages.
    if (filename.empty() || package.empty() || !_dataHook) return data;
    uint64_t size = 0;
    unsigned char* buffer = _dataHook(filename, package, size);
    // The hook returns a buffer for delete[] and reports its length through size. An empty result
    // is freed here instead of being handed to Data.
    if (buffer && size > 0) {
        data.fastSet(buffer, static_cast<ssize_t>(size));
    } else {
        delete[] buffer;
    }
    return data;
}

void FileUtils::setDataHook(const DataHook& hook) { _dataHook = hook; }

void FileUtils::setExistHook(const ExistHook& hook) { _existHook = hook; }

void FileUtils::clearDataHook() { _dataHook = nullptr; }

void FileUtils::clearExistHook() { _existHook = nullptr; }

void FileUtils::addPackage(const std::string& package) { _packageNames.insert(package); }

bool FileUtils::isFileExistInPackages(const std::string& filename) const {
    // Both hooks must be set, even though only the existence hook is called below.
    if (!_dataHook || !_existHook) return false;
    for (const std::string& package : _packageNames)
        if (_existHook(filename, package)) return true;
    return false;
}

// ---- paths ----

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolution,
                                          const std::string& searchPath) const {
    std::string folder;
    std::string file = filename;
    // The resolution folder goes between the file's own folder and its name: "img/a.png" with
    // resolution "hd/" under "/res/" probes "/res/img/hd/a.png".
    size_t slash = filename.find_last_of('/');
    if (slash != std::string::npos) {
        folder = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    std::string dir = searchPath + folder + resolution;
    // Adds the separator only when it is absent; an empty dir leaves the bare file name.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string path = dir + file;
    return isFileExistInternal(path) ? path : std::string();
}

std::string FileUtils::searchFullPath(const std::string& filename) const {
    {
        // The lock is released while the disk is probed, so two threads can look up the same name
        // at once and both store the same result.
        std::lock_guard<std::mutex> lock(_cacheMutex);
        auto it = _fullPathCache.find(filename);
        if (it != _fullPathCache.end()) return it->second;
    }
    // Search paths are the outer loop, so a file in an earlier search path wins over a preferred
    // resolution in a later one.
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _searchResolutionsOrder) {
            std::string path = getPathForFilename(filename, resolution, searchPath);
            if (!path.empty()) {
                std::lock_guard<std::mutex> lock(_cacheMutex);
                _fullPathCache[filename] = path;
                return path;
            }
        }
    }
    // Misses are not cached, so a file that appears later is found on the next call.
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    std::string path = searchFullPath(filename);
    // Unresolved names come back as given, so fopen then tries them relative to the working
    // directory.
    return path.empty() ? filename : path;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const {
    // Keeps relativeFile up to its last slash: "ui/menu.plist" and "bg.png" give "ui/bg.png". With
    // no slash, npos+1 wraps to 0 and only filename is returned.
    return relativeFile.substr(0, relativeFile.rfind('/') + 1) + filename;
}

std::string FileUtils::normalizeSearchPath(const std::string& path) const {
    // Relative paths are joined onto the resource root, and every result ends in a slash.
    std::string full = isAbsolutePath(path) ? path : _defaultResRootPath + path;
    if (!full.empty() && full.back() != '/') full += '/';
    return full;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _searchPaths.clear();
    bool hasRoot = false;
    for (const std::string& path : searchPaths) {
        std::string full = normalizeSearchPath(path);
        hasRoot = hasRoot || full == _defaultResRootPath;
        _searchPaths.push_back(full);
    }
    // The root is appended last when it is not listed, so it stays searchable but at the lowest
    // priority.
    if (!hasRoot) _searchPaths.push_back(_defaultResRootPath);
    // Cached full paths may name files that another path now shadows, so the whole cache is
    // dropped.
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string full = normalizeSearchPath(path);
    if (front) {
        // No duplicate check: adding a path twice lists it twice.
        _searchPaths.insert(_searchPaths.begin(), full);
    } else {
        _searchPaths.push_back(full);
    }
    purgeCachedEntries();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
    _searchResolutionsOrder.clear();
    bool hasEmpty = false;
    for (std::string order : orders) {
        if (!order.empty() && order.back() != '/') order += '/';
        hasEmpty = hasEmpty || order.empty();
        _searchResolutionsOrder.push_back(order);
    }
    // The empty resolution is appended last if absent, so plain files are still found after every
    // resolution folder.
    if (!hasEmpty) _searchResolutionsOrder.push_back("");
    purgeCachedEntries();
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string dir = order;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (front) {
        _searchResolutionsOrder.insert(_searchResolutionsOrder.begin(), dir);
    } else {
        _searchResolutionsOrder.push_back(dir);
    }
    purgeCachedEntries();
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_cacheMutex);
    _fullPathCache.clear();
}

// ---- existence ----

bool FileUtils::isFileExistInternal(const std::string& path) const {
    struct stat st {};
    // Any existing entry counts, directories included.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    // Relative names are searched on disk first, then in packages.
    if (!searchFullPath(filename).empty()) return true;
    return isFileExistInPackages(filename);
}

// Only a leading slash counts as absolute.
bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::string full = isAbsolutePath(path) ? path : fullPathForFilename(path);
    struct stat st {};
    // Relative names go through the search paths, which accept directories because the probe uses
    // stat.
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- folders ----

std::string FileUtils::getWritablePath(int kind) const {
    // Kinds 2 and 3 pick the temporary and cache folders; any other value falls back to the
    // writable folder.
    switch (kind) {
        case 2: return platform::temporaryFolder();
        case 3: return platform::cacheFolder();
        default: return getWritablePath();
    }
}

std::string FileUtils::getWritablePath() const { return platform::writableFolder(); }

}  // namespace cocos2d
