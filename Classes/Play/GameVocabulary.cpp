/*
 * Maps small integer indices to fixed display names and RGB colours through constant tables. Every
 * public lookup goes through one clamping helper, so an index out of range falls to the first or
 * last entry instead of reading outside a table.
 */
#include "GameVocabulary.h"

#include <array>
#include <cstddef>

namespace {

// Negative indices give entry 0 and indices at or past N give entry N - 1; for the four judgement
// names, -3 yields "BEST" and 9 yields "MISS".
template<typename T, std::size_t N> const T& clampedEntry(const std::array<T, N>& table, int index) {
    if (index < 0) return table[0];
    if (index >= static_cast<int>(N)) return table[N - 1];
    return table[index];
}

constexpr std::array<const char*, 6> kModeNames = {"Key", "Step", "DJ", "Catch", "Pad", "Taiko"};
constexpr std::array<const char*, 9> kModNames = {"Auto", "Luck", "Flip",   "Const", "Dash",
                                                  "Rush", "Hide", "Origin", "Slow"};
constexpr std::array<const char*, 5> kLevelNames = {"Amateur", "Beginner", "Climber", "Dancer", "Expert"};
constexpr std::array<RgbColor, 5> kLevelColors = {RgbColor{103, 240, 171}, RgbColor{217, 240, 103},
                                                  RgbColor{240, 194, 103}, RgbColor{240, 149, 103},
                                                  RgbColor{239, 102, 102}};
// The judgement tables are indexed by class, which is a result code divided by 2, so both tables
// must keep the order best, cool, good, miss.
constexpr std::array<const char*, 4> kJudgementNames = {"BEST", "COOL", "GOOD", "MISS"};
constexpr std::array<RgbColor, 4> kJudgementColors = {RgbColor{239, 102, 102}, RgbColor{245, 209, 86},
                                                      RgbColor{43, 187, 141}, RgbColor{82, 82, 82}};

}  // namespace

const char* getModeName(int mode) { return clampedEntry(kModeNames, mode); }
const char* getModName(int bitIndex) { return clampedEntry(kModNames, bitIndex); }
const char* getJudgeLevelName(int level) { return clampedEntry(kLevelNames, level); }
RgbColor getJudgeLevelColor(int level) { return clampedEntry(kLevelColors, level); }
const char* getJudgementName(int judgementClass) { return clampedEntry(kJudgementNames, judgementClass); }
RgbColor getJudgementColor(int judgementClass) { return clampedEntry(kJudgementColors, judgementClass); }
