#pragma once
#include <cstdint>

class ChartSet;

// Gives the song of a set its online id when the value is not 0 and the song
// has none yet. The set is not marked changed by this.
void setSongIdOnce(ChartSet* set, uint32_t sid);
