/*
 * Writes new zip archives through minizip's zip API. zipFile stores one source under its bare file
 * name. zipFolder walks the tree breadth first with a queue, passing each regular file to
 * addEntry, which deflates it at the default level in 8192-byte reads. APPEND_STATUS_CREATE makes
 * a new archive at the normalized path.
 */
#include "ArchiveUtil.h"

#include "FileSystemUtil.h"
#include "Util.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <deque>
#include <memory>

namespace ArchiveUtil {
namespace {

constexpr size_t copyBufferSize = 8192;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Adds one deflated entry with an all-zero information record; false when the
// source cannot be read into the archive.
bool addEntry(::zipFile archive, const std::string& sourcePath, const std::string& entryName) {
    File source(std::fopen(sourcePath.c_str(), "rb"));
    if (!source) return false;
    zip_fileinfo info{};
    // The final 0 asks for no zip64 extra fields in this entry.
    if (zipOpenNewFileInZip64(archive, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
        return false;
    char buffer[copyBufferSize];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, source.get());
        if (got > 0) zipWriteInFileInZip(archive, buffer, unsigned(got));
        // A short read ends the loop, whether from end of file or a read error.
        if (got < sizeof buffer) break;
    }
    zipCloseFileInZip(archive);
    return true;
}

}  // namespace

int zipFile(const std::string& src, const std::string& zipPath) {
    ::zipFile archive = zipOpen64(Util::normalizePath(zipPath, false).c_str(), APPEND_STATUS_CREATE);
    if (!archive) return -1;
    const std::string source = Util::normalizePath(src, false);
    // -2 when the source could not be opened or the entry not started. The archive is closed
    // either way.
    const int result = addEntry(archive, source, FileSystemUtil::getFileName(source)) ? 0 : -2;
    zipClose(archive, nullptr);
    return result;
}

int zipFolder(const std::string& srcDir, const std::string& zipPath, bool withTopFolder) {
    ::zipFile archive = zipOpen64(Util::normalizePath(zipPath, false).c_str(), APPEND_STATUS_CREATE);
    if (!archive) return -1;
    // root is used as a prefix joined straight onto entry names, and the search below starts at
    // size() - 2. Both rely on it ending in '/'.
    const std::string root = Util::normalizePath(srcDir, true);
    // Without the top folder, names are relative to root. Worked: "/data/song/sub/a.ogg" with root
    // "/data/song/" is stored as "sub/a.ogg".
    size_t cut = root.size();
    if (withTopFolder) {
        // Keep the folder's own name (even for a bare relative name such as
        // "song", so that no stored name begins with '/').
        const size_t slash = root.rfind('/', root.size() - 2);
        // Worked: root "/data/song/" finds the slash at 5, so cut is 6 and names become
        // "song/...". A bare "song/" finds none, so cut is 0.
        cut = slash == std::string::npos ? 0 : slash + 1;
    }

    // Subfolders are queued with a trailing '/', so each folder's paths are built by plain
    // concatenation.
    std::deque<std::string> folders{root};
    while (!folders.empty()) {
        const std::string folder = folders.front();
        folders.pop_front();
        DIR* dir = opendir(folder.c_str());
        // A folder that cannot be opened is skipped and the walk continues.
        if (!dir) continue;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // This also skips "." and "..", which would otherwise loop the walk.
            if (name.empty() || name[0] == '.') continue;
            const std::string path = folder + name;
            struct stat st {};
            // lstat does not follow links, so a symbolic link is neither S_ISREG nor S_ISDIR and
            // is skipped.
            if (lstat(path.c_str(), &st) != 0) continue;
            if (S_ISREG(st.st_mode))
                addEntry(archive, path, path.substr(cut));
            else if (S_ISDIR(st.st_mode))
                folders.push_back(path + "/");
        }
        closedir(dir);
    }
    zipClose(archive, nullptr);
    // Entries that fail to add or stat are skipped silently, so 0 is returned once the archive
    // opened.
    return 0;
}

}  // namespace ArchiveUtil
