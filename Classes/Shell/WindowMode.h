#pragma once
#include "math/Size.h"

// The window sizes of the "window" setting: 0 is full screen, 1 to 8 the
// fixed sizes. A value outside 0..8 reads as the default 1 (1280 x 720).
namespace WindowMode {

constexpr int kFullScreen = 0;
constexpr int kDefault = 1;
constexpr int kCount = 9;

int normalise(int mode);
// The frame size of a mode after normalising; zero for full screen.
cocos2d::Size sizeOf(int mode);

}  // namespace WindowMode
