#pragma once
#include <zip.h>
#include <unzip.h>

#include <string>
#include <utility>
#include <vector>

// Test helpers: zip archives with exactly the entry names a test needs
// (including unsafe ones) and the list of names an archive holds.
namespace ziptest {

inline void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        if (!data.empty()) zipWriteInFileInZip(zf, data.data(), unsigned(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

inline std::vector<std::string> entryNames(const std::string& path) {
    std::vector<std::string> names;
    unzFile uf = unzOpen64(path.c_str());
    if (!uf) return names;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[1024];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.emplace_back(name);
    }
    unzClose(uf);
    return names;
}

}  // namespace ziptest
