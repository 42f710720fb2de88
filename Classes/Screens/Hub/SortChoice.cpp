/*
 * Maps the sort bar's entries to stored sort modes and back, and applies a chosen entry to the
 * configuration and then to the chart library, touching the configuration only under configMutex.
 */
#include "SortChoice.h"

#include "ChartManager.h"
#include "GlobalConfigBase.h"

#include <mutex>

namespace SortChoice {

size_t entryFor(uint32_t storedMode) {
    // The search starts at entry 1, so entry 0 is both the match for kModes[0] and the fallback: a
    // stored 3 gives entry 2, an unknown 7 gives entry 0.
    for (size_t entry = 1; entry < kEntries; ++entry) {
        if (kModes[entry] == storedMode) return entry;
    }
    return 0;
}

bool choose(size_t highlighted, size_t entry) {
    if (entry == highlighted || entry >= kEntries) return false;
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->sortMode = static_cast<int>(kModes[entry]);
    }
    ChartManager library;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    // The library is given the mode read back from the configuration, under the lock again.
    library->setSortMode(static_cast<uint32_t>(config->sortMode));
    return true;
}

}  // namespace SortChoice
