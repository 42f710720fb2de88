#include "PadGrid.h"

#include <algorithm>
#include <cmath>

PadGrid::PadGrid(const cocos2d::Size& field) {
    cell = std::min(field.width, field.height) * 0.25f;
    left = 0.5f * field.width - 2 * cell;
}

cocos2d::Vec2 PadGrid::centre(int index) const {
    const int column = index % 4, row = index / 4;
    return cocos2d::Vec2(left + (column + 0.5f) * cell, (3.5f - row) * cell);
}

int PadGrid::cellAt(const cocos2d::Vec2& point) const {
    if (cell <= 0) return -1;
    const auto column = static_cast<int>(std::floor((point.x - left) / cell));
    const int row = 3 - static_cast<int>(std::floor(point.y / cell));
    // A point beside the grid has no cell: its column must not run into the next row.
    if (column < 0 || column > 3 || row < 0 || row > 3) return -1;
    return row * 4 + column;
}
