/*
 * Holds sound-file bytes in two maps of shared entries: resource-package entries and song-folder
 * files, keyed by name or path. load reads a name once, trims WAVE data to its "data" chunk and
 * counts file bytes. setFolder evicts file entries, in map order, until the count is under the
 * budget.
 */
#include "SampleCache.h"

#include <cstring>
#include <fstream>

#include "InstanceSlot.h"
#include "PackingUtil.h"
#include "Util.h"

namespace {

// Reads four bytes as a little-endian 32-bit value, the byte order of RIFF chunk sizes.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool readResource(const std::string& name, SampleCache::Entry& entry) {
    uint64_t size = 0;
    unsigned char* bytes = PackingUtil::getInstance()->getFileData(name, size);
    if (!bytes) return false;
    // Sizes past 32 bits are refused because lengths are kept as uint32_t.
    if (size == 0 || size > UINT32_MAX) {
        delete[] bytes;
        return false;
    }
    entry.data.assign(bytes, bytes + size + 1);
    delete[] bytes;
    entry.size = static_cast<int64_t>(size);
    entry.usableLength = static_cast<uint32_t>(size);
    return true;
}

bool readFile(const std::string& path, SampleCache::Entry& entry) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > UINT32_MAX) return false;
    in.seekg(0);
    // The buffer is zero-filled one byte longer than the file, so the data ends in a zero byte.
    entry.data.assign(static_cast<size_t>(size) + 1, 0);
    if (!in.read(reinterpret_cast<char*>(entry.data.data()), size)) return false;
    entry.size = size;
    entry.usableLength = static_cast<uint32_t>(size);
    return true;
}

}  // namespace

SampleCache* SampleCache::getInstance() { return InstanceSlot<SampleCache>::get(); }

void SampleCache::destroyInstance() { InstanceSlot<SampleCache>::release(); }

uint32_t SampleCache::trimmedLength(const unsigned char* data, uint32_t length) {
    // Anything that is not a RIFF/WAVE header of at least 12 bytes keeps its full length.
    if (length < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return length;
    // Walk the chunk list to "data": other chunks ("LIST", "fact", ...) may come
    // before it, and trailing chunks after it are not audio.
    uint64_t pos = 12;
    // Positions are 64-bit so pos + 8 + size cannot wrap. With "fmt " of size 16 at 12, "data" is
    // at 36; a size of 1000 ends at 1044, returned when the file is longer (say 1100 with a
    // trailing "LIST").
    while (pos + 8 <= length) {
        uint64_t size = le32(data + pos + 4);
        if (std::memcmp(data + pos, "data", 4) == 0) {
            uint64_t end = pos + 8 + size;
            return end < length ? static_cast<uint32_t>(end) : length;
        }
        // Chunks with odd sizes carry one pad byte.
        pos += 8 + size + (size & 1);
    }
    return length;
}

std::shared_ptr<const SampleCache::Entry> SampleCache::load(const std::string& name, bool fromResource) {
    auto& map = fromResource ? _resources : _files;
    auto it = map.find(name);
    if (it != map.end()) return it->second;

    auto entry = std::make_shared<Entry>();
    // Failed reads are not stored, so the next request tries again.
    if (!(fromResource ? readResource(name, *entry) : readFile(name, *entry))) return nullptr;
    entry->usableLength = trimmedLength(entry->data.data(), entry->usableLength);
    map[name] = entry;
    if (!fromResource) _fileBytes += entry->usableLength;
    return entry;
}

void SampleCache::setFolder(const std::string& folder) {
    uint64_t key = Util::bkdrHash(folder);
    if (key == _folderKey) return;
    // Eviction stops as soon as the held bytes fall below 20 MiB; with less held, only the folder
    // key changes.
    for (auto it = _files.begin(); it != _files.end() && _fileBytes >= kBudget;) {
        _fileBytes -= it->second->usableLength;
        it = _files.erase(it);
    }
    _folderKey = key;
}
