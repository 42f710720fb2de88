/*
 * Rectangle stored as a bottom-left origin plus a size. The edge and midpoint getters derive from
 * those two, and the containment and overlap tests compare those edges.
 */
#pragma once
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

// Axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    void setRect(float x, float y, float w, float h) {
        origin.set(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    // Midpoints: the rectangle (2,4,10,6) gives midX 7 and midY 7.
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool containsPoint(const Vec2& p) const {
        // Edges are inclusive, so a point exactly on the border counts as inside.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Uses strict comparisons, so rectangles that only share an edge, like (0,0,10,10) and
        // (10,0,5,5), still intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;

    // Same exact float comparison as equals.
    constexpr bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator!=(const Rect& r) const { return !(*this == r); }

    static const Rect ZERO;
};

}  // namespace cocos2d
