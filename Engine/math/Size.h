/*
 * Width and height pair with component-wise arithmetic, exact comparison, and explicit conversion
 * to and from Vec2.
 */
#pragma once
#include "math/Vec2.h"

namespace cocos2d {

// Width and height in points.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit in both directions, so a Vec2 never turns into a Size, or back, without a cast.
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    bool equals(const Size& s) const { return width == s.width && height == s.height; }
    explicit operator Vec2() const { return Vec2(width, height); }

    constexpr Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    constexpr Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    // Scales both sides: (4,2)*0.5 gives (2,1).
    constexpr Size operator*(float a) const { return {width * a, height * a}; }
    constexpr Size operator/(float a) const { return {width / a, height / a}; }
    // Exact float compare: sizes that differ only by rounding are unequal.
    constexpr bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    constexpr bool operator!=(const Size& s) const { return !(*this == s); }

    static const Size ZERO;
};

}  // namespace cocos2d
