/*
 * Plain value types shared across the engine: colours with byte or float channels, a pair of blend
 * factors, and text alignment enums. Colour kinds convert only through explicit constructors, so
 * mixing them always needs a visible conversion. Byte channels become floats by dividing by 255,
 * and alpha defaults to opaque when a three-channel colour gains one. Equality on every type is an
 * exact member-by-member comparison.
 */
#pragma once
#include <cstdint>

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d {

// Declared ahead so Color3B and Color4B can name conversion constructors from the structs defined
// further down.
struct Color4B;
struct Color4F;

// RGB colour with 8-bit channels.
struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    explicit Color3B(const Color4B& c);
    explicit Color3B(const Color4F& c);

    // Compares all three channels; equals gives the same answer for callers that prefer a named
    // method.
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    bool equals(const Color3B& o) const { return *this == o; }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// RGBA colour with 8-bit channels.
struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    // The three channels are copied and alpha aa is added, 255 unless given, so the result is
    // fully opaque by default.
    explicit constexpr Color4B(const Color3B& c, uint8_t aa = 255) : r(c.r), g(c.g), b(c.b), a(aa) {}
    explicit Color4B(const Color4F& c);

    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// RGBA colour with float channels in [0, 1].
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Each byte channel is divided by 255: Color3B(255, 128, 0) gives r 1.0, g about 0.502 and b
    // 0.0, with alpha 1.0 unless aa is passed.
    explicit constexpr Color4F(const Color3B& c, float aa = 1.0f)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(aa) {}
    // Alpha is scaled the same way, so a byte alpha of 0 gives 0.0 and 255 gives 1.0.
    explicit constexpr Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    // Float channels compare exactly, so a channel built as 128 / 255.0f and one written as 0.5f
    // are unequal.
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// Source and destination factors of the blend equation (OpenGL enum values).
struct BlendFunc {
    unsigned int src = 0;
    unsigned int dst = 0;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // ONE, ZERO
    static const BlendFunc DISABLE;
    // ONE, ONE_MINUS_SRC_ALPHA (premultiplied alpha)
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // SRC_ALPHA, ONE
    static const BlendFunc ADDITIVE;
};

// Horizontal and vertical text alignment of labels.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace cocos2d
