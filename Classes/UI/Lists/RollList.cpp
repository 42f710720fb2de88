/*
 * Keeps a band of recycled rows covering the view plus a preload margin above and below it.
 * setItemCount pools every row and builds the band afresh. scrollBy stores a delta, and layout
 * shifts the rows by it, pools rows that leave either end and fills gaps through obtainItem, which
 * takes pooled rows first. Indices wrap through the item count while _wrapping holds; a fresh
 * build clears it when every item fits, and scrolls then move nothing until setItemCount. After
 * each layout, row x follows the slope and _firstIndex takes the front row's tag.
 */
#include "RollList.h"

#include <cmath>

#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "events/CCEventMouse.h"
#include "events/CCTouch.h"

using namespace cocos2d;

RollList* RollList::create() { return make<RollList>(); }

bool RollList::init() {
    if (!Widget::init() || !initScroller()) return false;
    return true;
}

void RollList::toPool(Row* row) {
    row->setVisible(false);
    _pool.push_back(row);
}

// Negative counts are ignored. Every row returns to the pool so layout builds from an empty band
// at start, and wrapping is re-armed so the fresh build decides again whether the items fit.
void RollList::setItemCount(int count, int start) {
    if (count < 0) return;
    _itemCount = count;
    while (!_rows.empty()) {
        toPool(_rows.back());
        _rows.pop_back();
    }
    _wrapping = true;
    layout(start);
}

void RollList::setPreloadMargin(float factor) {
    _margin = factor * _contentSize.height;
    layout(0);
}

void RollList::setSlope(const Vec2& slope) {
    _slope = slope;
    layout(0);
}

// Each row is handed back to the factory for its index, in order from _firstIndex and stepping
// past the last index to 0. The factory's return is not used, so rows are refilled in place. With
// no rows, the band is rebuilt from index 0.
void RollList::refreshItems() {
    if (!_itemFactory) return;
    if (_rows.empty()) {
        setItemCount(_itemCount, 0);
        return;
    }
    int index = _firstIndex;
    for (Row* row : _rows) {
        _itemFactory(index, row);
        if (++index >= _itemCount) index = 0;
    }
}

RollList::Row* RollList::getVisibleItem(int n) const {
    if (n < 0 || n >= static_cast<int>(_rows.size())) return nullptr;
    return _rows[static_cast<size_t>(n)];
}

RollList::Row* RollList::obtainItem(int index) {
    Row* pooled = nullptr;
    if (!_pool.empty()) {
        pooled = _pool.back();
        _pool.pop_back();
    }
    if (!_itemFactory) return nullptr;  // a pooled row stays a hidden child
    Row* row = _itemFactory(index, pooled);
    if (!row) {
        if (pooled) _pool.push_back(pooled);  // kept for a later index
        return nullptr;
    }
    // Only a new row is added as a child; a pooled row already is one.
    if (!pooled) addChild(row);
    row->setVisible(true);
    row->setAnchorPoint(Vec2(0.0f, 1.0f));
    return row;
}

void RollList::layout(int start) {
    const int n = _itemCount;
    if (n == 0) return;
    const float h = _contentSize.height, m = _margin;
    // A scroll shifts the existing band by the pending delta, then trims or fills each end
    // separately.
    if (_wrapping && !_rows.empty()) {
        for (Row* row : _rows) row->setPositionY(row->getPositionY() + _pendingDelta);
        _pendingDelta = 0.0f;
        // Top end.
        Row* first = _rows.front();
        // When the first row's bottom is above h + m, rows leave from the front. Otherwise rows of
        // the preceding indices, wrapping from 0 to n - 1, are stacked on top until the first top
        // reaches h + m.
        if (top(first) - height(first) > h + m) {
            while (!_rows.empty() && top(_rows.front()) - height(_rows.front()) > h + m) {
                toPool(_rows.front());
                _rows.pop_front();
            }
        } else {
            while (top(first) < h + m) {
                int index = first->getTag() == 0 ? n - 1 : first->getTag() - 1;
                Row* row = obtainItem(index);
                if (!row) break;
                row->setTag(index);
                row->setPositionY(top(first) + height(row));
                _rows.push_front(row);
                first = row;
                if (height(row) <= 0.0f) break;  // rows of no height would never fill the band
            }
        }
        // Bottom end.
        if (!_rows.empty()) {
            Row* last = _rows.back();
            // Rows whose top is at or below -m leave from the back. Otherwise rows of the
            // following indices, wrapping to 0 after n - 1, are hung under the last row until its
            // bottom reaches -m.
            if (top(last) < -m) {
                while (!_rows.empty() && top(_rows.back()) <= -m) {
                    toPool(_rows.back());
                    _rows.pop_back();
                }
            } else {
                while (top(last) - height(last) > -m) {
                    int index = last->getTag() + 1 >= n ? 0 : last->getTag() + 1;
                    Row* row = obtainItem(index);
                    if (!row) break;
                    row->setPositionY(top(last) - height(last));
                    row->setTag(index);
                    _rows.push_back(row);
                    last = row;
                    if (height(row) <= 0.0f) break;
                }
            }
        }
    }
    if (_rows.empty()) {
        float y = h;
        int index = start < n ? start : 0;
        // A fresh build places rows downward from the top of the view. Example: h = 100, m = 0 and
        // three items of height 30 from start 0 put y at 100, 70, 40 and 10; at k = 3 y is still
        // 10 > 0, so wrapping stops. With height 40, y ends at -20 and the loop ends with wrapping
        // still on.
        for (int k = 1; y > -m; ++k) {
            Row* row = obtainItem(index);
            if (!row) break;
            row->setPositionY(y);
            row->setTag(index);
            _rows.push_back(row);
            y -= height(row);
            if (k == n && y > 0) {
                _wrapping = false;  // every item is placed once and the last ends above the bottom
                break;
            }
            if (++index >= n) index = 0;
            if (height(row) <= 0.0f && k >= n) break;  // rows of no height would never fill the view
        }
        if (_wrapping && m > 0) {
            y = h;
            // The margin above the view is filled with the indices before start, beginning at n -
            // 1 when start is 0.
            int o = start < 1 ? n : start;
            while (y < h + m) {
                Row* row = obtainItem(o - 1);
                if (!row) break;
                row->setTag(o - 1);
                _rows.push_front(row);
                y += height(row);
                row->setPositionY(y);
                o = o == 1 ? n : o - 1;
                if (height(row) <= 0.0f) break;
            }
        }
    }
    for (Row* row : _rows) {
        float t = top(row);
        // x is slope.x / slope.y times the row's top, so (1, 2) slants the rows; a zero slope.y
        // keeps them at x 0.
        row->setPosition(_slope.y != 0.0f ? _slope.x * t / _slope.y : 0.0f, t);
    }
    if (!_rows.empty()) _firstIndex = _rows.front()->getTag();
}

void RollList::scrollBy(float delta) {
    _pendingDelta = delta;
    layout(0);
}

// A release counts as a click only within kClickSlop of _startPoint on both axes, and only when a
// click handler is set.
bool RollList::isClick(const Vec2& point) const {
    return std::fabs(point.x - _startPoint.x) < kClickSlop && std::fabs(point.y - _startPoint.y) < kClickSlop &&
           _onItemClick;
}

void RollList::clickAt(const Vec2& point) {
    Vec2 local = convertToNodeSpace(point);
    for (Row* row : _rows) {
        // inRow is relative to the row's top-left anchor, so its y is negative: a row with top 60
        // and height 40 hit at y 50 gets -10.
        if (top(row) > local.y && local.y > top(row) - height(row)) {
            Vec2 inRow = local - row->getPosition();
            _onItemClick(row->getTag(), row, inRow);
            return;
        }
    }
}

void RollList::onMouseScroll(Event* event) {
    if (_locked) return;
    auto* mouse = static_cast<EventMouse*>(event);
    // The wheel scrolls only when the pointer is over an unlocked list; each unit of scrollY moves
    // kWheelStep points.
    if (!hitTest(mouse->getLocation())) return;
    scrollBy(kWheelStep * mouse->getScrollY());
}
