/*
 * Maps a window mode to its frame size through a table indexed by the normalised mode, so the
 * lookup stays inside the table.
 */
#include "WindowMode.h"

namespace WindowMode {

namespace {

constexpr float kSizes[kCount][2] = {
    {0, 0}, {1280, 720}, {1280, 800}, {1440, 900}, {1024, 768}, {1024, 600}, {1600, 900}, {800, 600}, {512, 384},
};

}  // namespace

int normalise(int mode) { return mode >= 0 && mode < kCount ? mode : kDefault; }

cocos2d::Size sizeOf(int mode) {
    const float* size = kSizes[normalise(mode)];
    return cocos2d::Size(size[0], size[1]);
}

}  // namespace WindowMode
