#pragma once
#include <string>

class VtChart;

// Small helpers around chart files and song folders.
namespace ParserUtil {

constexpr int kHasAudio = 0x2;
constexpr int kHasChart = 0x4;

// Bit set of what the folder tree holds: kHasAudio, kHasChart; 1 when
// nothing could be read (no folder opened and no file found).
int scanFolder(const std::string& folder);
// Play-mode number of an own-format chart: 0 key, 3 catch, 4 pad, 5 taiko; 99 otherwise.
int getModeId(const VtChart* chart);

}  // namespace ParserUtil
