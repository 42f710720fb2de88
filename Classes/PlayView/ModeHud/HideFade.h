#pragma once

// With the Hide mod a note fades out on its way in: fully shown while it is
// more than 0.6 of the field's reach away, gone inside 0.35 of it. Returns
// the share of its opacity a note keeps at that distance.
inline double hideFade(double distance, double reach) {
    if (distance < 0.35 * reach) return 0;
    if (distance < 0.6 * reach) return (distance - 0.35 * reach) / (0.25 * reach);
    return 1;
}
