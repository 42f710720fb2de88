/*
 * Runs the sixteen-cell pad mode on top of LaneModeLayer. Touches are turned into cells through a
 * PadGrid of the field size and fed into laneInput like keys. laneInput counts presses per cell,
 * so only a cell's first press and last release reach judgeLane. makeRules picks the judge, and
 * with Origin also the score. restart clears the press counts and release times that isCellDown
 * reads.
 */
#include "PadModeLayer.h"

#include <algorithm>
#include <iterator>

#include "JudgeCodes.h"
#include "JudgeJubeat.h"
#include "JudgePad.h"
#include "KeyCodes.h"
#include "Logger.h"
#include "PadGrid.h"
#include "PadView.h"
#include "PlayInfo.h"
#include "ScoreOrgJubeat.h"
#include "VtChart.h"

using Key = cocos2d::EventKeyboard::KeyCode;

// The view lays its grid out from the same fieldSize that onTouch uses, so touches and drawn cells
// line up.
cocos2d::Node* PadModeLayer::createView() { return PadView::create(this, fieldSize()); }

bool PadModeLayer::loadChart(VtChart* chart) {
    if (!LaneModeLayer::loadChart(chart)) return false;
    _approach = approachForSpeed(chart->getSpeed());
    return true;
}

void PadModeLayer::restart() {
    LaneModeLayer::restart();
    std::fill(std::begin(_presses), std::end(_presses), 0);
    // Release times far in the past keep every key from looking down at the start.
    std::fill(std::begin(_releasedAt), std::end(_releasedAt), -1e9);
}

void PadModeLayer::onTouch(const TouchPoint& touch, TouchPhase phase) {
    if (!takesPlayerInput()) return;
    const PadGrid grid(fieldSize());
    const int cell = grid.cellAt(touch.location);
    // previous is the point of the touch's last event, whose cell Began or Moved pressed, so Ended
    // releases that cell rather than the one under the final point.
    const int previous = grid.cellAt(touch.previous);
    switch (phase) {
        case TouchPhase::Began:
            if (cell >= 0) playerInput(cell, true);
            break;
        case TouchPhase::Moved:
            // A move within one cell, or between two points off the grid, changes nothing; leaving
            // the grid only releases.
            if (cell == previous) break;
            if (previous >= 0) playerInput(previous, false);
            if (cell >= 0) playerInput(cell, true);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (previous >= 0) playerInput(previous, false);
            break;
    }
}

int PadModeLayer::laneInput(int32_t time, int cell, bool pressed) {
    if (cell < 0 || cell >= kCells) return kJudgeNothing;
    // Every raw press (type 1) and release (type 2) is recorded, even one the count below drops.
    recordKey(time, pressed ? 1 : 2, static_cast<uint8_t>(cell));
    // Only the first press and the last release of a cell reach its notes.
    int8_t& presses = _presses[cell];
    presses = static_cast<int8_t>(presses + (pressed ? 1 : -1));
    if (presses < 0) {
        presses = 0;
        Logger::getInstance()->debug("Play", "Cell %d released while not held", cell);
        return kJudgeNothing;
    }
    // For example: key down gives 1 and is judged, touch down gives 2 and is dropped, key up gives
    // 1 and is dropped, touch up gives 0 and is judged.
    if (pressed ? presses != 1 : presses != 0) {
        if (presses >= 3) Logger::getInstance()->debug("Play", "Cell %d held %d times", cell, presses);
        return kJudgeNothing;
    }
    if (!pressed) _releasedAt[cell] = time;
    return judgeLane(time, cell, pressed);
}

void PadModeLayer::setPaused(bool paused) {
    // The releases are recorded and judged, so that a replay lets go at the same time.
    if (paused && !isPaused() && !isAuto() && !isReplay())
        for (int cell = 0; cell < kCells; ++cell)
            while (_presses[cell] > 0) laneInput(static_cast<int32_t>(_judgeTime), cell, false);
    LaneModeLayer::setPaused(paused);
}

bool PadModeLayer::isCellDown(int cell) const {
    if (cell < 0 || cell >= kCells) return false;
    return _presses[cell] > 0 || _judgeTime - _releasedAt[cell] < kKeyUpDelay;
}

int PadModeLayer::approachForSpeed(int level) {
    // 30 ms steps: 35 less the level's place on a 15-step scale from -20 to 20.
    const int steps = 35 - static_cast<int>(static_cast<float>(level + 20) * 15.0f / 40.0f);
    // Level 0: 20 x 15 / 40 = 7.5, truncated to 7, gives 28 steps, which is 840 ms.
    return steps * 30;
}

int PadModeLayer::chartLane(const HitObject* note) const {
    auto* pad = dynamic_cast<const HitObjectPad*>(note);
    // A note that is not a pad note, or whose start cell is off the grid, gets no lane.
    return pad && pad->startCell < kCells ? pad->startCell : -1;
}

void PadModeLayer::setPlayLane(HitObject* note, int lane) const {
    // Expects a pad note; the start and end cell both take the lane.
    auto* pad = static_cast<HitObjectPad*>(note);
    pad->playStartCell = static_cast<uint8_t>(lane);
    pad->playEndCell = static_cast<uint8_t>(lane);
}

std::vector<int> PadModeLayer::defaultBinding(int) const {
    // Four keyboard rows in cell order, each matching a grid row; the lane count is ignored.
    return keyCodes({Key::KEY_1, Key::KEY_2, Key::KEY_3, Key::KEY_4, Key::KEY_Q, Key::KEY_W, Key::KEY_E, Key::KEY_R,
                     Key::KEY_A, Key::KEY_S, Key::KEY_D, Key::KEY_F, Key::KEY_Z, Key::KEY_X, Key::KEY_C, Key::KEY_V});
}

void PadModeLayer::makeRules(int32_t mods) {
    if (mods & kModOrigin) {
        _judge = std::make_unique<JudgeJubeat>();
        _score = std::make_unique<ScoreOrgJubeat>();
    } else {
        // Without Origin only the judge changes; the score stays the one the layer holds.
        _judge = std::make_unique<JudgePad>();
    }
}
