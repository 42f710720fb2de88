/*
 * Holds the row order of the mod panel and applies the per-mode mod rules to the selection's
 * PlayInfo. openRows checks every row against the current mode and clears the mods it closes.
 * toggle flips one mod and writes the resulting bits back to the configuration under configMutex.
 */
#include "ModChoice.h"

#include "GlobalConfigBase.h"
#include "PlayInfo.h"
#include "SongSelection.h"

#include <mutex>

namespace ModChoice {

// This is display order; bitNumber is not the row index (Slow uses 8 and sits before Hide's 6).
const std::array<Row, kRows> kRowOrder = {{
    {kModAuto, 0},
    {kModLuck, 1},
    {kModFlip, 2},
    {kModConst, 3},
    {kModDash, 4},
    {kModRush, 5},
    {kModSlow, 8},
    {kModHide, 6},
    {kModOrigin, 7},
}};

std::array<bool, kRows> openRows(SongSelection& selection) {
    std::array<bool, kRows> open{};
    PlayInfo* info = selection.info;
    for (size_t i = 0; i < kRows; ++i) {
        const int32_t bit = kRowOrder[i].bit;
        // Without a PlayInfo every row stays closed and nothing is cleared.
        open[i] = info && SongSelection::isModAllowed(selection.chart, bit, info->mode);
        if (info && !open[i]) info->clearMod(bit);
    }
    return open;
}

Toggle toggle(SongSelection& selection, int32_t bit) {
    Toggle result;
    PlayInfo* info = selection.info;
    if (!info || !SongSelection::isModAllowed(selection.chart, bit, info->mode)) return result;
    result.applied = true;
    if (info->mods & bit) {
        info->clearMod(bit);
    } else {
        // Switching on reports which partner mods setMod turned off; switching off reports none.
        result.cleared = info->setMod(bit);
        result.selected = true;
    }
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->userMods = info->mods;
    return result;
}

}  // namespace ModChoice
