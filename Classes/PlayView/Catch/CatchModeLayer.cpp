#include "CatchModeLayer.h"

#include <algorithm>
#include <cmath>

#include "JudgeCodes.h"
#include "JudgeKey.h"
#include "KeyCodes.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "VtChart.h"

namespace {
using Key = cocos2d::EventKeyboard::KeyCode;
constexpr int kCatchBanana = 10;

double levelFactor(int level) {
    static constexpr double kFactors[] = {1.25, 1.1, 1.0, 0.92, 0.84};
    return static_cast<unsigned>(level) < 5 ? kFactors[level] : 1.0;
}
}  // namespace

CatchModeLayer::CatchModeLayer() {
    _judge = std::make_unique<JudgeKey>();
    _binding = keyCodes({Key::KEY_LEFT_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_LEFT_SHIFT});
}

bool CatchModeLayer::isBanana(const CatchObject& object) { return object.object->flags == NoteFlag::CatchItem; }

bool CatchModeLayer::loadChart(VtChart* chart) {
    ProcessorCatch processor;
    uint32_t count = 0;
    _objects = processor.buildNotes(chart->getNotes(), count);
    if (!_objects || _objects->empty()) {
        Logger::getInstance()->error("Play", "The chart has no notes of this play mode");
        return false;
    }
    const double k = levelFactor(_info->judgeLevel);
    _width = 96 * k;
    _noteSize = kFieldWidth / 10 * k;
    uint32_t scoring = 0;
    for (const CatchObject& object : *_objects) scoring += !isBanana(object);
    _judge->setLevel(_info->judgeLevel);
    _score->setNoteCount(scoring);
    _score->setJudgeLevel(_info->judgeLevel, static_cast<uint32_t>(_info->mods));
    _record.setMode(_info->mode);
    if (_replay)
        _record.setSeed(_replay->getSeed());
    else
        _record.stamp();
    _auto.setup(1.0f, static_cast<float>(_width));
    return true;
}

void CatchModeLayer::restart() {
    PlayModeLayerBase::restart();
    _judged.assign(_objects->size(), false);
    _judgements.clear();
    _x = _previousX = kFieldWidth / 2;
    _auto.reset(_x);
    _left = _right = _dash = false;
    _firstOpen = _nextCell = 0;
    _hasLastCell = false;
    _lastJudgeTime = -1e9;
}

bool CatchModeLayer::onKey(int code, bool pressed) {
    auto found = std::find(_binding.begin(), _binding.end(), code);
    if (found == _binding.end()) return false;
    if (isAuto() || _replay) return true;
    switch (found - _binding.begin()) {
        case 0: _left = pressed; break;
        case 1: _right = pressed; break;
        default: _dash = pressed; break;
    }
    return true;
}

void CatchModeLayer::moveCatcher(double now, double dtMs) {
    _previousX = _x;
    if (_replay) {
        // The recorded path: the last cell up to now + 4 ms.
        const auto& cells = _replay->getCells();
        while (_nextCell < cells.size() && cells[_nextCell]->time <= now + 4) {
            const auto* cell = static_cast<const PlayRecord::RecordCellCatch*>(cells[_nextCell++]);
            _x = cell->position;
            _dash = cell->flag;
        }
        return;
    }
    if (isAuto()) {
        _auto.setPosition(_x);
        bool dash = false;
        _x = _auto.step(dash, now);
        _dash = dash;
    } else {
        const int direction = (_right ? 1 : 0) - (_left ? 1 : 0);
        const double speed = _dash ? 1.0 : 0.5;
        _x += direction * speed * dtMs;
    }
    _x = std::clamp(_x, 0.0, kFieldWidth);
    recordInput(static_cast<int32_t>(now));
}

void CatchModeLayer::recordInput(int32_t time) {
    if (_hasLastCell && std::abs(_lastCellX - _x) < 1e-4) return;
    auto* cell = static_cast<PlayRecord::RecordCellCatch*>(_record.obtainCell());
    cell->time = time;
    cell->position = static_cast<float>(_x);
    cell->flag = _dash;
    _record.push(cell);
    // The replay reads the float back, so the play goes on from the same value.
    _x = cell->position;
    _lastCellX = _x;
    _hasLastCell = true;
}

void CatchModeLayer::catchTest(double now, double dtMs) {
    const double fallSpeed = kFieldHeight / kFallTime;
    const double missLine = _plate / 2 - _noteSize;
    for (size_t i = _firstOpen; i < _objects->size(); ++i) {
        if (_judged[i]) continue;
        const CatchObject& object = (*_objects)[i];
        const double y = (object.start - now) * fallSpeed;
        if (y > _plate) {
            if (isAuto()) _auto.setTarget(object.object->x, object.start);
            break;
        }
        int code = kJudgeNothing;
        if (y < missLine) {
            _judged[i] = true;
            if (!isBanana(object)) code = kJudgeMiss;
        } else {
            const double estimate = dtMs > 0 ? _x + (_x - _previousX) * (object.start - now) / dtMs : _x;
            if (std::abs(object.object->x - estimate) <= _width / 2) {
                _judged[i] = true;
                if (isBanana(object))
                    code = kCatchBanana;
                else
                    code = y + _noteSize / 2 >= _plate ? kJudgeBest : y + _noteSize >= _plate ? kJudgeCool : kJudgeGood;
            }
        }
        if (code != kJudgeNothing) {
            _judgements.emplace_back(static_cast<int32_t>(now), code);
            report(code, 0, false);
        }
    }
    while (_firstOpen < _objects->size() && _judged[_firstOpen]) ++_firstOpen;
}

void CatchModeLayer::updateNotes(double) {
    if (_paused) return;
    const double now = _judgeTime;
    const double dtMs = _lastJudgeTime < -1e8 ? 0 : std::max(0.0, now - _lastJudgeTime);
    _lastJudgeTime = now;
    moveCatcher(now, dtMs);
    catchTest(now, dtMs);
}

bool CatchModeLayer::isFinished() const { return _firstOpen >= _objects->size(); }
