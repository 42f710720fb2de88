#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

template<class T> class InstanceSlot;

// Raw bytes of sound files kept in memory, so that sounds and streams are made
// from memory and a song's key sounds are not read again for its next play.
// Resource-package entries stay for the program's lifetime; song-folder files
// are evicted when the current song folder changes and more than the budget is
// held. Every entry is shared: a sound that reads an entry's bytes holds the
// entry, so eviction never frees bytes that are still being read.
class SampleCache {
public:
    static constexpr uint32_t kBudget = 0x1400000;  // 20 MiB of file entries

    struct Entry {
        uint32_t usableLength = 0;        // bytes handed to the decoders
        int64_t size = 0;                 // bytes read
        std::vector<unsigned char> data;  // files carry one extra zero byte after the data
    };

    static SampleCache* getInstance();
    static void destroyInstance();

    // The entry of a resource name or file path, read on first request; null
    // when there are no bytes (missing, unreadable or empty).
    std::shared_ptr<const Entry> load(const std::string& name, bool fromResource);
    // Makes a song folder current; evicts file entries when the folder changes.
    void setFolder(const std::string& folder);

    uint32_t fileBytesHeld() const { return _fileBytes; }
    // The usable length of a WAVE file's bytes: the end of its "data" chunk when
    // that lies inside them, else all of them.
    static uint32_t trimmedLength(const unsigned char* data, uint32_t length);

private:
    friend class InstanceSlot<SampleCache>;
    SampleCache() = default;

    uint32_t _fileBytes = 0;
    uint64_t _folderKey = 0;
    std::map<std::string, std::shared_ptr<Entry>> _resources;
    std::map<std::string, std::shared_ptr<Entry>> _files;
};
