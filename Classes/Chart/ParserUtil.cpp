/*
 * Walks a song folder tree to report whether it holds audio (.mp3, .ogg) or chart files as a bit
 * set, and maps an own-format chart's play mode to a mode number.
 */
#include "ParserUtil.h"

#include "ChartMode.h"
#include "FileSystemUtil.h"
#include "VtChart.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bit 1 marks a folder that could not be opened and is ORed up from subfolders. The path must end
// with a separator, since names are appended to it directly.
int scanTree(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 1;
    int result = 0;
    std::vector<std::string> subFolders;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // symlink_status does not follow links, so linked files and folders are neither counted
        // nor entered.
        fs::file_status status = it->symlink_status(ec);
        if (fs::is_directory(status)) {
            subFolders.push_back(name);
        } else if (fs::is_regular_file(status)) {
            std::string ext = FileSystemUtil::getExtension(name);
            if (ext == ".mp3" || ext == ".ogg")
                result |= ParserUtil::kHasAudio;
            else if (FileSystemUtil::isChartFile(name))
                result |= ParserUtil::kHasChart;
        }
    }
    for (const std::string& name : subFolders) result |= scanTree(folder + name + "/");
    return result;
}

}  // namespace

int ParserUtil::scanFolder(const std::string& folder) {
    int result = scanTree(folder);
    // Bit 1 survives only when nothing else was found: audio plus a failed subfolder gives 3,
    // returned as 2.
    return result == 1 ? 1 : result & ~1;
}

int ParserUtil::getModeId(const VtChart* chart) {
    if (!chart) return 99;
    switch (chart->record.mode()) {
        case ChartMode::Key: return 0;
        case ChartMode::Catch: return 3;
        case ChartMode::Pad: return 4;
        case ChartMode::Taiko: return 5;
        default: return 99;
    }
}
