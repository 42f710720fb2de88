/*
 * Folder creation, recursive removal and merging, and archive import on POSIX directory calls.
 * importArchive unzips into a fresh sibling folder and merges it into the destination with
 * overwrite. It then deletes the archive, and on a failed unzip or merge it removes the staging
 * folder and keeps the archive. Failures are -2 for creating or copying, -3 for removing and -5
 * for a source that is not a folder.
 */
#include "FileSystemUtil.h"

#include "ArchiveUtil.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "Util.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace FileSystemUtil {
namespace {

bool opensAsFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Moves one file into the destination folder, making room for it first.
// Falls back to a copy (the source stays) when it cannot be renamed.
int mergeFile(const std::string& d, const std::string& s, const std::string& name, bool overwrite) {
    const std::string from = s + name, to = d + name;
    // An existing target is deleted when overwrite is set; otherwise it is renamed to name.bak,
    // replacing any older .bak.
    if (exists(to)) {
        if (overwrite)
            std::remove(to.c_str());
        else
            std::rename(to.c_str(), (to + ".bak").c_str());
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    return copyFile(to, from) == 0 ? 0 : -2;
}

// A folder beside `dest` (its path without the final '/' plus a number) that
// did not exist before; empty when none can be made.
std::string freshSibling(const std::string& dest) {
    // For dest "/a/skins/x/" the candidates are "/a/skins/x~unpack0/", "/a/skins/x~unpack1/" and
    // so on. EEXIST moves on to the next number, and any other mkdir error gives up.
    const std::string stem = dest.substr(0, dest.size() - 1);
    for (unsigned n = 0; n <= 65535; ++n) {
        const std::string candidate = stem + "~unpack" + std::to_string(n) + "/";
        if (mkdir(candidate.c_str(), 0775) == 0) return candidate;
        if (errno != EEXIST) return "";
    }
    return "";
}

}  // namespace

bool isDirectory(const std::string& path, bool create) {
    if (path.empty()) return false;
    const std::string p = Util::normalizePath(path, true);
    if (opensAsFolder(p)) return true;
    return create && makeDirectories(p) == 0 && opensAsFolder(p);
}

int makeDirectories(const std::string& path) {
    if (path.empty()) return -2;
    if (opensAsFolder(path)) return 0;
    if (mkdir(path.c_str(), 0775) == 0) return 0;
    // When the first mkdir fails, the parents are made recursively and the mkdir is retried. The
    // recursion's result is ignored because the retry decides.
    makeDirectories(getParentDirectory(path));
    return mkdir(path.c_str(), 0775) == 0 ? 0 : -2;
}

int removeDirectory(const std::string& path) {
    if (!isDirectory(path, false)) return -5;
    const std::string folder = Util::normalizePath(path, true);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -3;
    int result = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string child = folder + name;
        struct stat st {};
        // With lstat, a symbolic link to a folder is removed as a file and not followed.
        const bool isFolder = lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // The first failure stops the scan, but the handle is still closed before -3 is returned.
        if (isFolder ? removeDirectory(child) != 0 : std::remove(child.c_str()) != 0) {
            result = -3;
            break;
        }
    }
    closedir(dir);
    if (result != 0) return result;
    return rmdir(folder.c_str()) == 0 ? 0 : -3;
}

int mergeFolder(const std::string& dst, const std::string& src, bool overwrite, bool removeSource) {
    const std::string s = Util::normalizePath(src, true);
    const std::string d = Util::normalizePath(dst, true);
    if (!isDirectory(s, false)) return -5;
    if (makeDirectories(d) != 0) return -2;
    // A missing or empty destination takes the whole source at once.
    if (std::rename(s.c_str(), d.c_str()) == 0) return 0;

    DIR* dir = opendir(s.c_str());
    if (!dir) {
        Logger::getInstance()->error("MergeFolder", "Fail to open source folder [ %s ]", s.c_str());
        return -2;
    }
    int result = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Names starting with '.' are skipped, which covers "." and ".." and also leaves hidden
        // entries unmoved.
        if (name.empty() || name[0] == '.') continue;
        struct stat st {};
        if (lstat((s + name).c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            result = mergeFile(d, s, name, overwrite);
            if (result != 0) break;
        } else if (S_ISDIR(st.st_mode)) {
            // Subfolders are merged recursively without removing their source. Their result does
            // not stop the loop, and removing the top source afterwards takes them away.
            mergeFolder(d + name, s + name, overwrite, false);
        }
    }
    closedir(dir);
    if (result == 0 && removeSource) removeDirectory(s);
    return result;
}

int importArchive(const std::string& archive, const std::string& destRoot, bool retryNumbered, bool subfolderByName) {
    std::string dest = Util::normalizePath(destRoot, true);
    if (dest.empty()) return -2;
    if (subfolderByName) {
        // A base name of "." or ".." would put the pack beside or above destRoot.
        const std::string base = getBaseName(getFileName(archive));
        if (base == "." || base == "..") return -2;
        dest = Util::normalizePath(dest + base, true);
    }
    const std::string parent = getParentDirectory(dest);
    // Only the parent is made here; mergeFolder creates dest itself.
    if (!parent.empty() && makeDirectories(parent) != 0) return -2;

    const std::string unpacked = freshSibling(dest);
    if (unpacked.empty()) return -2;
    // Either failure deletes the staging folder and keeps the archive, which is deleted only after
    // a complete merge.
    if (!ArchiveUtil::unzip(archive, unpacked)) {
        removeDirectory(unpacked);
        return -2;
    }
    if (mergeFolder(dest, unpacked, true, true) != 0) {
        removeDirectory(unpacked);
        return -2;
    }
    std::remove(archive.c_str());
    return 0;
}

int installSkinArchive(const std::string& archive) {
    // Skin packs go under the skin folder, in a subfolder named after the archive.
    return importArchive(archive, GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder), true, true);
}

}  // namespace FileSystemUtil
