/*
 * Reads, serves and writes resource packages: a header (magic, version 1, entry count) followed by
 * entries, each a marker, a key, a size, a kind and flags, then the raw bytes. read() indexes a
 * package into _packages under its path, or under "@@" plus its name when it comes from memory,
 * recording each entry's data offset. Lookups hash the resource name with Util::sha1 and copy the
 * bytes from the package's buffer or file. While raw mode is off, FileUtils hooks route engine
 * reads through getFileData and hasFile.
 */
#include "PackingUtil.h"

#include "BinaryStream.h"
#include "InstanceSlot.h"
#include "platform/CCFileUtils.h"
#include "Util.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

namespace {

// Packages read from memory are kept under "@@" + their name.
const std::string memoryPrefix = "@@";

void writeHeader(BinaryStream& out, int32_t count) {
    // joinfile also rewrites the count in place with this, so the header must keep the same
    // length.
    out.writeUInt64(PackingUtil::magic);
    out.writeInt32(1);
    out.writeInt32(count);
}

// Length of a seekable stream; the read position is kept.
int64_t streamLength(std::istream& in) {
    const std::streampos here = in.tellg();
    // Seeking to the end and back lets read() check entry bounds without consuming the stream.
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return int64_t(end);
}

}  // namespace

PackingUtil* PackingUtil::getInstance() { return InstanceSlot<PackingUtil>::get(); }

void PackingUtil::destroyInstance() { InstanceSlot<PackingUtil>::release(); }

PackingUtil::PackingUtil() { troggleForceLoadFromRawFileFlag(false); }

PackingUtil::~PackingUtil() {
    cocos2d::FileUtils::getInstance()->clearDataHook();
    clear();
}

void PackingUtil::troggleForceLoadFromRawFileFlag(bool force) {
    std::lock_guard<std::mutex> lock(_mutex);
    _forceRaw = force;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    if (force) {
        files->clearDataHook();
        files->clearExistHook();
        return;
    }
    // Both hooks capture this, so they stay valid only while this instance lives.
    files->setDataHook([this](const std::string& name, const std::string& package, uint64_t& size) {
        return getFileData(name, package, size);
    });
    files->setExistHook([this](const std::string& name, const std::string& package) { return hasFile(name, package); });
}

bool PackingUtil::isForceLoadFromRawFile() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _forceRaw;
}

void PackingUtil::appendError(const std::string& line) {
    std::lock_guard<std::mutex> lock(_mutex);
    _errorLog += line;
}

std::string PackingUtil::getErrorLog(bool reset) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string copy = _errorLog;
    // Resetting leaves a single newline rather than an empty log.
    if (reset) _errorLog.assign(1, '\n');
    return copy;
}

void PackingUtil::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _packages.clear();
}

int PackingUtil::read(std::istream& in, const std::string& name, bool inMemory,
                      std::unique_ptr<unsigned char[]>& buffer, uint64_t size) {
    // A memory package needs its bytes in buffer, because entries are later copied straight from
    // it.
    if (inMemory && (!buffer || size == 0)) {
        appendError("\tread() : virtual mode without correct entry or size\n");
        return -6;
    }
    const int64_t streamSize = streamLength(in);
    BinaryStream stream(&in, nullptr);
    if (stream.readUInt64() != magic || stream.inputFailed()) {
        appendError("\tread(): invalid package hash check\n");
        return -6;
    }
    stream.readInt32();  // version, not checked
    int32_t count = stream.readInt32();

    // When the name is already loaded the call returns 0 with nothing changed and buffer not
    // moved, so loadFromMemory's owner frees it.
    auto [slot, inserted] = _packages.try_emplace(name);
    if (!inserted) return 0;  // a package of that name stays as it is
    slot->second = std::make_unique<Package>();
    Package& package = *slot->second;
    if (inMemory) {
        package.buffer = std::move(buffer);
        package.bufferSize = size;
    }
    // A negative count reads until a marker mismatch or input failure; count 0 reads no entries.
    while (count != 0 && !stream.inputFailed()) {
        if (stream.readUInt64() != entryMarker || stream.inputFailed()) break;
        // Keys are stored as read, so a lookup finds an entry only if this string equals
        // Util::sha1 of the resource name.
        std::unique_ptr<char[]> key(stream.readString(maxKeyLength));
        auto entry = std::make_unique<Entry>();
        entry->size = stream.readUInt32();
        entry->kind = stream.readInt32();
        entry->flags = stream.readInt32();
        if (stream.inputFailed()) break;
        // The offset is the data start, right after the entry's header fields; for a memory
        // package it is also an index into buffer, since the stream holds a copy of it.
        entry->offset = int64_t(stream.tellg());
        // An entry whose data runs past the end belongs to a truncated
        // package: it and anything after it are dropped.
        if (entry->offset + entry->size > streamSize) break;
        const int64_t dataSize = entry->size;
        package.entries.try_emplace(key.get(), std::move(entry));
        in.seekg(std::streamoff(dataSize), std::ios::cur);
        --count;
    }
    // Also 0 when the loop stopped early: the package stays registered with the entries read so
    // far.
    return 0;
}

int PackingUtil::load(const std::string& path, bool makeDefault) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        appendError("\tload() : fail to open package [ " + path + " ]\n");
        return -2;
    }
    std::unique_ptr<unsigned char[]> noBuffer;
    const int result = read(file, path, false, noBuffer, 0);
    if (result != 0) return result;
    // FileUtils learns the package under its path, the same string used as the table key.
    cocos2d::FileUtils::getInstance()->addPackage(path);
    if (makeDefault) _defaultPackage = path;
    return 0;
}

int PackingUtil::loadFromMemory(unsigned char* buffer, uint64_t size, const std::string& name, bool makeDefault) {
    // Ownership of buffer is taken at once, so it is freed on every path where read() does not
    // move it into the package.
    std::unique_ptr<unsigned char[]> owned(buffer);
    // The stream parses a copy of the bytes; the package keeps the original.
    std::istringstream image(owned ? std::string(reinterpret_cast<const char*>(owned.get()), size) : std::string());
    const int result = read(image, memoryPrefix + name, true, owned, size);
    if (result != 0) return result;
    cocos2d::FileUtils::getInstance()->addPackage(name);
    // The default keeps the bare name; findPackage adds the "@@" prefix when looking it up.
    if (makeDefault) _defaultPackage = name;
    return 0;
}

PackingUtil::Package* PackingUtil::findPackage(const std::string& name, std::string* tableName) {
    // The file table name is tried before the memory one, so a file package wins a clash of names.
    for (const std::string& candidate : {name, memoryPrefix + name}) {
        auto it = _packages.find(candidate);
        if (it != _packages.end() && it->second) {
            if (tableName) *tableName = candidate;
            return it->second.get();
        }
    }
    return nullptr;
}

const PackingUtil::Entry* PackingUtil::findEntry(const std::string& resourceName, const std::string& packageName,
                                                 Package** package, std::string* tableName) {
    Package* found = findPackage(packageName, tableName);
    if (!found) return nullptr;
    auto it = found->entries.find(Util::sha1(resourceName));
    if (it == found->entries.end()) return nullptr;
    if (package) *package = found;
    return it->second.get();
}

bool PackingUtil::readEntry(const std::string& tableName, const Package& package, const Entry& entry,
                            unsigned char* out) {
    if (package.buffer) {
        // Bounds are checked against the buffer: an entry at offset 100 of size 50 needs a
        // bufferSize of at least 150.
        if (entry.offset < 0 || uint64_t(entry.offset + entry.size) > package.bufferSize) return false;
        std::copy_n(package.buffer.get() + entry.offset, entry.size, out);
        return true;
    }
    // File packages are reopened for every read, using the table name, which is the package path.
    std::ifstream file(tableName, std::ios::binary);
    if (!file.is_open() || !file.seekg(entry.offset)) return false;
    file.read(reinterpret_cast<char*>(out), std::streamsize(entry.size));
    return file.gcount() == std::streamsize(entry.size);
}

bool PackingUtil::hasFile(const std::string& resourceName, const std::string& packageName) {
    return findEntry(resourceName, packageName, nullptr, nullptr) != nullptr;
}

bool PackingUtil::hasFile(const std::string& resourceName) { return hasFile(resourceName, _defaultPackage); }

unsigned char* PackingUtil::getFileData(const std::string& resourceName, const std::string& packageName,
                                        uint64_t& size) {
    size = 0;
    Package* package = nullptr;
    std::string tableName;
    const Entry* entry = findEntry(resourceName, packageName, &package, &tableName);
    if (!entry) {
        appendError("\textract() : target raw file [ " + resourceName + " ] does not exist\n");
        return nullptr;
    }
    // One extra byte holds a terminating zero so text resources can be used as C strings; size
    // excludes it, and the caller frees the array with delete[].
    auto* data = new (std::nothrow) unsigned char[size_t(entry->size) + 1];
    if (!data) return nullptr;
    if (!readEntry(tableName, *package, *entry, data)) {
        delete[] data;
        appendError("\textract() : fail to read [ " + resourceName + " ]\n");
        return nullptr;
    }
    data[entry->size] = 0;
    size = uint64_t(entry->size);
    return data;
}

unsigned char* PackingUtil::getFileData(const std::string& resourceName, uint64_t& size) {
    size = 0;
    // Without a default package nothing is read and no error is logged.
    if (_defaultPackage.empty()) return nullptr;
    return getFileData(resourceName, _defaultPackage, size);
}

int PackingUtil::extract(const std::string& resourceName, const std::string& packageName, std::ostream& out) {
    Package* package = nullptr;
    std::string tableName;
    const Entry* entry = findEntry(resourceName, packageName, &package, &tableName);
    if (!entry) {
        appendError("\textract() : target file [ " + resourceName + " ] does not exist\n");
        return -2;
    }
    std::unique_ptr<unsigned char[]> data(new unsigned char[size_t(entry->size) + 1]);
    if (!readEntry(tableName, *package, *entry, data.get())) {
        appendError("\textract() : fail to read [ " + resourceName + " ]\n");
        return -2;
    }
    out.write(reinterpret_cast<const char*>(data.get()), std::streamsize(entry->size));
    return 0;
}

int PackingUtil::extract(const std::string& resourceName, std::ostream& out) {
    // Here -3 marks a missing default package, while the two-name form returns -2 for a missing
    // entry.
    if (_defaultPackage.empty()) return -3;
    return extract(resourceName, _defaultPackage, out);
}

int PackingUtil::getEntryLocation(const std::string& resourceName, int64_t& offset, int64_t& size) {
    offset = -1;
    size = 0;
    // Codes: -2 no default package, -7 default not loaded, -3 no such entry; offset stays -1 on
    // each of them.
    if (_defaultPackage.empty()) return -2;
    Package* package = findPackage(_defaultPackage);
    if (!package) return -7;
    auto it = package->entries.find(Util::sha1(resourceName));
    if (it == package->entries.end()) return -3;
    // The offset is a position within the package: a file offset, or an index into its memory
    // buffer.
    offset = it->second->offset;
    size = it->second->size;
    return 0;
}

int PackingUtil::write(const std::string& path, const Package* package) {
    if (!package) {
        appendError("\twrite() : target package [ " + path + " ] does not exist - \n");
        return -3;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return -6;
    // The copy is built next to the package as ".temp" in the same folder, so a path with no '/'
    // is refused with -6.
    const std::string tempPath = path.substr(0, slash + 1) + ".temp";
    const std::string openError = "\twrite() : fail to open target package file [ " + path + " ]\n";

    std::ofstream temp(tempPath, std::ios::binary | std::ios::trunc);
    if (!temp.is_open()) {
        appendError(openError);
        return -2;
    }
    BinaryStream out(nullptr, &temp);
    writeHeader(out, int32_t(package->entries.size()));
    if (!package->entries.empty()) {
        std::unique_ptr<unsigned char[]> data;
        int64_t capacity = -1;
        for (const auto& [key, entry] : package->entries) {
            out.writeUInt64(entryMarker);
            out.writeString(key.c_str());
            out.writeUInt32(uint32_t(entry->size));
            out.writeInt32(entry->kind);
            out.writeInt32(entry->flags);
            if (entry->size > capacity) {
                data.reset(new unsigned char[size_t(entry->size) + 1]);
                capacity = entry->size;
            }
            // Entry bytes come from the package as it stands at path or in its buffer, before that
            // file is replaced.
            if (!readEntry(path, *package, *entry, data.get())) {
                // Setting failbit sends a failed read down the same cleanup path as a failed
                // write.
                temp.setstate(std::ios::failbit);
                break;
            }
            out.writeBytes(data.get(), uint64_t(entry->size));
        }
    }
    temp.close();
    // The package file is replaced only by a complete copy.
    if (temp.fail()) {
        std::remove(tempPath.c_str());
        appendError(openError);
        return -2;
    }
    // std::rename's behaviour with an existing target is implementation-defined, so the old file
    // is removed first.
    std::remove(path.c_str());
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        appendError(openError);
        return -2;
    }
    return 0;
}

int PackingUtil::addfile(const std::string& path) {
    // An already registered path is refused; a new one gets an empty package whose file holds just
    // a header with count 0.
    if (_packages.count(path)) {
        appendError("\taddfile() : file existed\n");
        return -6;
    }
    auto& package = _packages[path];
    package = std::make_unique<Package>();
    return write(path, package.get());
}

int PackingUtil::joinfile(const std::string& packageName, const std::string& sourcePath, int32_t flags) {
    auto it = _packages.find(packageName);
    if (it == _packages.end() || !it->second) return -3;
    Package& package = *it->second;
    std::ifstream source(sourcePath, std::ios::binary);
    if (!source.is_open()) return -2;
    // The key hashes sourcePath as given, so the resource is later found under that same string.
    const std::string key = Util::sha1(sourcePath);
    if (package.entries.count(key)) {
        appendError("\tjoinfile() : file existed\n");
        return -6;
    }
    source.seekg(0, std::ios::end);
    const int64_t size = int64_t(source.tellg());
    source.seekg(0, std::ios::beg);
    // The size must be from 1 byte to 2^31 - 1 so it fits the 32-bit size field.
    if (size <= 0 || size >= 2147483648ll) {
        appendError("\tjoinfile() : invalid size\n");
        return -6;
    }
    const std::string openError = "\tjoinfile() : fail to open target package file\n";
    std::fstream target(packageName, std::ios::binary | std::ios::in | std::ios::out);
    if (!target.is_open() || !target.seekp(0, std::ios::end)) {
        appendError(openError);
        return -2;
    }
    const int64_t entryStart = int64_t(target.tellp());
    BinaryStream out(nullptr, &target);
    out.writeUInt64(entryMarker);
    out.writeString(key.c_str());
    out.writeUInt32(uint32_t(size));
    out.writeInt32(1);
    out.writeInt32(flags);
    auto entry = std::make_unique<Entry>();
    entry->kind = 1;
    entry->offset = int64_t(target.tellp());
    entry->flags = flags;
    entry->size = size;
    char block[8192];
    int64_t copied = 0;
    // Copying stops after size bytes or when the source yields nothing more.
    while (copied < size && source.read(block, sizeof block).gcount() > 0) {
        out.writeBytes(block, uint64_t(source.gcount()));
        copied += source.gcount();
    }
    if (copied == size) {
        // Only after a full copy is the header rewritten with the new count, e.g. 4 for a package
        // that held 3 entries.
        target.seekp(0, std::ios::beg);
        writeHeader(out, int32_t(package.entries.size() + 1));
    }
    target.close();
    if (copied != size || target.fail()) {
        // Cut off the partial entry so that the file keeps its old entries only.
        std::error_code ignored;
        std::filesystem::resize_file(packageName, uint64_t(entryStart), ignored);
        appendError(openError);
        return -2;
    }
    package.entries.emplace(key, std::move(entry));
    return 0;
}

int PackingUtil::unload(const std::string& name, bool writeBack) {
    auto it = _packages.find(name);
    // Like findPackage, the plain name is tried before the "@@" one.
    if (it == _packages.end()) it = _packages.find(memoryPrefix + name);
    if (it == _packages.end()) return -3;
    if (!it->second) return -10;
    // The package is erased whatever write returns, which also frees a memory package's buffer.
    if (writeBack) write(it->first, it->second.get());
    _packages.erase(it);
    return 0;
}
