#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

template<class T> class InstanceSlot;

// Reader and writer of resource packages: one file holding many resource
// files back to back, each found by the SHA-1 hex digest of its resource name.
//
// File layout (little-endian): a 16-byte header {magic, version 1, entry
// count}, then per entry {marker = ~magic, length-prefixed key, uint32 data
// size, int32 kind, int32 flags, data}. Only the table of entries is kept in
// memory; data is read from the package file on each request. Loaded packages
// are registered with the engine's file access, which asks them through two
// hooks for any resource it does not find on disk.
//
// Results are 0 or a negative code: -2 a file cannot be opened or read, -3 no
// such package or entry, -6 bad input or a duplicate, -7 the default package
// is not loaded, -10 a name without a package.
class PackingUtil {
public:
    // "Tolvane" backwards plus a zero byte, read as a little-endian number.
    static constexpr uint64_t magic = 0x546F6C76616E65ull;
    static constexpr uint64_t entryMarker = ~magic;
    static constexpr int32_t maxKeyLength = 1048576;

    struct Entry {
        int32_t kind = 0;
        int64_t offset = 0;  // first data byte in the package file or memory image
        int32_t flags = 0;
        int64_t size = 0;
    };

    struct Package {
        std::unique_ptr<unsigned char[]> buffer;  // the whole image of a package read from memory
        uint64_t bufferSize = 0;
        std::map<std::string, std::unique_ptr<Entry>> entries;
    };

    static PackingUtil* getInstance();
    static void destroyInstance();
    virtual ~PackingUtil();
    PackingUtil(const PackingUtil&) = delete;
    PackingUtil& operator=(const PackingUtil&) = delete;

    // true removes the package hooks from the engine's file access, so that
    // resources are read from disk only; false installs them again.
    void troggleForceLoadFromRawFileFlag(bool force);
    bool isForceLoadFromRawFile();

    // Reads the table of a package file; with makeDefault it becomes the
    // default package. 0, -2 (cannot open), -6 (not a package).
    int load(const std::string& path, bool makeDefault);
    // Takes ownership of a package image held in memory (the array is released
    // with delete[]). 0 or -6.
    int loadFromMemory(unsigned char* buffer, uint64_t size, const std::string& name, bool makeDefault);
    // Optionally rewrites the package file, then frees the package. 0, -3, -10.
    int unload(const std::string& name, bool writeBack);
    // Creates an empty package file (16-byte header) and adds it to the table.
    int addfile(const std::string& path);
    // Appends one file to a package under the digest of sourcePath as given.
    int joinfile(const std::string& packageName, const std::string& sourcePath, int32_t flags);

    // Writes an entry's bytes to `out`. 0, -2 (no such entry or a short read),
    // -3 (no default package, for the second form).
    int extract(const std::string& resourceName, const std::string& packageName, std::ostream& out);
    int extract(const std::string& resourceName, std::ostream& out);
    bool hasFile(const std::string& resourceName, const std::string& packageName);
    bool hasFile(const std::string& resourceName);
    // A new copy of an entry's bytes followed by one zero byte that `size`
    // does not count; the caller releases it with delete[] (as the engine's
    // Data does). Null with size 0 when the entry is missing or cannot be
    // read whole.
    unsigned char* getFileData(const std::string& resourceName, const std::string& packageName, uint64_t& size);
    unsigned char* getFileData(const std::string& resourceName, uint64_t& size);

    // A copy of the error log ("\n" followed by one tab-indented line per
    // failure); with reset the log starts again.
    std::string getErrorLog(bool reset);
    // Where an entry lies in the default package. 0, -2 (no default), -3 (no
    // entry), -7 (default not loaded); offset -1 and size 0 on failure.
    int getEntryLocation(const std::string& resourceName, int64_t& offset, int64_t& size);

    const std::string& defaultPackageName() const { return _defaultPackage; }

private:
    friend class InstanceSlot<PackingUtil>;
    PackingUtil();

    int read(std::istream& in, const std::string& name, bool inMemory, std::unique_ptr<unsigned char[]>& buffer,
             uint64_t size);
    int write(const std::string& path, const Package* package);
    void clear();

    // The package under `name`, else under "@@" + name; null when neither exists.
    Package* findPackage(const std::string& name, std::string* tableName = nullptr);
    const Entry* findEntry(const std::string& resourceName, const std::string& packageName, Package** package,
                           std::string* tableName);
    // Reads an entry's data in full into `out`; false on a short read.
    bool readEntry(const std::string& tableName, const Package& package, const Entry& entry, unsigned char* out);
    void appendError(const std::string& line);

    std::mutex _mutex;
    std::string _errorLog = "\n";
    bool _forceRaw = false;
    std::string _defaultPackage;
    std::map<std::string, std::unique_ptr<Package>> _packages;
};
