#pragma once
#include <string>

// Zip archives through minizip: packing one file or a folder tree into a new
// archive, and unpacking an archive into a folder. Log lines use the tag "Zip".
namespace ArchiveUtil {

// Makes one folder (mode 0775, the umask applies). True when it was made or
// already exists.
bool makeDirectory(const std::string& path);

// A new archive at zipPath holding `src` under its file name alone.
// 0; -1 the archive cannot be created; -2 the source cannot be opened.
int zipFile(const std::string& src, const std::string& zipPath);

// A new archive of every file below srcDir (names beginning with '.' are
// skipped; empty folders leave no trace). With withTopFolder the stored names
// begin with the folder's own name. 0, or -1 when the archive cannot be created.
int zipFolder(const std::string& srcDir, const std::string& zipPath, bool withTopFolder);

// Unpacks every entry below destDir, which must exist and end in '/'.
// Entries that would land outside destDir (absolute names, drive letters,
// ".." components) and names of 512 bytes or more make the unpack fail, as do
// damaged entries. Files written before a failure stay; the caller cleans up.
bool unzip(const std::string& zipPath, const std::string& destDir);

}  // namespace ArchiveUtil
