#pragma once
#include <initializer_list>
#include <vector>

#include "events/CCEventKeyboard.h"

// Engine key codes as the plain integers the layers bind.
inline std::vector<int> keyCodes(std::initializer_list<cocos2d::EventKeyboard::KeyCode> keys) {
    std::vector<int> codes;
    for (auto key : keys) codes.push_back(static_cast<int>(key));
    return codes;
}
