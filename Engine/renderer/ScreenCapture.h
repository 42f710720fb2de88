#pragma once
#include <vector>

namespace cocos2d {

// Reads width x height RGBA pixels from the bound frame buffer's lower-left
// corner, after a frame has been drawn. Rows come bottom first, as GL gives
// them; empty without a current GL context or for a non-positive size.
std::vector<unsigned char> readFramebufferPixels(int width, int height);

// Turns rows of a picture upside down in place.
void flipRowsVertically(unsigned char* pixels, int width, int height, int bytesPerPixel);

}  // namespace cocos2d
