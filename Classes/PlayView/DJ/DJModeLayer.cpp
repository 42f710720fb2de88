/*
 * Adapts the mania layer to eight lanes: notes past the eighth lane are dropped, and the Origin
 * mod swaps in the IIDX judge and score.
 */
#include "DJModeLayer.h"

#include "JudgeIIDX.h"
#include "JudgeKey.h"
#include "KeyCodes.h"
#include "PlayInfo.h"
#include "ScoreOrgIIDX.h"

using Key = cocos2d::EventKeyboard::KeyCode;

int DJModeLayer::chartLane(const HitObject* note) const {
    const int lane = ManiaModeLayer::chartLane(note);
    // Any lane past the eighth maps to -1.
    return lane < kLanes ? lane : -1;
}

std::vector<int> DJModeLayer::defaultBinding(int) const {
    return keyCodes(
        {Key::KEY_LEFT_SHIFT, Key::KEY_S, Key::KEY_D, Key::KEY_F, Key::KEY_SPACE, Key::KEY_J, Key::KEY_K, Key::KEY_L});
}

void DJModeLayer::makeRules(int32_t mods) {
    if (mods & kModOrigin) {
        _judge = std::make_unique<JudgeIIDX>();
        _score = std::make_unique<ScoreOrgIIDX>();
    } else {
        // Without Origin only the judge is replaced, and _score is left as it was.
        _judge = std::make_unique<JudgeKey>();
    }
}

// Nine keys are taken: the eight lanes plus the turntable's second key.
void DJModeLayer::takeBoundKeys(const int* row) { setKeyBinding(std::vector<int>(row, row + kLanes + 1)); }
