#include "StepModeLayer.h"

#include <algorithm>

#include "KeyCodes.h"

using Key = cocos2d::EventKeyboard::KeyCode;

int StepModeLayer::laneCount(VtChart* chart, int highestLane) const {
    return std::max(ManiaModeLayer::laneCount(chart, highestLane), 4);
}

std::vector<int> StepModeLayer::defaultBinding(int lanes) const {
    std::vector<int> codes = keyCodes({Key::KEY_LEFT_ARROW, Key::KEY_DOWN_ARROW, Key::KEY_UP_ARROW,
                                       Key::KEY_RIGHT_ARROW, Key::KEY_D, Key::KEY_F, Key::KEY_J, Key::KEY_K});
    codes.resize(std::min<size_t>(codes.size(), static_cast<size_t>(lanes)));
    return codes;
}
