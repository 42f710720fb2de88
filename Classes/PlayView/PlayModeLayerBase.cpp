/*
 * Holds what every play mode shares: the stage's hand-over, the frame clocks, and the judge, score
 * and record. It also covers key sounds and key binding. loadSounds either lays note sounds on the
 * stage's track, remembering each placement so moveTrackSounds can retime it after an offset
 * change, or loads them into a key-sound player that playKeySound uses per press. Binding reads a
 * row of BindingManager. The overlay that fills an incomplete row comes from a process-wide
 * factory.
 */
#include "PlayModeLayerBase.h"

#include <algorithm>

#include "AudioEngine.h"
#include "AudioSound.h"
#include "AudioTrack.h"
#include "BindingManager.h"
#include "GlobalConfigBase.h"
#include "HitObject.h"
#include "JudgeCodes.h"
#include "KeySoundManager.h"
#include "KeySoundManagerFMOD.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "StagePlay.h"
#include "VtChart.h"

#include "base/CCDirector.h"

namespace {
// The sample key of the hit sound laid on the track.
constexpr const char* kTrackHitSound = "hitkeysound";

// The hit sound of each "key_sound_type"; type 4 is the skin folder's
// "custom.wav", and skins have no folder of their own yet, so it has none.
const char* hitSoundName(int type) {
    // Type 1, 0 and unknown types fall to the default sound; a null name means no hit sound is
    // loaded.
    switch (type) {
        case 2: return "hit-1.ogg";
        case 3: return "hit-2.ogg";
        case 4: return nullptr;
        default: return "hit.ogg";
    }
}
}  // namespace

PlayModeLayerBase::~PlayModeLayerBase() {
    // Only set when loadSounds chose a player; the player itself comes from getInstance and is not
    // deleted here.
    if (_keySounds) _keySounds->releaseAll();
}

void PlayModeLayerBase::setUp(PlayInfo* info, StagePlay* stage, const PlayRecord* replay) {
    _info = info;
    _stage = stage;
    _replay = replay;
}

VtChart* PlayModeLayerBase::chart() const { return _info ? _info->chart : nullptr; }

cocos2d::Size PlayModeLayerBase::fieldSize() const {
    // A view size with either side zero falls back to the director's visible size.
    if (_viewSize.width > 0 && _viewSize.height > 0) return _viewSize;
    return cocos2d::Director::getInstance()->getVisibleSize();
}

std::unique_ptr<Score> PlayModeLayerBase::takeScore() {
    auto score = std::move(_score);
    // A fresh Score keeps score() usable after the hand-off.
    _score = std::make_unique<Score>();
    return score;
}

std::unique_ptr<PlayRecord> PlayModeLayerBase::takeRecord() { return std::make_unique<PlayRecord>(std::move(_record)); }

bool PlayModeLayerBase::isAuto() const { return _info && (_info->mods & kModAuto) && !_replay; }

// Dereferences _score, _info and _judge, so makeRules and setUp must have run first.
void PlayModeLayerBase::restart() {
    _score->reset();
    ++_score->restartCount;
    // startGauge is a percent: 100 becomes 1.0.
    _score->setGauge(_info->startGauge / 100.0f);
    _judge->reset();
    _record.recycleAll();
    _paused = false;
    _feeding = false;
}

bool PlayModeLayerBase::keySoundsOnTrack() const {
    // A watched replay sounds its recorded presses, as the play did.
    if (isAuto()) return true;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    return !GlobalConfigBase::getInstance()->keySound;
}

void PlayModeLayerBase::loadSounds(const std::vector<HitObject*>& notes) {
    // Reset first, so every early return leaves presses silent.
    _hitSound = kNoKeySounds;
    bool keySound, useNke;
    int type;
    float volume;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        const GlobalConfigBase* config = GlobalConfigBase::getInstance();
        keySound = config->keySound;
        useNke = config->useNke;
        type = config->keySoundType;
        // effect_volume is a percent: 80 becomes 0.8.
        volume = static_cast<float>(config->effectVolume) / 100.0f;
    }
    if (volume <= 0) return;
    const char* name = hitSoundName(type);
    if (keySoundsOnTrack()) {
        SampleManager* samples = SampleManager::getInstance();
        // -1 when key_sound is off or the type has no file; a note with no sound of its own then
        // lays -1, which layOnTrack rejects.
        const int hit = keySound && name ? samples->loadSample(name, kTrackHitSound, false) : -1;
        for (HitObject* note : notes) {
            // The sound is on the track: a press has none of its own to play.
            note->soundIndex = -1;
            const int own = note->soundPath.empty() ? -1 : samples->loadSample(note->soundPath, note->soundPath, false);
            layOnTrack(own >= 0 ? own : hit, volume, note->start.time);
        }
        // _hitSound stays -2, so playKeySound does nothing.
        return;
    }
    _keySounds = useNke ? static_cast<KeySoundManagerBase*>(KeySoundManager::getInstance())
                        : static_cast<KeySoundManagerBase*>(KeySoundManagerFMOD::getInstance());
    // The engine's player fixes a sound's volume when it loads it.
    _keySounds->setVolume(volume);
    _hitSound = name ? _keySounds->load(name, true) : -1;
    for (HitObject* note : notes)
        note->soundIndex = note->soundPath.empty() ? -1 : _keySounds->load(note->soundPath, false);
}

// Chart time 5000 with offset 120 sounds at track time 4880.
double PlayModeLayerBase::trackTime(int32_t chartMs) const {
    const VtChart* played = chart();
    return static_cast<double>(chartMs) - (played ? played->record.offset() : 0);
}

bool PlayModeLayerBase::layOnTrack(int soundId, float volume, int32_t chartMs) {
    AudioTrack* track = _stage ? _stage->getTrack() : nullptr;
    AudioSound* sound = track && soundId >= 0 ? AudioEngine::getInstance()->getSound(soundId) : nullptr;
    const int cell = sound ? track->addCell(sound, volume) : -1;
    // Fails with no stage, no track, a negative id, an unknown sound or a failed addCell.
    if (cell < 0) return false;
    const double at = trackTime(chartMs);
    track->setCellTime(cell, at);
    // The track grows so the sound's tail still fits.
    track->setLength(std::max(track->getLength(), at + sound->getLength()));
    // The chart time is kept, not the track time, so moveTrackSounds can apply a later offset.
    _trackSounds.push_back({cell, chartMs});
    return true;
}

void PlayModeLayerBase::moveTrackSounds() {
    AudioTrack* track = _stage ? _stage->getTrack() : nullptr;
    if (!track) return;
    for (const TrackSound& placed : _trackSounds) track->setCellTime(placed.cell, trackTime(placed.chartMs));
}

void PlayModeLayerBase::playKeySound(const HitObject* note) {
    // -2 means the sounds are on the track; -1 for the index below means no sound to play.
    if (_hitSound == kNoKeySounds) return;
    const int index = note && note->soundIndex >= 0 ? note->soundIndex : _hitSound;
    if (index >= 0) _keySounds->play(index);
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
    // Only timed codes below kJudgeMiss pass their offset, and only with a stage.
    if (timed && code < kJudgeMiss && _stage) _stage->addHitOffset(offset);
}

void PlayModeLayerBase::recordKey(int32_t time, int type, uint8_t lane) {
    // A watched replay adds nothing to the new record.
    if (_replay) return;
    // Cells come from the record's pool; restart returns them with recycleAll.
    auto* cell = static_cast<PlayRecord::RecordCellKey*>(_record.obtainCell());
    cell->time = time;
    cell->type = type;
    cell->flag = lane;
    _record.push(cell);
}

namespace {
PlayModeLayerBase::KeyBindOverlayFactory& overlayFactory() {
    // Built on first use and shared by every layer.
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
        // Touch play needs no keys, whatever the row holds.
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
    // Returns while the row is incomplete. With touch or auto play a complete row's keys are still
    // taken.
    if (row == kNoBindingRow || needsKeyBinding()) return;
    // getRow may return null, and then the layer keeps its keys.
    if (const int* keys = BindingManager::getInstance()->getRow(row)) takeBoundKeys(keys);
}
