// vireta-pack: packs every file below a folder into one resource package.
//
//   vireta-pack <resource folder> <package file>
//
// Each file is joined under its path relative to the folder ("ui/start.vui"),
// which is the name the game asks for. Files and folders whose names begin
// with '.' are left out. Entries are joined in sorted order so that the same
// folder always gives the same package.
#include "PackingUtil.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool hidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (!part.empty() && part.native()[0] == '.') return true;
    return false;
}

std::vector<std::string> filesBelow(const fs::path& root, const fs::path& exclude) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = entry.path().lexically_relative(root);
        if (hidden(relative) || fs::weakly_canonical(entry.path()) == exclude) continue;
        files.push_back(relative.generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vireta-pack <resource folder> <package file>\n";
        return 2;
    }
    std::error_code error;
    const fs::path root = fs::canonical(argv[1], error);
    if (error || !fs::is_directory(root)) {
        std::cerr << "vireta-pack: not a folder: " << argv[1] << "\n";
        return 1;
    }
    const fs::path package = fs::weakly_canonical(fs::absolute(argv[2]));
    const std::vector<std::string> files = filesBelow(root, package);
    // Names are hashed exactly as joined, so join them relative to the folder.
    fs::current_path(root);

    PackingUtil& packing = *PackingUtil::getInstance();
    const std::string packagePath = package.string();
    int result = packing.addfile(packagePath);
    for (size_t i = 0; result == 0 && i < files.size(); ++i) {
        result = packing.joinfile(packagePath, files[i], 0);
        if (result != 0) std::cerr << "vireta-pack: cannot add " << files[i] << "\n";
    }
    if (result != 0) {
        std::cerr << "vireta-pack: failed (" << result << ")" << packing.getErrorLog(true);
        PackingUtil::destroyInstance();
        return 1;
    }
    PackingUtil::destroyInstance();
    std::cout << "vireta-pack: " << files.size() << " files into " << packagePath << "\n";
    return 0;
}
