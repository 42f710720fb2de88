/*
 * Turns a mode mask into a play-engine mode number; earlier group tests win when several bits are
 * set.
 */
#include "ChartMode.h"

int getModeOfChartType(int mask) {
    auto m = static_cast<uint32_t>(mask);
    if (m & ChartMode::KeyGroup) return 0;
    if (m & ChartMode::CatchGroup) return 3;
    if (m == ChartMode::PadGroup) return 4;
    if (m & ChartMode::TaikoGroup) return 5;
    return 6;
}
