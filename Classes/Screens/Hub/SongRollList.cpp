/*
 * Adds wheel scrolling in fractions of a row and scroll-to-row to the hub's roll list.
 */
#include "SongRollList.h"

#include "events/CCEventMouse.h"

using namespace cocos2d;

SongRollList* SongRollList::create() { return make<SongRollList>(); }

void SongRollList::onMouseScroll(Event* event) {
    // A locked list, or one whose _rowHeight has not been set yet, ignores the wheel.
    if (_locked || _rowHeight <= 0) return;
    auto* mouse = static_cast<EventMouse*>(event);
    if (!hitTest(mouse->getLocation())) return;
    // Example: with 80-point rows, one notch with scrollY 1 scrolls by 0.5 * 80 = 40.
    scrollBy(kWheelRows * _rowHeight * mouse->getScrollY());
}

void SongRollList::reveal(int row, int rowCount) {
    for (size_t n = 0; n < getRowCount(); ++n) {
        Row* item = getVisibleItem(static_cast<int>(n));
        if (!item || !item->isVisible() || item->getTag() != row) continue;
        const float top = item->getPositionY();
        const float bottom = top - item->getContentSize().height;
        // A row counts as cut off when its top is above the height or its bottom below zero, with
        // half a point of slack.
        if (top > _contentSize.height + 0.5f) {
            scrollBy(_contentSize.height - top);
            return;
        }
        if (bottom < -0.5f) {
            scrollBy(-bottom);
            return;
        }
        if (top <= _contentSize.height + 0.5f && bottom >= -0.5f) return;
    }
    // Only a row with no visible item reaches here; setItemCount lays the list out again starting
    // at that row.
    setItemCount(rowCount, row);
}
