/*
 * Holds the hub's current set, chart, PlayInfo and replay record, and keeps the PlayInfo's mode
 * and mods consistent with the chart. The selection owns info and _replay until takePlayInfo or
 * takeReplay hands them out. resetPlayInfo rebuilds info from the stored user mode, mods and judge
 * level. Whether a mode is playable depends on the chart's mode mask and column count; which mods
 * are allowed depends on the mode alone.
 */
#include "SongSelection.h"

#include "ChartManager.h"
#include "ChartSet.h"
#include "GlobalConfigBase.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "PreviewManager.h"
#include "VtChart.h"

#include <mutex>

namespace {

constexpr uint32_t kMaskOsuCatch = 2;
constexpr uint32_t kMaskOsuStandard = 8;
constexpr uint32_t kMaskOwnCatch = 128;
constexpr uint32_t kMaskPad = 256;
// These are the upper bounds of the scans in firstPlayableMode and dropForbiddenMods.
constexpr int kLastMode = kModeTaiko;
constexpr int32_t kLastModBit = kModSlow;

}  // namespace

SongSelection::SongSelection() { resetPlayInfo(); }

SongSelection::~SongSelection() {
    releasePlayInfo();
    delete _replay;
}

void SongSelection::resetPlayInfo() {
    // The previous PlayInfo is deleted, so no pointer to it may be kept elsewhere.
    delete info;
    info = new PlayInfo();
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        info->mode = config->userMode;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        info->mods = config->userMods;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        info->judgeLevel = config->userJudgeLevel;
    }
}

void SongSelection::releasePlayInfo() {
    delete info;
    info = nullptr;
}

bool SongSelection::isModePlayable(const VtChart* chart, int mode) const {
    if (!chart) return false;
    const uint32_t mask = chart->record.mode();
    const uint32_t columns = chart->record.column();
    const bool columnChart = (mask & kColumnModes) != 0;
    switch (mode) {
        case kModeKey: return columnChart;
        // Step needs at least 4 columns and not 9: 7 columns pass, while 3 or 9 do not.
        case kModeStep: return columnChart && columns >= 4 && columns != 9;
        // DJ is playable only on the desktop layout, and only with 6 or 8 columns.
        case kModeDJ: return columnChart && desktopLayout && (columns == 6 || columns == 8);
        case kModeCatch: return mask == kMaskOsuCatch || mask == kMaskOsuStandard || mask == kMaskOwnCatch;
        case kModePad: return mask == kMaskPad;
        case kModeTaiko: return (mask & kTaikoModes) != 0;
        default: return false;
    }
}

bool SongSelection::isModAllowed(const VtChart*, int32_t modBit, int mode) {
    // The mode alone decides: Const is closed in catch and pad, Origin is open only in DJ and pad,
    // and every other mod is always allowed.
    if (modBit == kModConst) return mode != kModeCatch && mode != kModePad;
    if (modBit == kModOrigin) return mode == kModeDJ || mode == kModePad;
    return true;
}

int SongSelection::firstPlayableMode(const VtChart* chart) const {
    // Without a PlayInfo the search starts from kModeKey.
    const int current = info ? info->mode : kModeKey;
    if (isModePlayable(chart, current)) return current;
    for (int mode = kModeKey; mode <= kLastMode; ++mode) {
        if (isModePlayable(chart, mode)) return mode;
    }
    // When no mode fits, the current mode is kept.
    return current;
}

void SongSelection::fixMode() {
    if (!chart || !info || isModePlayable(chart, info->mode)) return;
    info->mode = firstPlayableMode(chart);
}

void SongSelection::dropForbiddenMods() {
    if (!chart || !info) return;
    // Each bit from 1 up to kLastModBit is tested in turn, doubling each step.
    for (int32_t bit = 1; bit <= kLastModBit; bit <<= 1) {
        if ((info->mods & bit) && !isModAllowed(chart, bit, info->mode)) info->clearMod(bit);
    }
}

void SongSelection::clear() {
    if (info) {
        info->chart = nullptr;
        info->chartSet = nullptr;
    }
    chart = nullptr;
    set = nullptr;
}

void SongSelection::forgetReplay() {
    delete _replay;
    _replay = nullptr;
    // A replay's PlayInfo carries the file's mode and mods, so it is rebuilt from the player's own
    // settings.
    if (info && info->playType == kPlayReplay) resetPlayInfo();
}

PlayRecord* SongSelection::takeReplay() {
    PlayRecord* record = _replay;
    _replay = nullptr;
    return record;
}

void SongSelection::setReplay(PlayRecord* record) {
    // Passing the record already held must not delete it.
    if (record == _replay) return;
    delete _replay;
    _replay = record;
}

PlayInfo* SongSelection::takePlayInfo() {
    PlayInfo* taken = info;
    info = nullptr;
    return taken;
}

bool SongSelection::deleteChart() {
    if (!set || !chart) return false;
    // A chart whose mask equals kMaskStepMania, or the only chart of its set, takes the whole set
    // with it.
    if (chart->record.mode() == kMaskStepMania || set->getChartCount() == 1) return deleteChartSet();
    bool deleted;
    {
        ChartManager library;
        deleted = library->deleteChart(chart);
    }
    if (deleted) {
        // The chart object is gone with its record: keep no pointer to it.
        chart = nullptr;
        if (info) info->chart = nullptr;
    }
    return deleted;
}

bool SongSelection::deleteChartSet() {
    if (!set) return false;
    // Preview playback stops before the library removes the set.
    PreviewManager::getInstance()->stopPreview();
    bool removed;
    {
        ChartManager library;
        removed = library->removeSet(set);
    }
    if (!removed) return false;
    // After removal, the chart and set pointers are cleared both in the selection and in its
    // PlayInfo.
    clear();
    return true;
}
