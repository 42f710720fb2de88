#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class SongSelection;

// The rows of the hub's mod panel and the rules of switching them.
namespace ModChoice {

struct Row {
    int32_t bit;
    int bitNumber;  // names the row's icon "mod%di.png" and its label text
};

constexpr size_t kRows = 9;
extern const std::array<Row, kRows> kRowOrder;

// Which rows can be switched in the selection's play mode; the mods of the
// closed rows are cleared from the PlayInfo.
std::array<bool, kRows> openRows(SongSelection& selection);

struct Toggle {
    bool applied = false;   // false when the mod is closed in this mode
    bool selected = false;  // the mod's state after the toggle
    int32_t cleared = 0;    // partner mods switched off by its exclusive group
};

// Switches a mod of the PlayInfo and stores the mod bits as "user_mods".
Toggle toggle(SongSelection& selection, int32_t bit);

}  // namespace ModChoice
