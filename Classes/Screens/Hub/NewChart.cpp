/*
 * Makes a new chart for the hub and points the selection at it. The chart goes either into a fresh
 * song folder built around a chosen music file, or into an existing set. Each library call runs
 * inside its own short-lived ChartManager. All folder and file names come from the given time,
 * e.g. now 42 gives the folder "_temp_42/", the music "42.mp3" and the chart "42.vc".
 */
#include "NewChart.h"

#include "ChartManager.h"
#include "ChartSet.h"
#include "ChartVCEdit.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "SongSelection.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace NewChart {

namespace {

constexpr uint32_t kEditableFamilies = 0xf3;
constexpr float kNewSongBpm = 120.0f;

// Casting to long long gives one to_string overload whatever integer type time_t is.
std::string stamp(time_t now) { return std::to_string(static_cast<long long>(now)); }

// The first music file of the folder, in directory order; "" when none.
std::string firstMusicIn(const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Hidden entries and anything that is not a regular file are skipped. If the folder cannot
        // be opened, the iterator is empty and the result is "".
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(error)) continue;
        const std::string extension = FileSystemUtil::getExtension(name);
        if (extension == ".mp3" || extension == ".ogg") return name;
    }
    return "";
}

// A new song folder holding a copy of the music; null when either fails.
ChartSet* newSongFor(const std::string& musicPath, const std::string& name, std::string& musicName) {
    const std::string folder = GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder) + "_temp_" + name + "/";
    if (FileSystemUtil::makeDirectories(folder) != 0) return nullptr;
    ChartSet* set;
    {
        ChartManager library;
        set = library->addSetByName("_temp_" + name);
    }
    if (!set) {
        // The folder exists but the library gave no set, so the folder is removed and no empty
        // song folder stays behind.
        FileSystemUtil::removeDirectory(folder);
        return nullptr;
    }
    set->record.set_bpm(kNewSongBpm);
    musicName = name + FileSystemUtil::getExtension(musicPath);
    // The music keeps its extension, e.g. a ".ogg" source with name "42" becomes "42.ogg". If the
    // copy fails, the set is removed through the library.
    if (FileSystemUtil::copyFile(set->getPath() + musicName, musicPath) != 0) {
        ChartManager library;
        library->removeSet(set);
        return nullptr;
    }
    return set;
}

}  // namespace

Status fromMusic(SongSelection& selection, ChartSet* set, const std::string& musicPath, uint32_t modeMask, time_t now) {
    const std::string name = stamp(now);
    std::string musicName;
    if (set) {
        // An existing set uses the first music file in its folder; musicName stays "" when there
        // is none, and the chart is still made.
        musicName = firstMusicIn(set->getPath());
    } else if (!musicPath.empty()) {
        set = newSongFor(musicPath, name, musicName);
        if (!set) return Status::SongFailed;
    } else {
        return Status::Nothing;
    }
    VtChart* chart;
    {
        ChartManager library;
        chart = library->createChart(set, nullptr, name + ".vc", modeMask);
    }
    // Only a ChartVCEdit can be filled from the music and saved; any other result, null included,
    // counts as a failure.
    auto* editable = dynamic_cast<ChartVCEdit*>(chart);
    if (!editable) return Status::ChartFailed;
    editable->initFromMusic(musicName);
    if (editable->save(set->getPath() + name + ".vc") != 0) return Status::ChartFailed;
    // The selection changes only after the save has succeeded.
    selection.set = set;
    selection.chart = chart;
    return Status::Created;
}

Status inSet(SongSelection& selection, ChartSet* set, VtChart* templateChart, uint32_t modeMask, time_t now) {
    VtChart* chart;
    {
        ChartManager library;
        // A non-null template is passed to createChart to copy from.
        chart = library->createChart(set, templateChart, stamp(now) + ".vc", modeMask);
    }
    if (!chart) return Status::ChartFailed;
    selection.set = set;
    selection.chart = chart;
    return Status::Created;
}

bool isEditable(const VtChart* chart) {
    if (!chart) return false;
    const uint32_t mask = chart->record.mode();
    // A mask that is exactly kPad is editable; otherwise sharing any bit with kEditableFamilies is
    // enough.
    return mask == kPad || (mask & kEditableFamilies) != 0;
}

}  // namespace NewChart
