#pragma once
#include <cstddef>
#include <cstdint>

// The entries of the hub's sort bar, top to bottom, as the "sort_mode" values
// they store and hand to the library.
namespace SortChoice {

constexpr size_t kEntries = 4;
constexpr uint32_t kModes[kEntries] = {0x80000004u, 1, 3, 2};

// The entry highlighted for a stored sort mode; unknown values give entry 0.
size_t entryFor(uint32_t storedMode);
// Stores the entry's mode in the configuration and applies it to the library.
// Choosing the highlighted entry does nothing: false.
bool choose(size_t highlighted, size_t entry);

}  // namespace SortChoice
