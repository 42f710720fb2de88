#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCData.h"

namespace cocos2d {

// Access to resource files: search paths and resolution orders, a cache of
// resolved full paths, whole-file reads and existence tests. A resource not
// found on disk is looked up in the registered resource packages through two
// hooks that the package reader installs; disk always wins, and packages are
// asked in byte order of their names.
class FileUtils {
public:
    // (file name as the caller gave it, package name, size out) -> a new[]
    // buffer, or null when the package does not hold the file.
    using DataHook = std::function<unsigned char*(const std::string&, const std::string&, uint64_t&)>;
    // (file name, package name) -> whether the package holds the file.
    using ExistHook = std::function<bool(const std::string&, const std::string&)>;

    static FileUtils* getInstance();
    static void destroyInstance();
    virtual ~FileUtils();

    // The whole file as text up to its first zero byte; "" when unreadable.
    virtual std::string getStringFromFile(const std::string& filename);
    // The whole file; the null Data when unreadable or empty.
    virtual Data getDataFromFile(const std::string& filename);

    // Package reads: the file held by one package, or the null Data. The
    // text flag does not change the result.
    virtual Data getPackedData(const std::string& filename, const std::string& package, bool text);
    virtual void setDataHook(const DataHook& hook);
    virtual void setExistHook(const ExistHook& hook);
    virtual void clearDataHook();
    virtual void clearExistHook();
    virtual void addPackage(const std::string& package);
    virtual bool isFileExistInPackages(const std::string& filename) const;

    // The first search path x resolution order candidate that exists on
    // disk; the name itself when none does (packages are not consulted).
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const;
    // Relative search paths are taken below the resource root; each path
    // ends with '/'. The resource root is always searched last.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const std::string& path, bool front = false);
    virtual const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const { return _searchResolutionsOrder; }
    // Forgets every resolved full path.
    virtual void purgeCachedEntries();

    // Absolute paths test the disk only; other names the search paths and then the packages.
    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& path) const;

    // 1 documents (the writable folder), 2 temporary, 3 caches, 4 library
    // (the writable folder); any other kind: getWritablePath().
    virtual std::string getWritablePath(int kind) const;
    // The user's writable data folder, ending with '/'.
    virtual std::string getWritablePath() const;

    virtual bool init();

protected:
    FileUtils() = default;

    // Reads a whole file from disk; null when it cannot be opened or is empty.
    Data readFromDisk(const std::string& filename) const;
    // Reads from disk, then from the packages in name order.
    Data readResource(const std::string& filename, bool text);
    // searchPath + folder part of filename + resolution + file name, when it exists on disk.
    std::string getPathForFilename(const std::string& filename, const std::string& resolution,
                                   const std::string& searchPath) const;
    bool isFileExistInternal(const std::string& path) const;
    // Looks the name up on disk through the search paths, caching the result.
    std::string searchFullPath(const std::string& filename) const;
    std::string normalizeSearchPath(const std::string& path) const;

    DataHook _dataHook;
    ExistHook _existHook;
    std::set<std::string> _packageNames;

    std::string _defaultResRootPath;
    std::vector<std::string> _searchPaths;
    std::vector<std::string> _searchResolutionsOrder;
    // Readers on several threads share the cache.
    mutable std::mutex _cacheMutex;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

}  // namespace cocos2d
