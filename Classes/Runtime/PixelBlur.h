#pragma once

// Softens an RGBA8888 image in place with the StackBlur algorithm: a
// horizontal pass over every row, then a vertical pass over every column.
// Alpha bytes are never changed, and every colour byte ends no larger than
// its pixel's alpha. Radii above 254 are treated as 254.
void blurPixels(unsigned char* pixels, unsigned width, unsigned height, unsigned radius);

namespace stackblur {
// The multiplier and shift for a radius: (sum * multiplier) >> shift divides
// a weighted sum by (radius + 1)^2.
unsigned multiplier(unsigned radius);
unsigned shift(unsigned radius);
}  // namespace stackblur
