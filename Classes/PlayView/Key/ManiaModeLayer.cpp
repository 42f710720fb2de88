/*
 * Supplies the key mode's pieces to the play-mode base. It maps chart notes to columns, counts the
 * lanes, picks default keys from the home row, creates the key judge and a LaneView built from
 * laneSkin, and looks up the binding row for the key count.
 */
#include "ManiaModeLayer.h"

#include <algorithm>

#include "JudgeKey.h"
#include "JudgeLogic.h"
#include "KeyCodes.h"
#include "Logger.h"
#include "LaneView.h"
#include "VtChart.h"

using Key = cocos2d::EventKeyboard::KeyCode;

int ManiaModeLayer::chartLane(const HitObject* note) const {
    auto* mania = dynamic_cast<const HitObjectMania*>(note);
    // Any note that is not a mania note returns -1; only spinners are logged.
    if (mania) return mania->column;
    // A spinner of a key-mode osu chart has no column to play it in.
    if (note->flags & NoteFlag::Spinner)
        Logger::getInstance()->info("Play", "Skipped the spinner at %d ms: not a key-mode note", note->start.time);
    return -1;
}

void ManiaModeLayer::setPlayLane(HitObject* note, int lane) const {
    // The static_cast depends on receiving only notes that chartLane gave a column.
    static_cast<HitObjectMania*>(note)->playColumn = static_cast<uint8_t>(lane);
}

int ManiaModeLayer::laneCount(VtChart* chart, int highestLane) const {
    // Takes the larger of the chart's declared columns and the highest used lane plus one: 4
    // declared and lane 6 used gives 7.
    return std::max(highestLane + 1, static_cast<int>(chart->record.column()));
}

std::vector<int> ManiaModeLayer::defaultBinding(int lanes) const {
    // The middle keys of the home row, as many as there are columns.
    const std::vector<int> row = keyCodes({Key::KEY_A, Key::KEY_S, Key::KEY_D, Key::KEY_F, Key::KEY_SPACE, Key::KEY_J,
                                           Key::KEY_K, Key::KEY_L, Key::KEY_SEMICOLON});
    const int count = static_cast<int>(row.size());
    // Centres the keys in the nine-key row: 7 lanes start at index 1 (S to L) and 4 lanes at index
    // 2 (D, F, Space, J). Beyond 9 lanes, first is 0 and the end is capped at 9, so some lanes get
    // no key.
    const int first = std::max(0, (count - lanes) / 2);
    return std::vector<int>(row.begin() + first, row.begin() + std::min(count, first + lanes));
}

void ManiaModeLayer::makeRules(int32_t) { _judge = std::make_unique<JudgeKey>(); }

cocos2d::Node* ManiaModeLayer::createView() { return LaneView::create(this, laneSkin()); }

// Keeps the judge's no-row value equal to the base's, so bindingRow's result can be compared with
// kNoBindingRow.
static_assert(JudgeLogicKey::kNoRow == PlayModeLayerBase::kNoBindingRow, "one value means no binding row");

int32_t ManiaModeLayer::bindingRow() const { return JudgeLogicKey::bindingRowFor(keyCount()); }
