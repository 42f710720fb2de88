#include "TaikoModeLayer.h"

#include <algorithm>

#include "JudgeCodes.h"
#include "JudgeTaiko.h"
#include "KeyCodes.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "AudioEngine.h"
#include "AudioSound.h"
#include "AudioTrack.h"
#include "GlobalConfigBase.h"
#include "SmallRandom.h"
#include "StagePlay.h"
#include "TaikoView.h"
#include "VtChart.h"

namespace {
using Key = cocos2d::EventKeyboard::KeyCode;

constexpr int32_t kMissWindow = 75;  // late limit of a first hit at level 4
// The touch drum, in screen heights from its centre: the face's radius, and
// the distances within which a touch on the face or the rim counts as both hands.
constexpr float kDrumFace = 0.48f;
constexpr float kFaceBothHands = 0.24f;
constexpr float kRimBothHands = 0.6f;

bool isDon(int32_t type) { return type == 1 || type == 3; }
bool isKat(int32_t type) { return type == 2 || type == 4; }
bool isBig(int32_t type) { return type == 3 || type == 4; }
bool isSpan(int32_t type) { return type == 5 || type == 6 || type == 7 || type == 9; }
}  // namespace

TaikoModeLayer::TaikoModeLayer() {
    _judge = std::make_unique<JudgeTaiko>();
    _binding = keyCodes({Key::KEY_D, Key::KEY_F, Key::KEY_J, Key::KEY_K});
}

TaikoModeLayer::~TaikoModeLayer() = default;

cocos2d::Node* TaikoModeLayer::createView() { return TaikoView::create(this, fieldSize()); }

bool TaikoModeLayer::loadChart(VtChart* chart) {
    _judge->setLevel(_info->judgeLevel);
    _record.setMode(_info->mode);
    if (_replay)
        _record.setSeed(_replay->getSeed());
    else
        _record.stamp();
    ProcessorTaiko processor;
    processor.setFlip(_info->mods & kModFlip);
    if (_info->mods & kModLuck) {
        _random = std::make_unique<SmallRandom>(static_cast<uint32_t>(_record.getSeed()));
        processor.setRandom(_random.get());
    }
    _notes = processor.buildNotes(chart->getNotes());
    if (_notes.empty()) {
        Logger::getInstance()->error("Play", "The chart has no notes of this play mode");
        return false;
    }
    uint32_t hitNotes = 0;
    for (const auto& note : _notes) hitNotes += !isSpan(note->type);
    _score->setNoteCount(hitNotes);
    _score->setJudgeLevel(_info->judgeLevel, static_cast<uint32_t>(_info->mods));
    _closed.assign(_notes.size(), false);
    buildPositions(chart);
    buildAutoInput();
    loadDrums();
    return true;
}

void TaikoModeLayer::loadDrums() {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        _keySound = GlobalConfigBase::getInstance()->keySound;
        _drumVolume = static_cast<float>(GlobalConfigBase::getInstance()->effectVolume) / 100.0f;
    }
    if (_drumVolume <= 0) return;
    static const char* const kNames[] = {"taiko-ka.ogg", "taiko-dong.ogg", "taiko-balloon.ogg"};
    AudioEngine* engine = AudioEngine::getInstance();
    for (int i = 0; i < 3; ++i) _drums[i] = engine->loadResource(kNames[i], false);
    _drumsOnTrack = keySoundsOnTrack();
    if (_drumsOnTrack) placeDrums();
}

void TaikoModeLayer::placeDrums() {
    // One drum sound per don or kat at its time; rolls and balloons are left
    // to the strikes, which nothing in the chart fixes.
    for (const auto& note : _notes)
        if (isDon(note->type) || isKat(note->type))
            layOnTrack(_drums[isDon(note->type) ? 1 : 0], _drumVolume, note->start.time);
}

void TaikoModeLayer::playDrums(int key, int code) {
    if (_drumVolume <= 0) return;
    // With the drums on the track only roll and balloon strikes sound, and
    // only while key sounds are on.
    const bool span = code >= kJudgeRollHit && code <= kJudgeBalloonPop;
    if (_drumsOnTrack && !(span && _keySound)) return;
    AudioEngine* engine = AudioEngine::getInstance();
    auto play = [&](int id) {
        if (id < 0) return;
        if (AudioSound* sound = engine->playSound(id)) sound->setVolume(_drumVolume);
    };
    play(_drums[isDonKey(key) ? 1 : 0]);
    if (code == kJudgeBalloonPop) play(_drums[2]);
}

void TaikoModeLayer::buildPositions(VtChart* chart) {
    // Per-note speed: each note keeps the scroll speed of its own section.
    ProcessorTaiko processor;
    processor.setNoteSpeedMode(true);
    if (!chart->getTimePoints().empty() && chart->getTimePoints().front()->msPerBeat > 0)
        _beatLength = chart->getTimePoints().front()->msPerBeat;
    _segments = processor.buildSegments(&chart->getTimePoints(), _beatLength);
    _positions = processor.buildPositions(&_notes, false, nullptr);
    if (!_positions) _positions = std::make_unique<TaikoPositionList>();
    _barLines = processor.buildBarLines(chart->lastNoteEnd, 1, 0);
    if (!_barLines) _barLines = std::make_unique<TaikoPositionList>();
    _speedScale = GlobalConfigBase::speedFactorForLevel(chart->getSpeed());
}

void TaikoModeLayer::buildAutoInput() {
    // Dons on the inner keys and kats on the outer, big notes with both hands;
    // rolls drummed every 60 ms, balloons evenly until they pop.
    _autoInput.clear();
    for (const auto& note : _notes) {
        const int32_t start = note->start.time;
        if (isDon(note->type) || isKat(note->type)) {
            const int first = isDon(note->type) ? 1 : 0;
            _autoInput.push_back({start, first});
            if (isBig(note->type)) _autoInput.push_back({start, first == 1 ? 2 : 3});
        } else if (note->type == 5 || note->type == 6) {
            for (int32_t t = start; t <= note->end.time; t += kRollStep) _autoInput.push_back({t, 1});
        } else if (isSpan(note->type)) {
            const int32_t hits = std::max(1, note->hits);
            const int32_t step = std::max(1, (note->end.time - start) / (hits + 1));
            for (int32_t i = 0; i < hits; ++i) _autoInput.push_back({start + i * step, 1 + (i & 1)});
        }
    }
    std::stable_sort(_autoInput.begin(), _autoInput.end(), [](const Hit& a, const Hit& b) { return a.time < b.time; });
}

void TaikoModeLayer::restart() {
    PlayModeLayerBase::restart();
    for (auto& note : _notes) {
        note->judgeBits = 0;
        note->hitsTaken = 0;
        note->firstJudge = -1;
    }
    _closed.assign(_notes.size(), false);
    _judgements.clear();
    _nextAuto = _nextCell = _firstOpen = 0;
    std::fill(std::begin(_lastHit), std::end(_lastHit), -1e9);
}

int32_t TaikoModeLayer::missAfter() const { return kMissWindow + _judge->getLevelShift(); }

void TaikoModeLayer::judged(int32_t time, int code, int32_t offset, bool timed) {
    if (code == kJudgeNothing) return;
    _judgements.emplace_back(time, code);
    report(code, offset, timed);
}

void TaikoModeLayer::hit(int32_t time, int key, bool both) {
    // Notes missed before this strike are settled first, as a live frame
    // would have: a replay, fed by other frames, then judges in the same order.
    judgeFrame(time);
    recordKey(time, 1, static_cast<uint8_t>(key | (both ? kBothHands : 0)));
    _lastHit[key] = time;
    playDrums(key, strike(time, key, both));
}

int TaikoModeLayer::strike(int32_t time, int key, bool both) {
    // The code of the note the strike found (kJudgeNothing for none).
    const bool don = isDonKey(key);
    for (size_t i = _firstOpen; i < _notes.size(); ++i) {
        HitObjectTaiko* note = _notes[i].get();
        if (_closed[i]) continue;
        if (note->start.time > time + 200) return kJudgeNothing;
        if (isSpan(note->type)) {
            if (time < note->start.time || time > note->end.time) continue;
        } else if (don != isDon(note->type)) {
            if (isBig(note->type) && note->hitsTaken > 0) continue;
            return kJudgeNothing;
        }
        const bool first = note->hitsTaken == 0;
        int code = _judge->press(note, time);
        if (code == kJudgeNothing) continue;
        if (first) note->firstJudge = code;
        judged(time, code, note->start.time - time, first && !isSpan(note->type));
        if (both && first && isBig(note->type)) {
            // Both hands at once: the big note's second hit comes with the first.
            const int second = _judge->press(note, time);
            judged(time, second, 0, false);
            if (second != kJudgeNothing) code = second;
        }
        if (!isSpan(note->type) && (note->hitsTaken >= note->hits || code == kJudgeMiss)) _closed[i] = true;
        return code;
    }
    return kJudgeNothing;
}

bool TaikoModeLayer::onKey(int code, bool pressed) {
    auto found = std::find(_binding.begin(), _binding.end(), code);
    if (found == _binding.end()) return false;
    if (!pressed || !takesPlayerInput()) return true;
    hit(static_cast<int32_t>(_judgeTime), static_cast<int>(found - _binding.begin()));
    return true;
}

TaikoModeLayer::DrumTouch TaikoModeLayer::drumTouchAt(const cocos2d::Vec2& point) const {
    // The drum's centre is the middle of the bottom edge; distances count in screen heights.
    const cocos2d::Size field = fieldSize();
    const cocos2d::Vec2 offset = point - cocos2d::Vec2(field.width / 2, 0);
    const float r = field.height > 0 ? offset.length() / field.height : 0;
    const bool face = r < kDrumFace;
    const bool both = r < (face ? kFaceBothHands : kRimBothHands);
    const bool left = offset.x < 0;
    return {face ? (left ? 1 : 2) : (left ? 0 : 3), both};
}

void TaikoModeLayer::onTouch(const TouchPoint& touch, TouchPhase phase) {
    if (phase != TouchPhase::Began || !takesPlayerInput()) return;
    const DrumTouch drum = drumTouchAt(touch.location);
    hit(static_cast<int32_t>(_judgeTime), drum.part, drum.both);
}

void TaikoModeLayer::judgeFrame(int32_t time) {
    for (size_t i = _firstOpen; i < _notes.size(); ++i) {
        HitObjectTaiko* note = _notes[i].get();
        if (note->start.time > time) break;
        if (_closed[i]) continue;
        if (isSpan(note->type)) {
            if (time > note->end.time) _closed[i] = true;
        } else if (time - note->start.time > missAfter()) {
            // A first hit never came: a miss, at the first ms too late for it,
            // wherever the frame falls; a big note's second hit no longer counts.
            if (note->hitsTaken == 0) judged(note->start.time + missAfter() + 1, kJudgeMiss, 0, false);
            _closed[i] = true;
        }
    }
    while (_firstOpen < _notes.size() && _closed[_firstOpen]) ++_firstOpen;
}

void TaikoModeLayer::updateNotes(double) {
    // Input before this frame's time first, as in the lane modes.
    if (_paused) return;
    const auto time = static_cast<int32_t>(_judgeTime);
    if (_replay) {
        const auto& cells = _replay->getCells();
        while (_nextCell < cells.size() && cells[_nextCell]->time < time) {
            const auto* cell = static_cast<const PlayRecord::RecordCellKey*>(cells[_nextCell++]);
            const int part = cell->flag & ~kBothHands;
            if (cell->type == 1 && part < kKeys) hit(cell->time, part, cell->flag & kBothHands);
        }
    } else if (isAuto()) {
        while (_nextAuto < _autoInput.size() && _autoInput[_nextAuto].time < time) {
            const Hit& next = _autoInput[_nextAuto++];
            hit(next.time, next.key);
        }
    }
    judgeFrame(time);
}

bool TaikoModeLayer::isFinished() const { return _firstOpen >= _notes.size(); }
