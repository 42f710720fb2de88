#include "StagePlay.h"

#include <algorithm>
#include <cmath>

#include "AudioEngine.h"
#include "AudioTrack.h"
#include "CatchModeLayer.h"
#include "events/CCEventKeyboard.h"
#include "Logger.h"
#include "DJModeLayer.h"
#include "ManiaModeLayer.h"
#include "PadModeLayer.h"
#include "StepModeLayer.h"
#include "TaikoModeLayer.h"
#include "PlayInfo.h"
#include "TrackPosition.h"
#include "VtChart.h"

namespace {
using Key = cocos2d::EventKeyboard::KeyCode;
constexpr int kEscape = static_cast<int>(Key::KEY_ESCAPE);
constexpr int kBackspace = static_cast<int>(Key::KEY_BACKSPACE);
constexpr int kEnter = static_cast<int>(Key::KEY_ENTER);
constexpr int kKeypadEnter = static_cast<int>(Key::KEY_KP_ENTER);
constexpr int kSpace = static_cast<int>(Key::KEY_SPACE);
constexpr int kDigit1 = static_cast<int>(Key::KEY_1);
constexpr int kDigit2 = static_cast<int>(Key::KEY_2);
constexpr int kDigit3 = static_cast<int>(Key::KEY_3);
constexpr float kLowGauge = 0.15f;

// The play clock's view of the track.
class TrackClock : public TrackPosition {
public:
    explicit TrackClock(AudioTrack* track) : _track(track) {}
    double getPosition() override { return _track->getPosition(); }

private:
    AudioTrack* _track;
};

bool isEnter(int code) { return code == kEnter || code == kKeypadEnter; }
}  // namespace

StagePlay::StagePlay() = default;

StagePlay::~StagePlay() {
    if (_trackId >= 0) {
        AudioEngine* engine = AudioEngine::getInstance();
        engine->releaseTrack(_trackId);
        engine->resumeAutoUpdate();
    }
}

std::unique_ptr<PlayModeLayerBase> StagePlay::createLayer() const {
    switch (_info->mode) {
        case kModeKey: return std::make_unique<ManiaModeLayer>();
        case kModeStep: return std::make_unique<StepModeLayer>();
        case kModeDJ: return std::make_unique<DJModeLayer>();
        case kModePad: return std::make_unique<PadModeLayer>();
        case kModeCatch: return std::make_unique<CatchModeLayer>();
        case kModeTaiko: return std::make_unique<TaikoModeLayer>();
        default: return nullptr;
    }
}

bool StagePlay::init(std::unique_ptr<PlayInfo> info, std::unique_ptr<PlayRecord> replay) {
    Logger* log = Logger::getInstance();
    _state = _savedState = PlayState::Idle;
    _rate = 1.0f;
    _info = std::move(info);
    _replay = std::move(replay);
    if (!_info || !_info->validate()) return false;
    if (_replay && _replay->getMode() != _info->mode) {
        log->error("Play", "The replay is of another play mode");
        return false;
    }
    _gaugeCheck = !(_info->mods & kModOrigin);
    _chart = _info->chart;
    if (!_chart->isLoaded()) {
        log->error("Play", "The chart is not loaded or has no notes");
        return false;
    }
    AudioEngine* engine = AudioEngine::getInstance();
    if (!engine) return false;
    _trackId = engine->createTrack();
    if (_trackId < 0) {
        log->error("Play", "No track detected!");
        return false;
    }
    _layer = createLayer();
    if (!_layer) {
        log->error("Play", "1. Create play failed");
        return false;
    }
    _track = engine->getTrack(_trackId);
    _track->pause();
    engine->pauseAutoUpdate();
    loadMusic();
    _trackPosition = std::make_unique<TrackClock>(_track);
    _clock = std::make_unique<AudioClockSync>(_trackPosition.get(), engine->getDspBufferLength(true));
    const int32_t mods = _info->mods;
    _rate = (mods & kModDash) ? 1.2f : (mods & kModRush) ? 1.5f : (mods & kModSlow) ? 0.8f : 1.0f;
    _track->setRate(_rate);
    _clock->setRate(_rate);
    _judgeOffset = static_cast<int32_t>(_judgeOffset * _rate);
    _displayOffset = static_cast<int32_t>(_displayOffset * _rate);
    _layer->setUp(_info.get(), this, _replay.get());
    if (!_layer->loadChart(_chart)) {
        log->error("Play", "2. Create play failed");
        return false;
    }
    resetPlay();
    _runTime = 0;
    return true;
}

bool StagePlay::loadMusic() {
    // Without music the chart still plays on a silent track as long as the chart.
    _track->setLength(_chart->lastNoteEnd + 3000.0);
    const std::string path = _chart->getMusicPath();
    if (path.empty()) {
        Logger::getInstance()->info("Play", "No music file, the chart plays without music");
        return false;
    }
    AudioEngine* engine = AudioEngine::getInstance();
    const int id = engine->loadFile(path, true);
    AudioSound* sound = id < 0 ? nullptr : engine->getSound(id);
    if (!sound) {
        Logger::getInstance()->error("Play", "The music file cannot be read: %s", path.c_str());
        return false;
    }
    _track->setCellTime(_track->addCell(sound, 1.0f), 0);
    return true;
}

int32_t StagePlay::firstNoteTime() const {
    const HitObjectList& notes = _chart->getNotes();
    return notes.empty() ? 0 : notes.front()->start.time;
}

void StagePlay::update(float dt) {
    const double ms = 1000.0 * dt;
    _runTime += ms;
    _layer->setRunTime(_runTime);
    syncStep(ms);
    updateHud();
    if (_state == PlayState::Idle || _state == PlayState::Intro || _state == PlayState::Countdown) return;
    if (_layer->isFeeding()) _layer->updateNotes(dt);
    if (_state == PlayState::Ended) return;
    if (_layer->isFinished()) _state = PlayState::Ended;
}

void StagePlay::syncStep(double ms) {
    if (_state == PlayState::Idle || _state == PlayState::Intro || _state == PlayState::Countdown) return;
    if (_state == PlayState::Ended) {
        if (!_endReached) {
            _endReached = true;
            ++_bannerCount;
        }
        if (_layer->isFeeding() && _layer->isIdle()) _layer->setFeeding(false);
    }
    if (_state == PlayState::Resuming) {
        if (_countdown < 3) {
            _layer->setPaused(false);
            _track->play();
            _state = PlayState::Running;
        }
        _countdown -= ms;
    }
    AudioEngine::getInstance()->update();
    const double previousJudge = _judgeTime;
    _clock->update(_state, ms);
    _syncTime = _clock->getTime();
    _chartTime = _syncTime + _chart->record.offset();
    _judgeTime = _chartTime + _judgeOffset;
    _displayTime = _chartTime + _displayOffset;
    double advance = _judgeTime - previousJudge;
    if (std::isnan(advance) || advance < 0) advance = 0;
    _layer->setTimes(_syncTime, _chartTime, _judgeTime, _layer->useJudgeTimeForDisplay() ? _judgeTime : _displayTime,
                     advance);
}

void StagePlay::updateHud() {
    if (!_gaugeCheck) return;
    const float gauge = _layer->score().getGauge();
    if (gauge < kLowGauge && !_warningShown)
        _warningShown = true;
    else if (gauge > kLowGauge && _warningShown)
        _warningShown = false;
}

void StagePlay::resetPlay() {
    _layer->setPaused(false);
    _layer->restart();
    _track->pause();
    _track->clearFades();
    _track->fadeIn(1, 0);
    _clock->reset();
    _endReached = false;
    if (_sampler) _sampler->reset();
    startPlay();
}

void StagePlay::startPlay() {
    _track->seek(false, -kLeadIn);
    _syncTime = _chartTime = _judgeTime = _displayTime = -kLeadIn;
    _track->play();
    _state = PlayState::Running;
    _layer->setFeeding(true);
}

void StagePlay::togglePause() {
    if (_state == PlayState::Countdown && !_track->isPlaying()) {
        if (_savedState == PlayState::Intro) {
            _state = PlayState::Intro;
            _layer->setPaused(false);
        } else if (_savedState == PlayState::Resuming || _savedState == PlayState::Running) {
            _state = PlayState::Resuming;
            _countdown = kResumeCountdown;
        } else {
            _layer->setPaused(false);
            _track->play();
            _state = _savedState;
        }
        return;
    }
    _savedState = _state;
    _state = PlayState::Countdown;
    _track->pause();
    _layer->setPaused(true);
}

void StagePlay::restart() {
    if (_syncTime - firstNoteTime() > 5000) ++_layer->score().restartCount;
    togglePause();
    resetPlay();
}

void StagePlay::quit() {
    if (_left) return;
    _left = true;
    _state = PlayState::Idle;
    _track->pause();
    _leave = Leave::Hub;
}

void StagePlay::finishPlay() {
    if (_left) return;
    _left = true;
    Score& score = _layer->score();
    if (_info->playType != kPlayNormal)
        score.setRecordable(false);
    else
        _layer->judge().getOffsetStats(score.offsetMean, score.offsetDeviation);
    score.finish();
    if (_info->next && _info->next->carryGauge) _info->next->startGauge = static_cast<int32_t>(score.getGauge() * 100);
    _handedRecord = _layer->handedRecord();
    _leave = Leave::Results;
}

void StagePlay::addHitOffset(int32_t offset) {
    if (!_sampler) return;
    _sampler->add(offset);
    if (_sampler->isReady()) _judgeOffset -= _sampler->takeMean();
}

void StagePlay::skipIntro() {
    const int32_t first = firstNoteTime();
    if (first - _syncTime <= kLeadIn) return;
    _track->seek(false, first - kLeadIn);
}

void StagePlay::onKeyPressed(int code, bool repeated) {
    if (repeated) return;
    if (code == kEscape || code == kBackspace) {
        if (_runTime - _lastBackKey < kDoubleBack)
            quit();
        else if (_layer->isFinished())
            finishPlay();
        else
            togglePause();
        _lastBackKey = _runTime;
        return;
    }
    _layer->onKey(code, true);
}

void StagePlay::onKeyReleased(int code) {
    if (_layer->onKey(code, false)) return;
    if (isEnter(code) && firstNoteTime() > 3000 && _state == PlayState::Running) {
        skipIntro();
        return;
    }
    if (_endReached && (isEnter(code) || code == kSpace)) {
        finishPlay();
        return;
    }
    if (_state != PlayState::Countdown) return;
    if (code == kDigit3)
        quit();
    else if (code == kDigit2)
        restart();
    else if (code == kDigit1)
        togglePause();
}
