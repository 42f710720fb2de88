#pragma once
#include <string>

// How number sprites turn a value into text.
enum NumberMode : int {
    kNumberInteger = 0,
    kNumberFloat = 1,
    kNumberTime = 2,  // ms as minutes, seconds, milliseconds
};

// Rounding flags of the integer mode: bits 0-1 choose when a fraction moves
// away from zero (0 never, 1 above a half, 2 from a half, 3 always); 0x4
// flips the choice for odd values, 0x8 for negative ones.
enum NumberRounding : unsigned {
    kRoundAboveHalf = 1,
    kRoundHalfUp = 2,
    kRoundAlways = 3,
    kRoundFlipOdd = 0x4,
    kRoundFlipNegative = 0x8,
};

// The value rounded to an integer as the flags say.
long long roundForDisplay(double value, unsigned flags);
// The text a number sprite shows: printf with the format (checked to take
// exactly the arguments of the mode, else a plain default format) into at
// most 29 characters.
std::string formatNumber(const std::string& format, int mode, double value, unsigned flags);
// The digit frame index of a character (0-9 digits, then % . - + x :), or -1.
int numberFrameIndex(char c);
