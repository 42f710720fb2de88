/*
 * Finds which chart files of an unpacked pack the library failed to load, and phrases them for the
 * player. folderOf gives the folder, unreadableCharts compares the files on disk with the charts
 * of the set found there, and messageFor joins the names.
 */
#include "PackImport.h"

#include <set>

#include "ChartManager.h"
#include "ChartSet.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "VtChart.h"

namespace PackImport {

// Example: package "dl/pack.zip" gives the song folder followed by "pack/".
std::string folderOf(const std::string& package) {
    return GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder) +
           FileSystemUtil::getBaseName(FileSystemUtil::getFileName(package)) + "/";
}

std::vector<std::string> unreadableCharts(const std::string& folder) {
    std::vector<std::string> files;
    ChartSet::listChartFiles(folder, files);
    std::set<std::string> read;
    // If no set is found for the folder, read stays empty and every chart file counts as
    // unreadable.
    if (ChartSet* set = ChartManagerImpl::getInstance()->findSet(folder))
        for (VtChart* chart : set->getCharts()) read.insert(FileSystemUtil::getFileName(chart->getPath()));
    std::vector<std::string> unreadable;
    for (const std::string& file : files) {
        const std::string name = FileSystemUtil::getFileName(file);
        if (!read.count(name)) unreadable.push_back(name);
    }
    return unreadable;
}

std::string messageFor(const std::vector<std::string>& files) {
    std::string text;
    // The prefix goes before the first name only; each later name gets ", ".
    for (const std::string& file : files) text += (text.empty() ? "Could not read: " : ", ") + file;
    return text;
}

}  // namespace PackImport
