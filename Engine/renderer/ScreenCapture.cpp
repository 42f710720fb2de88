/*
 * Reads the drawn frame back from GL as tightly packed RGBA bytes, and flips picture rows in place
 * so that bottom-first rows can become top-first.
 */
#include "renderer/ScreenCapture.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>

#include "renderer/GLState.h"

namespace cocos2d {

std::vector<unsigned char> readFramebufferPixels(int width, int height) {
    if (width <= 0 || height <= 0 || !GL::isContextCurrent()) return {};
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // Alignment 1 packs rows without padding, so the vector holds exactly width * height * 4
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void flipRowsVertically(unsigned char* pixels, int width, int height, int bytesPerPixel) {
    if (!pixels || width <= 0 || height <= 1 || bytesPerPixel <= 0) return;
    size_t stride = static_cast<size_t>(width) * bytesPerPixel;
    for (int i = 0; i < height / 2; ++i) {
        // Swaps row i with its mirror row; with an odd height the middle row stays put, e.g.
        // height 5 swaps rows 0 and 4, then 1 and 3.
        std::swap_ranges(pixels + i * stride, pixels + (i + 1) * stride, pixels + (height - 1 - i) * stride);
    }
}

}  // namespace cocos2d
