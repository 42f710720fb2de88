#pragma once

namespace cocos2d {

// Pixel formats by the engine's numbering (stored and compared as integers by
// callers: 2 RGBA8888, 3 RGB888, 6 I8).
enum class Texture2DPixelFormat {
    AUTO = 0,
    RGBA8888 = 2,
    RGB888 = 3,
    A8 = 5,
    I8 = 6,
};

// Bytes per pixel of a format; 0 for AUTO.
inline int bytesPerPixel(Texture2DPixelFormat format) {
    switch (format) {
        case Texture2DPixelFormat::RGBA8888: return 4;
        case Texture2DPixelFormat::RGB888: return 3;
        case Texture2DPixelFormat::A8:
        case Texture2DPixelFormat::I8: return 1;
        default: return 0;
    }
}

}  // namespace cocos2d
