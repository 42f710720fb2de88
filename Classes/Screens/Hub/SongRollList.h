#pragma once
#include "Lists/RollList.h"

// The song list's roll list: the wheel moves it by a share of a row per
// notch, and the keyboard can scroll a row into view.
class SongRollList : public RollList {
public:
    // Share of a row height one wheel notch scrolls.
    static constexpr float kWheelRows = 0.5f;

    static SongRollList* create();
    void onMouseScroll(cocos2d::Event* event) override;
    void scrollBy(float delta) override { RollList::scrollBy(delta); }
    // Scrolls the least distance that shows the whole row; a row that is not
    // laid out at all is brought to the top.
    void reveal(int row, int rowCount);

    float _rowHeight = 0.0f;
};
