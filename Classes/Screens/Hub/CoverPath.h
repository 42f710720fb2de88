#pragma once
#include <string>

class ChartSet;

namespace ParserUtil {

// The picture that stands for a song: its online cover when the image cache
// holds a fresh copy, otherwise its background image (the cover is then
// fetched in the background for a later call). "" without a set.
std::string getCoverPath(const ChartSet* set);

}  // namespace ParserUtil
