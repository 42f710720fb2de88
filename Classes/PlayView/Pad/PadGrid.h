#pragma once
#include "math/Size.h"
#include "math/Vec2.h"

// Where the sixteen pad cells lie on the field: four rows of four squares, a
// quarter of the field's shorter side each, centred across the field and
// standing on its bottom edge. Cell = row x 4 + column, row 0 at the top.
struct PadGrid {
    static constexpr int kCells = 16;

    PadGrid() = default;
    explicit PadGrid(const cocos2d::Size& field);

    // The centre of a cell.
    cocos2d::Vec2 centre(int cell) const;
    // The cell under a point of the field, a point on an edge between cells
    // goes to the upper or the right one; -1 for a point off the grid.
    int cellAt(const cocos2d::Vec2& point) const;

    float cell = 0;  // side of one cell
    float left = 0;  // x of the grid's left edge
};
