#include "CoverPath.h"

#include "ChartSet.h"
#include "Images/AsyncImage.h"

namespace ParserUtil {

// Prefers an online cover already in the image cache; an uncached cover is prefetched and the
// background image returned meanwhile.
std::string getCoverPath(const ChartSet* set) {
    if (!set) return "";
    const std::string& cover = set->record.coverurl();
    if (!cover.empty()) {
        if (AsyncImage::isCached(cover)) return cover;
        AsyncImage::prefetch(cover);
    }
    return set->record.bgimage();
}

}  // namespace ParserUtil
