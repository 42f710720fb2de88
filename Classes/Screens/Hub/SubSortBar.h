#pragma once
#include <vector>

#include "SongSubBase.h"

namespace cocos2d {
class Node;
}

// The narrow bar at the left edge of the hub that chooses how the song list
// is sorted; it slides away while the online list is up.
class SubSortBar : public SongSubBase {
public:
    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    // An entry was touched: stores and applies its sort, then rebuilds the list.
    void choose(size_t entry);

    size_t highlighted() const { return _highlighted; }

private:
    void highlight(size_t entry, bool on);

    // Label and background of each entry: entry i is 2i and 2i + 1.
    std::vector<cocos2d::Node*> _entries;
    size_t _highlighted = 0;
};
