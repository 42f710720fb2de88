#include "PadModeLayer.h"

#include <algorithm>
#include <iterator>

#include "JudgeJubeat.h"
#include "JudgePad.h"
#include "KeyCodes.h"
#include "PadView.h"
#include "PlayInfo.h"
#include "ScoreOrgJubeat.h"
#include "VtChart.h"

using Key = cocos2d::EventKeyboard::KeyCode;

cocos2d::Node* PadModeLayer::createView() {
    return PadView::create(this, cocos2d::Director::getInstance()->getVisibleSize());
}

bool PadModeLayer::loadChart(VtChart* chart) {
    if (!LaneModeLayer::loadChart(chart)) return false;
    _approach = approachForSpeed(chart->getSpeed());
    return true;
}

void PadModeLayer::restart() {
    LaneModeLayer::restart();
    std::fill(std::begin(_held), std::end(_held), false);
    std::fill(std::begin(_releasedAt), std::end(_releasedAt), -1e9);
}

bool PadModeLayer::onKey(int code, bool pressed) {
    if (!LaneModeLayer::onKey(code, pressed)) return false;
    const auto& binding = keyBinding();
    const auto found = std::find(binding.begin(), binding.end(), code);
    const auto cell = static_cast<size_t>(found - binding.begin());
    if (_paused || isAuto() || isReplay() || cell >= kCells) return true;
    if (_held[cell] && !pressed) _releasedAt[cell] = _judgeTime;
    _held[cell] = pressed;
    return true;
}

void PadModeLayer::setPaused(bool paused) {
    LaneModeLayer::setPaused(paused);
    std::fill(std::begin(_held), std::end(_held), false);
}

bool PadModeLayer::isCellDown(int cell) const {
    if (cell < 0 || cell >= kCells) return false;
    return _held[cell] || _judgeTime - _releasedAt[cell] < kKeyUpDelay;
}

int PadModeLayer::approachForSpeed(int level) {
    // 30 ms steps: 35 less the level's place on a 15-step scale from -20 to 20.
    const int steps = 35 - static_cast<int>(static_cast<float>(level + 20) * 15.0f / 40.0f);
    return steps * 30;
}

int PadModeLayer::chartLane(const HitObject* note) const {
    auto* pad = dynamic_cast<const HitObjectPad*>(note);
    return pad && pad->startCell < kCells ? pad->startCell : -1;
}

void PadModeLayer::setPlayLane(HitObject* note, int lane) const {
    auto* pad = static_cast<HitObjectPad*>(note);
    pad->playStartCell = static_cast<uint8_t>(lane);
    pad->playEndCell = static_cast<uint8_t>(lane);
}

std::vector<int> PadModeLayer::defaultBinding(int) const {
    return keyCodes({Key::KEY_1, Key::KEY_2, Key::KEY_3, Key::KEY_4, Key::KEY_Q, Key::KEY_W, Key::KEY_E, Key::KEY_R,
                     Key::KEY_A, Key::KEY_S, Key::KEY_D, Key::KEY_F, Key::KEY_Z, Key::KEY_X, Key::KEY_C, Key::KEY_V});
}

void PadModeLayer::makeRules(int32_t mods) {
    if (mods & kModOrigin) {
        _judge = std::make_unique<JudgeJubeat>();
        _score = std::make_unique<ScoreOrgJubeat>();
    } else {
        _judge = std::make_unique<JudgePad>();
    }
}
