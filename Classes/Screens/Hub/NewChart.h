#pragma once
#include <cstdint>
#include <ctime>
#include <string>

class ChartSet;
class SongSelection;
class VtChart;

// New charts made on the hub: a new song from a music file, or a new chart in
// an existing song. The new chart becomes the selection's chart.
namespace NewChart {

// Mode masks of new charts.
constexpr uint32_t kKey = 64;
constexpr uint32_t kPad = 256;
constexpr uint32_t kCatch = 130;

constexpr const char* kSongFailed = "Can't create new song";
constexpr const char* kChartFailed = "Can't create new chart";

enum class Status {
    Nothing,      // neither a set nor music: nothing to make
    SongFailed,   // the song folder or the copy of its music could not be made
    ChartFailed,  // the chart could not be made or written
    Created,
};

// With a set: a chart in it on the first ".mp3" or ".ogg" of its folder (none:
// no music). Without a set: a new song folder "_temp_<now>" in the song
// folder with the music copied in as "<now><extension>"; a half-made folder is
// removed again. The chart file is "<now>.vc".
Status fromMusic(SongSelection& selection, ChartSet* set, const std::string& musicPath, uint32_t modeMask, time_t now);
// A chart "<now>.vc" in the set, copied from the template chart when there is one.
Status inSet(SongSelection& selection, ChartSet* set, VtChart* templateChart, uint32_t modeMask, time_t now);

// The editor edits pad charts and charts of the key and catch families.
bool isEditable(const VtChart* chart);

}  // namespace NewChart
