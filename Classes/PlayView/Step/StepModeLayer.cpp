#include "StepModeLayer.h"

#include <algorithm>

#include "BindingManager.h"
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

namespace {
// Left, down, up and right on the first pad's 3 x 3 cells (row-major from the top left), then on the second's.
constexpr int kLaneCells[8] = {3, 7, 1, 5, 12, 16, 10, 14};
}  // namespace

int StepModeLayer::cellOfLane(int lane) { return kLaneCells[lane]; }

int32_t StepModeLayer::bindingRow() const { return keyCount() == 4 || keyCount() == 8 ? 9 : kNoBindingRow; }

bool StepModeLayer::needsKeyBinding() const {
    if (!LaneModeLayer::needsKeyBinding()) return false;
    // The row has cells no lane uses: only the lanes' own cells must be bound.
    const int* row = BindingManager::getInstance()->getRow(9);
    for (int lane = 0; lane < keyCount(); ++lane)
        if (row[cellOfLane(lane)] == 0) return true;
    return false;
}

void StepModeLayer::takeBoundKeys(const int* row) {
    std::vector<int> keys;
    for (int lane = 0; lane < keyCount(); ++lane) keys.push_back(row[cellOfLane(lane)]);
    setKeyBinding(std::move(keys));
}
