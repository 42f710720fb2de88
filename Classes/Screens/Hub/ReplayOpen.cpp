/*
 * Reads a replay file and, if its chart is in the library and the file reads cleanly, sets the
 * selection up to replay it. The read status and the chart lookup together decide the result.
 * Every path that does not end Ready clears the selection and drops any held replay. The exception
 * is a file that cannot be opened, which returns Unreadable and leaves the selection untouched.
 */
#include "ReplayOpen.h"

#include "ChartManager.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "ReplayFile.h"
#include "SongSelection.h"
#include "VtChart.h"

#include <fstream>
#include <memory>

ReplayOpenResult openReplayFile(const std::string& path, SongSelection& selection) {
    ReplayOpenResult result;
    std::ifstream file(path, std::ios::binary);
    if (!file) return result;

    // The whole file is read and checked first; the chart is looked up only
    // when the file named one.
    ReplayHeader header;
    auto record = std::make_unique<PlayRecord>();
    const ReplayReadStatus status = ReplayFile::read(file, header, *record);
    // From here on the status is at least NotAReplay; the title, artist and version are filled in
    // only when the file names a chart.
    result.status = ReplayOpenResult::NotAReplay;
    const bool namesChart =
        status != kReplayBadHead && status != kReplayBadHash && ReplayFile::isDigestText(header.chartHash);
    if (namesChart) {
        VtChart* chart;
        {
            ChartManager library;
            chart = library->findChartByHash(header.chartHash);
        }
        result.version = header.chartVersion;
        result.title = header.title;
        result.artist = header.artist;
        if (!chart) {
            result.status = ReplayOpenResult::ChartMissing;
        } else if (status != kReplayOk) {
            result.status = ReplayOpenResult::Refused;
        } else {
            selection.chart = chart;
            selection.set = chart->set;
            PlayInfo* info = selection.info;
            info->mode = static_cast<int32_t>(header.mode);
            info->mods = static_cast<int32_t>(header.mods);
            info->judgeLevel = static_cast<int32_t>(header.judgeLevel);
            info->playType = kPlayReplay;
            // The selection takes ownership of the record; release stops the unique_ptr from
            // deleting it.
            selection.setReplay(record.release());
            result.status = ReplayOpenResult::Ready;
            return result;
        }
    }
    selection.clear();
    selection.forgetReplay();
    return result;
}
