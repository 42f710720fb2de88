#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// Paths and folders on the local disk. Both '/' and '\' count as separators.
// Operations return 0 on success, -2 when a folder cannot be made or a file
// cannot be opened or written, -3 when a deletion fails, -5 when the source
// is not a folder, -6 for an empty path. Nothing throws.
namespace FileSystemUtil {

// True when the path opens as a folder; with create a missing folder is made
// first (with its parents). False for an empty path.
bool isDirectory(const std::string& path, bool create);
// 0 when the folder exists or was made with its missing parents (mode 0775),
// -2 otherwise.
int makeDirectories(const std::string& path);

// ".osu" for "Song/Chart.OSU": from the last '.' of the whole path, lower-cased.
std::string getExtension(const std::string& path);
// The text after the last separator; the path itself when it has none.
std::string getFileName(const std::string& path);
// The file name without the part from its last '.'.
std::string getBaseName(const std::string& path);
// After dropping one trailing separator, the text after the last one; empty
// when none remains.
std::string getLastComponent(const std::string& path);
// "/a/b/" for "/a/b/c" and "/a/b/c/"; empty for "/a" or a bare name.
std::string getParentDirectory(const std::string& path);
// folder + name, no separator added.
inline std::string joinPath(const std::string& folder, const std::string& name) { return folder + name; }

// Chart packs: ".zip", ".osz", ".vcz", ".vcb".
bool isPackageFile(const std::string& path);
// Chart files: ".osu", ".sm", ".bms", ".bme", ".pms", ".bml", ".vc", ".tja".
bool isChartFile(const std::string& path);

// Copies src to dst: 0; -6 an empty path; -2 a file cannot be opened or the
// copy cannot be written whole. The same path for both returns 0 at once.
int copyFile(const std::string& dst, const std::string& src);
// 0 when the file cannot be opened.
uint64_t getFileSize(const std::string& path);
// Seconds since the epoch of the last modification; 0 when it cannot be examined.
time_t getModificationTime(const std::string& path);
// More than days x 86400 s since the last modification; false when the file
// cannot be examined.
bool isOlderThanDays(const std::string& path, int days);
// Replaces '"', '%', '*', '/', '<', '>', '?', '\' and '|' with '_'.
void sanitizeFileName(std::string& name);

// Deletes a folder tree (links are removed, never followed): 0, -5 not a
// folder, -3 a deletion failed (what was deleted before stays deleted).
int removeDirectory(const std::string& path);
// Moves the content of src into dst. An existing file of the same name is
// deleted with overwrite, else kept under its name + ".bak". Names beginning
// with '.' are not moved (with removeSource they go with the source folder).
// Files that cannot be moved are copied; a failed copy stops the walk with -2
// and keeps the source. 0, -2, -5.
int mergeFolder(const std::string& dst, const std::string& src, bool overwrite, bool removeSource);
// Unpacks a zip archive into destRoot (with subfolderByName into
// destRoot/<base name of the archive>/). The archive is first unpacked into a
// fresh sibling folder and merged into the destination only when the unpack
// succeeded, so a failed import leaves the destination as it was. On success
// the archive file is deleted. 0 or -2. retryNumbered is kept for callers;
// the fresh sibling folder already gets the first free number.
int importArchive(const std::string& archive, const std::string& destRoot, bool retryNumbered, bool subfolderByName);
// Installs a skin package into the skin folder: "Blue.vsz" lands in "skin/Blue/".
int installSkinArchive(const std::string& archive);

}  // namespace FileSystemUtil
