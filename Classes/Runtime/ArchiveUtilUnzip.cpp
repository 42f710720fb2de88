/*
 * Unpacks a zip archive with minizip's unz API, walking the central directory one entry at a time.
 * Each name must pass staysInside before anything is written. Names ending in '/' become folders,
 * while other entries get their parent folders from makeParents and their bytes from unpackFile,
 * which checks the CRC on close. A bare empty archive, which unzOpen64 rejects, is recognized by
 * isEmptyArchive and counts as success. Any failure logs under "Zip" and stops the walk at once.
 */
#include "ArchiveUtil.h"

#include "Logger.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace ArchiveUtil {
namespace {

constexpr size_t copyBufferSize = 8192;
// unzGetCurrentFileInfo64 reports the full name length even when the name is cut to fit, so unzip
// rejects names of 512 bytes or more.
constexpr size_t nameBufferSize = 512;

Logger& log() { return *Logger::getInstance(); }

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

// An entry name that stays inside the destination: not absolute, no drive
// letter, no ".." component (with either separator).
bool staysInside(const std::string& name) {
    // The check at index 1 catches drive-letter names such as "C:x".
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    // Splits the name on either separator and compares each whole component to "..". Worked:
    // "a/../b" gives "a", "..", "b" and is refused, while "a..b" is one component and passes.
    // start may equal size, so a trailing separator yields an empty last component.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool isFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

// Makes the folders of every '/' in the name, left to right.
bool makeParents(const std::string& destDir, const std::string& name) {
    // Only slashes mark parents, so the part after the last one is the file. Worked: "a/b/c.txt"
    // makes destDir + "a", then destDir + "a/b".
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string dir = destDir + name.substr(0, slash);
        // Folders that exist already are skipped without logging.
        if (isFolder(dir)) continue;
        if (!makeDirectory(dir)) {
            log().error("Zip", "can not create directory %s", dir.c_str());
            return false;
        }
        log().debug("Zip", "create directory %s", dir.c_str());
    }
    return true;
}

// Copies the current entry to `full`.
bool unpackFile(unzFile archive, const std::string& name, const std::string& full) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        log().error("Zip", "can not open file %s", name.c_str());
        return false;
    }
    // "wb" truncates a file already there.
    FILE* out = std::fopen(full.c_str(), "wb");
    if (!out) {
        log().error("Zip", "can not open destination file %s", full.c_str());
        unzCloseCurrentFile(archive);
        return false;
    }
    char buffer[copyBufferSize];
    bool ok = true;
    for (;;) {
        // A negative count is a read error and 0 is the end of the entry.
        const int got = unzReadCurrentFile(archive, buffer, sizeof buffer);
        if (got < 0) {
            log().error("Zip", "can not read zip file %s, error code is %d", name.c_str(), got);
            ok = false;
            break;
        }
        if (got == 0) break;
        if (std::fwrite(buffer, 1, size_t(got), out) != size_t(got)) {
            log().error("Zip", "can not write destination file %s, error code is %d", name.c_str(), std::ferror(out));
            ok = false;
            break;
        }
    }
    // fclose flushes buffered data, so its failure counts as a write failure. Only the first error
    // is logged.
    if (std::fclose(out) != 0 && ok) {
        log().error("Zip", "can not write destination file %s, error code is %d", name.c_str(), errno);
        ok = false;
    }
    // Closing a fully read entry checks its CRC: damaged data is a failure.
    const int closed = unzCloseCurrentFile(archive);
    if (ok && closed != UNZ_OK) {
        log().error("Zip", "can not read zip file %s, error code is %d", name.c_str(), closed);
        ok = false;
    }
    return ok;
}

// An archive of no entries is a bare end-of-central-directory record, which
// minizip cannot open because the record starts at offset 0.
bool isEmptyArchive(const std::string& zipPath) {
    FILE* f = std::fopen(zipPath.c_str(), "rb");
    if (!f) return false;
    // 22 bytes is the smallest end-of-central-directory record: the signature PK\5\6 and, at
    // offsets 10 and 11, a total entry count of zero.
    unsigned char record[22];
    const bool whole = std::fread(record, 1, sizeof record, f) == sizeof record;
    std::fclose(f);
    return whole && record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6 && record[10] == 0 &&
           record[11] == 0;
}

}  // namespace

// mkdir failing with EEXIST also counts as true.
bool makeDirectory(const std::string& path) { return mkdir(path.c_str(), 0775) == 0 || errno == EEXIST; }

bool unzip(const std::string& zipPath, const std::string& destDir) {
    // The Archive closes the handle on every return below.
    Archive archive(unzOpen64(zipPath.c_str()));
    // The empty-archive test runs only after a failed open, so normal archives are read once.
    if (!archive && isEmptyArchive(zipPath)) {
        log().debug("Zip", "start uncompressing");
        log().debug("Zip", "end uncompressing");
        return true;
    }
    if (!archive) {
        log().error("Zip", "can not open downloaded zip file %s", zipPath.c_str());
        return false;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK) {
        log().error("Zip", "can not read file global info of %s", zipPath.c_str());
        return false;
    }
    log().debug("Zip", "start uncompressing");
    for (uint64_t i = 0; i < global.number_entry; ++i) {
        char nameBuffer[nameBufferSize];
        unz_file_info64 info{};
        // A name length at or above the buffer size means the name was cut, and unzip fails rather
        // than use a partial path.
        if (unzGetCurrentFileInfo64(archive.get(), &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename >= nameBufferSize) {
            log().error("Zip", "can not read file info");
            return false;
        }
        const std::string name(nameBuffer, info.size_filename);
        // name is built with its stored length, so an embedded NUL would cut the path in the C
        // calls that follow.
        if (!staysInside(name) || name.find('\0') != std::string::npos) {
            log().error("Zip", "refused entry outside the destination %s", name.c_str());
            return false;
        }
        const std::string full = destDir + name;
        // staysInside has refused empty names, so back() is valid here.
        if (name.back() == '/') {
            if (!makeDirectory(full)) {
                log().error("Zip", "can not create directory %s", full.c_str());
                return false;
            }
        } else if (!makeParents(destDir, name) || !unpackFile(archive.get(), name, full)) {
            return false;
        }
        // Moving on is skipped after the last entry, where unzGoToNextFile would report the end of
        // the list.
        if (i + 1 < global.number_entry && unzGoToNextFile(archive.get()) != UNZ_OK) {
            log().error("Zip", "can not read next file");
            return false;
        }
    }
    log().debug("Zip", "end uncompressing");
    return true;
}

}  // namespace ArchiveUtil
