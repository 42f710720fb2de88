/*
 * Prepares the selected chart for play, then passes the PlayInfo and any replay to the global
 * cache for the play stage. The steps run in this order: copy the selection into the PlayInfo,
 * validate it, load the chart, store mode and mods, release the key sounds, hand over.
 */
#include "PlayStart.h"

#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "KeySoundManager.h"
#include "KeySoundManagerFMOD.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "SongSelection.h"
#include "VtChart.h"

#include <mutex>

PlayStartResult handOverPlay(SongSelection& selection, bool startedOnFoolsDay) {
    PlayInfo* info = selection.info;
    if (!info) return PlayStartResult::NoChart;
    // Set and chart are copied before the null check, so the PlayInfo mirrors the selection even
    // when no chart is chosen.
    info->chartSet = selection.set;
    info->chart = selection.chart;
    if (!selection.chart) return PlayStartResult::NoChart;
    info->validate();

    const int loaded = selection.chart->load(nullptr, false);
    // Every early return leaves both the PlayInfo and the replay owned by the selection.
    if (loaded == ChartLoad::NoNotes) return PlayStartResult::EmptyChart;
    if (loaded != ChartLoad::Ok) return PlayStartResult::LoadFailed;

    if (startedOnFoolsDay) info->fool = true;

    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->userMode = static_cast<uint8_t>(info->mode);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->userMods = info->mods;
    }

    KeySoundManagerFMOD::destroyInstance();
    KeySoundManager::getInstance()->releaseAll();

    GlobalCache* cache = GlobalCache::getInstance();
    // Earlier items are cleared first, so the play stage finds this PlayInfo first, followed by
    // the replay when there is one.
    cache->clearPlayItems();
    cache->pushPlayItem(selection.takePlayInfo());
    if (PlayRecord* replay = selection.takeReplay()) cache->pushPlayItem(replay);
    return PlayStartResult::HandedOver;
}
