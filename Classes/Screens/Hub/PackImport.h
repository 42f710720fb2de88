#pragma once
#include <string>
#include <vector>

// What a pack brought into the library that it could not read.
namespace PackImport {

// The folder an imported pack was unpacked into (the song folder + the
// pack's name without its extension), with its closing "/".
std::string folderOf(const std::string& package);
// The chart files in the folder that gave the library no chart, by file
// name. Call under the library lock.
std::vector<std::string> unreadableCharts(const std::string& folder);
// "Could not read: a.osu, b.osu", or "" when the list is empty.
std::string messageFor(const std::vector<std::string>& files);

}  // namespace PackImport
