/*
 * Writes a test picture by filling a width-by-height RGBA buffer with one colour and handing it to
 * a cocos2d Image, which saves it to the path.
 */
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "renderer/Image.h"

// Writes a one-colour PNG of the size.
inline void writePicture(const std::string& path, int width, int height, const cocos2d::Color4B& colour) {
    // Four bytes per pixel, for example 24 bytes for 2 by 3; casting width to size_t first keeps
    // the product out of int arithmetic.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    auto* image = new cocos2d::Image();
    image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), width, height, 8, false);
    image->saveToFile(path, false);
    image->release();
}
