#include "ReplayOpen.h"

#include "BinaryStream.h"
#include "ChartManager.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "SongSelection.h"
#include "VtChart.h"

#include <fstream>
#include <memory>

namespace {

constexpr int32_t kStringLimit = 0x100000;
constexpr size_t kHashLength = 32;
constexpr int kResultFields = 6;
constexpr int32_t kKnownMods = 0x1ff;
constexpr int32_t kLastJudgeLevel = 4;
constexpr int32_t kFallbackJudgeLevel = 2;

std::string readText(BinaryStream& stream) {
    std::unique_ptr<char[]> text(stream.readString(kStringLimit));
    return text.get();
}

// The stream's options and record after the chart was found; false refuses the file.
bool readPlay(BinaryStream& stream, SongSelection& selection) {
    for (int i = 0; i < kResultFields; ++i) stream.readUInt32();
    PlayInfo* info = selection.info;
    info->mode = static_cast<int32_t>(stream.readUInt32());
    info->mods = static_cast<int32_t>(stream.readUInt32()) & kKnownMods;
    info->judgeLevel = static_cast<int32_t>(stream.readUInt32());
    info->playType = kPlayReplay;
    if (stream.inputFailed()) return false;
    if (info->mode < kModeKey || info->mode > kModeTaiko) {
        info->mode = kModeKey;
        return false;
    }
    if (info->judgeLevel < 0 || info->judgeLevel > kLastJudgeLevel) {
        info->judgeLevel = kFallbackJudgeLevel;
        return false;
    }
    if (readText(stream) != "vr data") return false;
    auto record = std::make_unique<PlayRecord>();
    record->setMode(info->mode);
    if (!record->read(stream, info->mode) || record->getCells().empty()) return false;
    selection.setReplay(record.release());
    return true;
}

}  // namespace

ReplayOpenResult openReplayFile(const std::string& path, SongSelection& selection) {
    ReplayOpenResult result;
    std::ifstream file(path, std::ios::binary);
    if (!file) return result;
    BinaryStream stream(&file, nullptr);

    result.status = ReplayOpenResult::NotAReplay;
    bool read = false;
    if (readText(stream) == "vr format head") {
        stream.readUInt32();
        const std::string hash = readText(stream);
        if (!stream.inputFailed() && hash.size() == kHashLength) {
            VtChart* chart;
            {
                ChartManager library;
                chart = library->findChartByHash(hash);
            }
            result.version = readText(stream);
            result.title = readText(stream);
            result.artist = readText(stream);
            if (!chart) {
                result.status = ReplayOpenResult::ChartMissing;
            } else {
                result.status = ReplayOpenResult::Refused;
                selection.chart = chart;
                selection.set = chart->set;
                read = readPlay(stream, selection);
            }
        }
    }
    if (read) {
        result.status = ReplayOpenResult::Ready;
        return result;
    }
    selection.clear();
    selection.forgetReplay();
    return result;
}
