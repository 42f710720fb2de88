/*
 * Runs the catch mode: loadChart builds the catch objects and sizes the catcher and notes by the
 * judge level, restart sets up the per-object state, and updateNotes moves the catcher, judges
 * catches and updates slide streaks on every frame. The catcher follows the replay cells, the
 * automatic player or the arrow keys plus dash, and each move is written to the record. The
 * vectors _judged, _codes, _judgedAt, _trueX and _startX run parallel to the object list, and
 * _firstOpen marks the first object not judged yet.
 */
#include "CatchModeLayer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "CatchView.h"
#include "JudgeCodes.h"
#include "JudgeKey.h"
#include "KeyCodes.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "Readers/ChartOsu.h"
#include "SmallRandom.h"
#include "VtChart.h"

namespace {
using Key = cocos2d::EventKeyboard::KeyCode;
// Result code of a caught banana; bananas do not count in the scoring note count.
constexpr int kCatchBanana = 10;

// Per judge level: the catcher and note size factor, and the hyper-dash slack
// in ms (the time a target may be closer than a plain dash needs).
struct LevelRule {
    double factor;
    double slack;
};
constexpr double kSqrt2 = 1.4142135623730951;
// Indexed by judge level 0..4: easier levels widen the catcher and notes and give more hyper-dash
// slack.
constexpr LevelRule kLevelRules[] = {
    {1.25, 56 * kSqrt2}, {1.1, 46 * kSqrt2}, {1.0, 36 * kSqrt2}, {0.92, 28 * kSqrt2}, {0.84, 20 * kSqrt2}};

const LevelRule& levelRule(int level) {
    // Levels outside 0..4, negative ones included after the unsigned cast, use the level 2 rule.
    return static_cast<unsigned>(level) < std::size(kLevelRules) ? kLevelRules[level] : kLevelRules[2];
}
}  // namespace

CatchModeLayer::CatchModeLayer() {
    _judge = std::make_unique<JudgeKey>();
    // The order gives the indexes onKey reads: 0 left, 1 right, 2 dash.
    _binding = keyCodes({Key::KEY_LEFT_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_LEFT_SHIFT});
}

bool CatchModeLayer::isBanana(const CatchObject& object) { return object.object->flags == NoteFlag::CatchItem; }

bool CatchModeLayer::isSlide(const CatchObject& object) { return object.object->flags == NoteFlag::CatchSlide; }

double CatchModeLayer::hyperDashSlack(int level) { return levelRule(level).slack; }

cocos2d::Node* CatchModeLayer::createView() {
    return CatchView::create(this, cocos2d::Director::getInstance()->getVisibleSize());
}

bool CatchModeLayer::loadChart(VtChart* chart) {
    ProcessorCatch processor;
    uint32_t count = 0;
    _objects = processor.buildNotes(chart->getNotes(), count);
    if (!_objects || _objects->empty()) {
        Logger::getInstance()->error("Play", "The chart has no notes of this play mode");
        return false;
    }
    const double k = levelRule(_info->judgeLevel).factor;
    _slack = levelRule(_info->judgeLevel).slack;
    // Example: level 0 gives a catcher 96 x 1.25 = 120 wide.
    _width = 96 * k;
    _noteSize = kFieldWidth / 10 * k;
    uint32_t scoring = 0;
    // Bananas are left out, so the score spreads only over objects that count.
    for (const CatchObject& object : *_objects) scoring += !isBanana(object);
    _judge->setLevel(_info->judgeLevel);
    _score->setNoteCount(scoring);
    _score->setJudgeLevel(_info->judgeLevel, static_cast<uint32_t>(_info->mods));
    _record.setMode(_info->mode);
    // A replay takes the recorded seed, so placeObjects gives the same Luck starts.
    if (_replay)
        _record.setSeed(_replay->getSeed());
    else
        _record.stamp();
    _auto.setup(1.0f, static_cast<float>(_width));
    _flip = _info->mods & kModFlip;
    _fallTime = kFallTime;
    // Only osu charts derive the fall time from their approach rate; every other chart uses
    // kFallTime.
    if (auto* osu = dynamic_cast<ChartOsu*>(chart)) _fallTime = fallTimeForApproachRate(osu->approachRate());
    return true;
}

double CatchModeLayer::fallTimeForApproachRate(double approachRate) {
    // The range result is scaled by 0.91 and never falls below kShortestFall.
    return std::max(kShortestFall, ChartOsu::difficultyRange(approachRate, 1800, 1200, 450) * 0.91);
}

double CatchModeLayer::fieldX(double chartX) const {
    const double x = std::clamp(chartX, 0.0, kFieldWidth);
    // Clamping happens before mirroring, so Flip also keeps the position inside the field.
    return _flip ? kFieldWidth - x : x;
}

void CatchModeLayer::placeObjects() {
    // With Luck each object starts within a band around its place (wider on
    // easier levels) and slides to it on the way down; the record's seed
    // makes a replay see the same starts.
    const CatchObjectList& objects = *_objects;
    _trueX.resize(objects.size());
    _startX.resize(objects.size());
    const bool luck = _info->mods & kModLuck;
    // A negative seed falls back to 0.
    SmallRandom random(static_cast<uint32_t>(_record.getSeed() >= 0 ? _record.getSeed() : 0));
    // Example: level 2 gives a band of 256, so the start lies from 128 left to 127 right of the
    // place, then clamped to the field.
    const int32_t band = std::clamp(_info->judgeLevel, 0, 4) * 64 + 128;
    for (size_t i = 0; i < objects.size(); ++i) {
        const int32_t x = objects[i].object->x;
        _trueX[i] = fieldX(x);
        _startX[i] = luck ? fieldX(x - band / 2 + static_cast<int32_t>(random.next() % band)) : _trueX[i];
    }
}

void CatchModeLayer::restart() {
    PlayModeLayerBase::restart();
    // Needs loadChart to have run, since the arrays are sized to its objects.
    _judged.assign(_objects->size(), false);
    _codes.assign(_objects->size(), kJudgeNothing);
    _judgedAt.assign(_objects->size(), 0.0);
    _streaks.clear();
    for (size_t i = 0; i < _objects->size(); ++i)
        if (isSlide((*_objects)[i])) _streaks.push_back(Streak{i});
    _hyperTarget = nullptr;
    _hyperFactor = 1.0;
    placeObjects();
    _judgements.clear();
    _x = _previousX = kFieldWidth / 2;
    _auto.reset(_x);
    _left = _right = _dash = false;
    _firstOpen = _nextCell = 0;
    _hasLastCell = false;
    // Far below any judge time, so updateNotes treats the first frame as having no elapsed time.
    _lastJudgeTime = -1e9;
}

bool CatchModeLayer::onKey(int code, bool pressed) {
    auto found = std::find(_binding.begin(), _binding.end(), code);
    if (found == _binding.end()) return false;
    // Bound keys are swallowed even while player input is off.
    if (!takesPlayerInput()) return true;
    switch (found - _binding.begin()) {
        case 0: _left = pressed; break;
        case 1: _right = pressed; break;
        default: _dash = pressed; break;
    }
    return true;
}

void CatchModeLayer::setPaused(bool paused) {
    PlayModeLayerBase::setPaused(paused);
    // Releasing the held keys keeps the catcher from moving on by itself after a pause.
    _left = _right = _dash = false;
}

void CatchModeLayer::moveCatcher(double now, double dtMs) {
    _previousX = _x;
    if (_replay) {
        // The recorded path: the last cell up to now + 4 ms.
        const auto& cells = _replay->getCells();
        // Cells are used in order through _nextCell; the replayed path skips the clamp and is not
        // recorded again.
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
        // The automatic catcher rides a running streak's head.
        for (const Streak& streak : _streaks)
            if (streak.shown && !streak.broken && streak.headY <= _plate) _x = slideHeadX(streak, now);
    } else {
        const int direction = (_right ? 1 : 0) - (_left ? 1 : 0);
        // Speed is field units per ms: a 16 ms frame moves 8 units, or 16 with dash.
        const double speed = _dash ? 1.0 : 0.5;
        const double move = direction * speed * dtMs;
        _x += move;
        if (direction != 0 && _dash) hyperDash(now, move);
    }
    _x = std::clamp(_x, 0.0, kFieldWidth);
    recordInput(static_cast<int32_t>(now));
}

void CatchModeLayer::hyperDash(double now, double move) {
    // Carries the catcher f times as far towards the target, until the point
    // from which a plain dash arrives exactly at the target's time; moving
    // away from the target is a plain move.
    if (_hyperFactor <= 1.0 || !_hyperTarget || move == 0) return;
    // The index of the target comes from its address within the object vector.
    const double target = _trueX[static_cast<size_t>(_hyperTarget - _objects->data())];
    const double timeLeft = _hyperTarget->start - now;
    const double from = _previousX;
    if (target > from && move > 0) {
        double x = from + _hyperFactor * move;
        // A dash covers one unit per ms, so from target minus the time left a plain dash arrives
        // just in time. Example: target 400 with 100 ms left gives a limit of 300.
        const double limit = target - timeLeft;
        if (x >= limit) {
            x = limit;
            // Reaching the limit ends the hyper dash until the next object arms it again.
            _hyperFactor = 1.0;
        }
        // The catcher never moves less than a plain dash would.
        _x = std::max(x, from + move);
    } else if (target <= from && move < 0) {
        double x = from + _hyperFactor * move;
        const double limit = target + timeLeft;
        if (x <= limit) {
            x = limit;
            _hyperFactor = 1.0;
        }
        _x = std::min(x, from + move);
    }
}

void CatchModeLayer::armHyperDash(const CatchObject& object) {
    if (!object.dashLink) {
        _hyperTarget = nullptr;
        _hyperFactor = 1.0;
        return;
    }
    _hyperTarget = object.dashLink;
    // Example: width 96, a distance of 300 and a gap of 100 ms give (48 + 300) / 100 = 3.48,
    // unless kHyperDashCap is lower.
    const double gap = std::max(0.0, object.dashLink->start - object.start - _slack);
    const double reach = 0.5 * _width + std::abs(object.dashLink->object->x - object.object->x);
    _hyperFactor = gap > 0 ? std::min(reach / gap, kHyperDashCap) : kHyperDashCap;
}

double CatchModeLayer::slideHeadX(const Streak& streak, double now) const {
    const CatchObject& head = (*_objects)[streak.object];
    const auto* slide = static_cast<const HitObjectCatchSlide*>(head.object.get());
    const double span = slide->end.time - head.start;
    // A slide of zero length puts the head at its end.
    const double along = span > 0 ? std::clamp((now - head.start) / span, 0.0, 1.0) : 1.0;
    return fieldX(slide->x + along * (slide->endX - slide->x));
}

void CatchModeLayer::updateStreaks(double now) {
    // A streak shows from its head's spawn until its tail sinks below the
    // plate; the head slides along the plate while the slide runs, and
    // leaving the catcher once breaks the combo once.
    const double fallSpeed = kFieldHeight / _fallTime;
    for (Streak& streak : _streaks) {
        const CatchObject& head = (*_objects)[streak.object];
        const auto* slide = static_cast<const HitObjectCatchSlide*>(head.object.get());
        streak.headY = (head.start - now) * fallSpeed + _noteSize / 2;
        streak.tailY = (slide->end.time - now) * fallSpeed + _noteSize / 2;
        // A streak shows once its head is within the fall time and until its tail falls below the
        // plate.
        streak.shown = head.start - now <= _fallTime && streak.tailY >= _plate;
        if (!streak.shown) continue;
        streak.headX = fieldX(slide->x);
        if (streak.headY >= _plate) continue;
        streak.headX = slideHeadX(streak, now);
        streak.headY = _plate;
        // The broken flag makes a streak report the combo break only once.
        if (!streak.broken && std::abs(streak.headX - _x) > _width / 2) {
            streak.broken = true;
            _judgements.emplace_back(static_cast<int32_t>(now), kJudgeComboBreak);
            report(kJudgeComboBreak, 0, false);
        }
    }
}

void CatchModeLayer::recordInput(int32_t time) {
    // Unmoved frames add no cell, so dash changes made without moving are not recorded.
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
    const double fallSpeed = kFieldHeight / _fallTime;
    // Objects falling below this line count as missed.
    const double missLine = _plate / 2 - _noteSize;
    for (size_t i = _firstOpen; i < _objects->size(); ++i) {
        if (_judged[i]) continue;
        const CatchObject& object = (*_objects)[i];
        const double y = (object.start - now) * fallSpeed;
        if (y > _plate) {
            if (isAuto()) _auto.setTarget(_trueX[i], object.start);
            // The scan stops at the first unjudged object still above the plate, which also
            // becomes the automatic player's target.
            break;
        }
        // Each object reached in the scan arms the hyper dash again, so the last one reached
        // decides it.
        armHyperDash(object);
        if (y < missLine) {
            judge(i, isBanana(object) ? kJudgeNothing : kJudgeMiss, now);
        } else {
            // Extrapolates the catcher to the object's time at the last frame's speed. Example: x
            // 200, previous 190, 10 ms frame and 20 ms left give 220.
            const double estimate = dtMs > 0 ? _x + (_x - _previousX) * (object.start - now) / dtMs : _x;
            if (std::abs(_trueX[i] - estimate) <= _width / 2) {
                if (isBanana(object))
                    judge(i, kCatchBanana, now);
                else
                    judge(i,
                          y + _noteSize / 2 >= _plate ? kJudgeBest
                          : y + _noteSize >= _plate   ? kJudgeCool
                                                      : kJudgeGood,
                          now);
            }
        }
    }
    while (_firstOpen < _objects->size() && _judged[_firstOpen]) ++_firstOpen;
}

void CatchModeLayer::judge(size_t object, int code, double now) {
    _judged[object] = true;
    _codes[object] = code;
    _judgedAt[object] = now;
    // The object is settled but nothing is reported.
    if (code == kJudgeNothing) return;
    _judgements.emplace_back(static_cast<int32_t>(now), code);
    report(code, 0, false);
}

void CatchModeLayer::updateNotes(double) {
    if (_paused) return;
    const double now = _judgeTime;
    const double dtMs = _lastJudgeTime < -1e8 ? 0 : std::max(0.0, now - _lastJudgeTime);
    _lastJudgeTime = now;
    // The catcher moves before the catch test, so catches use this frame's position.
    moveCatcher(now, dtMs);
    catchTest(now, dtMs);
    updateStreaks(now);
}

// Streak tails may still show after every object is judged.
bool CatchModeLayer::isFinished() const { return _firstOpen >= _objects->size(); }
