#include "PlayModeLayerBase.h"

#include "BindingManager.h"
#include "GlobalConfigBase.h"
#include "JudgeCodes.h"
#include "PlayInfo.h"
#include "StagePlay.h"

void PlayModeLayerBase::setUp(PlayInfo* info, StagePlay* stage, const PlayRecord* replay) {
    _info = info;
    _stage = stage;
    _replay = replay;
}

VtChart* PlayModeLayerBase::chart() const { return _info ? _info->chart : nullptr; }

std::unique_ptr<Score> PlayModeLayerBase::takeScore() {
    auto score = std::move(_score);
    _score = std::make_unique<Score>();
    return score;
}

std::unique_ptr<PlayRecord> PlayModeLayerBase::takeRecord() { return std::make_unique<PlayRecord>(std::move(_record)); }

bool PlayModeLayerBase::isAuto() const { return _info && (_info->mods & kModAuto) && !_replay; }

void PlayModeLayerBase::restart() {
    _score->reset();
    ++_score->restartCount;
    _score->setGauge(_info->startGauge / 100.0f);
    _judge->reset();
    _record.recycleAll();
    _paused = false;
    _feeding = false;
}

void PlayModeLayerBase::setTimes(double sync, double chart, double judge, double display, double judgeAdvance) {
    _syncTime = sync;
    _chartTime = chart;
    _judgeTime = judge;
    _displayTime = display;
    _judgeAdvance = judgeAdvance;
}

void PlayModeLayerBase::report(int code, int32_t offset, bool timed) {
    if (code == kJudgeNothing) return;
    _score->addResult(code);
    if (timed && code < kJudgeMiss && _stage) _stage->addHitOffset(offset);
}

void PlayModeLayerBase::recordKey(int32_t time, int type, uint8_t lane) {
    if (_replay) return;
    auto* cell = static_cast<PlayRecord::RecordCellKey*>(_record.obtainCell());
    cell->time = time;
    cell->type = type;
    cell->flag = lane;
    _record.push(cell);
}

namespace {
PlayModeLayerBase::KeyBindOverlayFactory& overlayFactory() {
    static PlayModeLayerBase::KeyBindOverlayFactory factory;
    return factory;
}
}  // namespace

void PlayModeLayerBase::setKeyBindOverlayFactory(KeyBindOverlayFactory factory) {
    overlayFactory() = std::move(factory);
}

bool PlayModeLayerBase::needsKeyBinding() const {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        if (GlobalConfigBase::getInstance()->touchEnable) return false;
    }
    // A watched or automatic play presses no key.
    if (isAuto() || _replay) return false;
    const int32_t row = bindingRow();
    return row != kNoBindingRow && !BindingManager::getInstance()->isRowComplete(row);
}

MaskBase* PlayModeLayerBase::showKeyBindMask() const {
    const int32_t row = bindingRow();
    if (row == kNoBindingRow || !overlayFactory() || !_info) return nullptr;
    return overlayFactory()(_info->mode, row, bindingKeyCount());
}

void PlayModeLayerBase::loadKeyBinding() {
    const int32_t row = bindingRow();
    if (row == kNoBindingRow || needsKeyBinding()) return;
    if (const int* keys = BindingManager::getInstance()->getRow(row)) takeBoundKeys(keys);
}
