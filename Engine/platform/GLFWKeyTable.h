#pragma once
#include <unordered_map>

namespace cocos2d {

// The map from GLFW key numbers to engine key codes, filled in table order
// (a later row for the same GLFW number wins). Keys missing from it give 0.
std::unordered_map<int, int> makeGLFWKeyCodeMap();

}  // namespace cocos2d
