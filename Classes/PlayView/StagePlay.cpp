/*
 * The play screen. init takes the play and an optional replay out of the global hand-over list,
 * and setUpPlay builds a paused audio track, a clock that follows it, the layer for the play mode,
 * the HUD and the pause panel. resetPlay then goes through the intro and key-binding masks before
 * startPlay seeks into the lead-in and schedules updates. Each frame, update turns the audio clock
 * into the layer's sync, chart, judge and display times and advances the notes. _state and
 * _savedState steer every path, input included, and finishPlay pushes the play, score and record
 * back into the hand-over list for the results screen.
 */
#include "StagePlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AudioEngine.h"
#include "AudioTrack.h"
#include "CatchModeLayer.h"
#include "ChartSet.h"
#include "DJModeLayer.h"
#include "Dialogs/Masks.h"
#include "Dialogs/RichDialog.h"
#include "Widgets/Cursor.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MainStage.h"
#include "NotificationKeys.h"
#include "KeyModeLayer.h"
#include "KeyScriptView.h"
#include "ManiaModeLayer.h"
#include "Notification.h"
#include "PadModeLayer.h"
#include "PausePanel.h"
#include "PlayInfo.h"
#include "PlaySubOffset.h"
#include "SampleManager.h"
#include "StageHud.h"
#include "StepModeLayer.h"
#include "TaikoModeLayer.h"
#include "TrackPosition.h"
#include "VtChart.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {
using Key = EventKeyboard::KeyCode;
// Key codes are kept as plain ints, so keyboard keys and the mouse codes below travel the same
// pressKey, releaseKey and onKey path.
constexpr int kEscape = static_cast<int>(Key::KEY_ESCAPE);
constexpr int kBackspace = static_cast<int>(Key::KEY_BACKSPACE);
constexpr int kEnter = static_cast<int>(Key::KEY_ENTER);
constexpr int kKeypadEnter = static_cast<int>(Key::KEY_KP_ENTER);
constexpr int kSpace = static_cast<int>(Key::KEY_SPACE);
constexpr int kDigit1 = static_cast<int>(Key::KEY_1);
constexpr int kDigit2 = static_cast<int>(Key::KEY_2);
constexpr int kDigit3 = static_cast<int>(Key::KEY_3);
// Button numbers as getMouseButton reports them; they reach the layer as the codes kMouseLeft and
// kMouseRight.
constexpr int kButtonLeft = 0;
constexpr int kButtonRight = 1;
constexpr int kMouseLeft = 169;
constexpr int kMouseRight = 170;
constexpr float kLowGauge = 0.15f;
constexpr int kSoundClick = 0;
constexpr int kSoundBack = 1;
constexpr int kSoundBell = 2;
constexpr int kSoundFool = 8;
// Used only for fool plays: a gauge under this fails the play.
constexpr float kEmptyGauge = 0.0001f;
constexpr double kFailFade = 2500;  // ms
// Text ids looked up through I18nManager for the quit dialog.
constexpr int kTextQuitTitle = 303;
constexpr int kTextQuit = 1020;
constexpr int kTextStay = 1021;
// The mode's view draws at 0, the intro and key masks at 97, and the pause panel and offset strip
// above them at 100.
constexpr int kLayerZ = 0;
constexpr int kIntroMaskZ = 97;
constexpr int kPanelZ = 100;
// Each dim click on the pause panel moves the opacity by 10, and changeDim never lets it go below
// 10.
constexpr int kDimStep = 10;
constexpr int kDimLowest = 10;
constexpr double kSkipShown = 3000;  // ms: a first note later than this offers the skip

// The play clock's view of the track.
class TrackClock : public TrackPosition {
public:
    explicit TrackClock(AudioTrack* track) : _track(track) {}
    // AudioClockSync is handed this adapter in setUpPlay, so the play clock reads the track's
    // position through it.
    double getPosition() override { return _track->getPosition(); }

private:
    // Not owned; this is the engine's track fetched in setUpPlay.
    AudioTrack* _track;
};

// Both Enter keys act alike in every input check.
bool isEnter(int code) { return code == kEnter || code == kKeypadEnter; }

// The configuration bit that remembers a mode's introduction was shown; 0 for
// a mode without one.
uint32_t introBit(int32_t mode) {
    // Each value is a distinct bit of config->introMask. Step and DJ get 0, so checkIntroMask
    // never shows an intro for them.
    switch (mode) {
        case kModeKey: return 1;
        case kModeCatch: return 2;
        case kModePad: return 16;
        case kModeTaiko: return 2048;
        default: return 0;
    }
}

// Catch and pad have their own pictures, and every other mode falls back to the key picture; taiko
// never reaches this, because it uses a script.
const char* introPicture(int32_t mode) {
    switch (mode) {
        case kModeCatch: return "intro-catch-pc.png";
        case kModePad: return "intro-pad-pc.png";
        default: return "intro-key-pc.png";
    }
}
}  // namespace

// If init fails, the object is deleted and null is returned; otherwise it is autoreleased, so the
// node tree's retain decides how long it lives.
StagePlay* StagePlay::create() {
    auto* stage = new StagePlay();
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

StagePlay::StagePlay() = default;

// releaseTrack does nothing a second time, so running after onExit is harmless. Removing the
// observers stops the background lambda, which captures this, from firing once the stage is gone.
StagePlay::~StagePlay() {
    releaseTrack();
    Notification::getInstance()->removeObservers(this);
}

// Resetting _trackId to -1 makes this idempotent. Resuming auto update undoes the pauseAutoUpdate
// from setUpPlay.
void StagePlay::releaseTrack() {
    if (_trackId < 0) return;
    _engine->releaseTrack(_trackId);
    _engine->resumeAutoUpdate();
    _trackId = -1;
    _track = nullptr;
}

bool StagePlay::init() {
    // The stage owns the handed-over play from here on, whether it starts or not.
    GlobalCache* cache = GlobalCache::getInstance();
    _info.reset(static_cast<PlayInfo*>(cache->getPlayItem(0)));
    _replay.reset(static_cast<PlayRecord*>(cache->getPlayItem(1)));
    // Clearing the list right after both items are taken means a failed set-up leaves nothing
    // behind in it. The unique_ptrs free both items with the stage.
    cache->clearPlayItems();
    if (!setUpPlay()) return false;
    // Keyboard input is enabled only after a successful set-up.
    setKeyboardEnabled(true);
    return true;
}

// The judge offset is the user offset, and the display offset adds the graphic offset. For
// example, user 20 and graphic −5 give judge 20 and display 15; setUpPlay later scales both by the
// rate.
void StagePlay::readOffsets() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    const GlobalConfigBase* config = GlobalConfigBase::getInstance();
    _judgeOffset = config->userOffset;
    _displayOffset = config->userOffset + config->graphicOffset;
}

// Every step that fails logs where it can and returns false. Once createTrack succeeds, the track
// id is kept, so the destructor still releases the track after a later failure.
bool StagePlay::setUpPlay() {
    Logger* log = Logger::getInstance();
    // Both states start Idle, so update and syncStep do nothing until startPlay.
    _state = _savedState = PlayState::Idle;
    _rate = 1.0f;
    readOffsets();
    if (!_info || !_info->validate()) return false;
    if (_replay && _replay->getMode() != _info->mode) {
        log->error("Play", "The replay is of another play mode");
        return false;
    }
    bool learn = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        const GlobalConfigBase* config = GlobalConfigBase::getInstance();
        // Portrait without column 3D rotates, and pad with touch rotates regardless. Catch and
        // taiko never rotate, which overrides both rules: catch with portrait on stays unrotated.
        _rotated = config->usePortrait && !config->useColumn3d;
        if (_info->mode == kModePad && config->touchEnable) _rotated = true;
        if (_info->mode == kModeCatch || _info->mode == kModeTaiko) _rotated = false;
        // Offset learning runs only for normal plays with dynamic offset on, and those plays are
        // marked unranked below.
        learn = _info->playType == kPlayNormal && config->dynamicOffset;
    }
    if (!Stage::init()) return false;
    // Press and release both go to onMouseButton, which tells them apart by the flag.
    _mouseListener->onMouseDown = [this](Event* event) { onMouseButton(event, true); };
    _mouseListener->onMouseUp = [this](Event* event) { onMouseButton(event, false); };
    setTouchEnabled(true);
    if (learn) {
        _info->unranked = true;
        _sampler = std::make_unique<DynamicOffsetSampler>();
    }
    // Gauge warnings and fool failures are checked unless the kModOrigin mod is set.
    _gaugeCheck = !(_info->mods & kModOrigin);
    _chart = _info->chart;
    if (!_chart || !_chart->isLoaded()) {
        log->error("Play", "The chart is not loaded or has no notes");
        return false;
    }
    AudioEngine* engine = AudioEngine::getInstance();
    if (!engine) return false;
    _engine = engine;
    // A negative id means the engine gave no track.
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
    // Pausing auto update leaves the stage to drive engine->update() from syncStep, and the paused
    // track stays silent until startPlay.
    _track->pause();
    engine->pauseAutoUpdate();
    // loadMusic needs both _track and _chart, so it must come after they are set.
    loadMusic();
    _trackPosition = std::make_unique<TrackClock>(_track);
    // The clock follows the audio in the steps the card really takes its sound in.
    _clock = std::make_unique<AudioClockSync>(_trackPosition.get(), engine->getDeviceBufferMs());
    const int32_t mods = _info->mods;
    // Dash wins over Rush, and Rush over Slow, so Dash with Slow plays at 1.2. The track and the
    // clock get the same rate.
    _rate = (mods & kModDash) ? 1.2f : (mods & kModRush) ? 1.5f : (mods & kModSlow) ? 0.8f : 1.0f;
    _track->setRate(_rate);
    _clock->setRate(_rate);
    // The offsets are scaled by the rate and truncated. For example, a judge offset of 25 at 1.5
    // becomes 37; onExit divides by the rate again.
    _judgeOffset = static_cast<int32_t>(_judgeOffset * _rate);
    _displayOffset = static_cast<int32_t>(_displayOffset * _rate);
    // The layer gets the play, the stage and the replay before its size and its chart.
    _layer->setUp(_info.get(), this, _replay.get());
    _layer->setViewSize(_visibleSize);
    if (!_layer->loadChart(_chart)) {
        log->error("Play", "2. Create play failed");
        return false;
    }
    buildHud();
    // A mode may have no view; only a created view is added.
    if ((_view = _layer->createView())) addChild(_view, kLayerZ);
    // A script view that brings its own pause button has it used as the HUD's pause button.
    if (auto* scripted = dynamic_cast<KeyScriptView*>(_view); scripted && scripted->getPause())
        _hud->usePauseButton(scripted->getPause());
    // resetPlay ends in checkIntroMask, which shows a mask or starts the play.
    resetPlay();
    _runTime = 0;
    Notification::getInstance()->addObserver(this, kNotifyBackground, [this](int code, void*) {
        onAppBackground(code);
        return false;
    });
    return true;
}

// togglePause from any other state pauses, so a play that is already paused, or one that is
// leaving, is left as it is.
void StagePlay::onAppBackground(int code) {
    // Back in the foreground the play stays paused until the player resumes it.
    if (code == 1 && _state != PlayState::Countdown && !_leaving) togglePause();
}

// The key mode uses the script layer when the chart has a script and the mania layer otherwise. An
// unknown mode returns null, which setUpPlay treats as a failure.
std::unique_ptr<PlayModeLayerBase> StagePlay::createLayer() const {
    switch (_info->mode) {
        case kModeKey:
            if (KeyModeLayer::hasScript(_chart)) return std::make_unique<KeyModeLayer>();
            return std::make_unique<ManiaModeLayer>();
        case kModeStep: return std::make_unique<StepModeLayer>();
        case kModeDJ: return std::make_unique<DJModeLayer>();
        case kModePad: return std::make_unique<PadModeLayer>();
        case kModeCatch: return std::make_unique<CatchModeLayer>();
        case kModeTaiko: return std::make_unique<TaikoModeLayer>();
        default: return nullptr;
    }
}

void StagePlay::loadMusic() {
    // Without music, or when the chart's music cannot be found or read, the
    // chart still plays on a silent track as long as the chart.
    _track->setLength(_chart->lastNoteEnd + 3000.0);
    const std::string name = _chart->record.main_audio();
    if (name.empty()) {
        Logger::getInstance()->info("Play", "No music file, the chart plays without music");
        return;
    }
    const std::string path = _chart->getMusicPath();
    if (path.empty()) {
        Logger::getInstance()->error("Play", "The music file is missing: %s; the chart plays without music",
                                     name.c_str());
        return;
    }
    const int id = _engine->loadFile(path, true);
    AudioSound* sound = id < 0 ? nullptr : _engine->getSound(id);
    if (!sound) {
        Logger::getInstance()->error("Play", "The music file cannot be read: %s; the chart plays without music",
                                     path.c_str());
        return;
    }
    // The music becomes one cell of the track, with its time set to 0.
    _track->setCellTime(_track->addCell(sound, 1.0f), 0);
}

// Both config values are read under the lock before any node is built.
void StagePlay::buildHud() {
    uint8_t dim = 0;
    bool showOffset = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        dim = GlobalConfigBase::getInstance()->dimAlpha;
        showOffset = GlobalConfigBase::getInstance()->showOffset;
    }
    _hud = StageHud::create(this, _chart, dim);
    addChild(_hud);
    // Uses the chart set's original title when there is a set, and the chart's own title
    // otherwise.
    const std::string title = _info->chartSet ? _info->chartSet->record.titleorg() : _chart->title;
    // The pause panel has no speed row for catch or pad.
    const bool withSpeed = _info->mode != kModeCatch && _info->mode != kModePad;
    _pausePanel = PausePanel::create(_visibleSize, title, withSpeed);
    addChild(_pausePanel, kPanelZ);
    // The offset strip is never built in the catch mode. Its height becomes the layer's top inset.
    if (showOffset && _info->mode != kModeCatch && (_offsetPanel = PlaySubOffset::create(_visibleSize, _layer.get()))) {
        addChild(_offsetPanel, kPanelZ);
        _layer->setTopInset(_offsetPanel->getContentSize().height);
    }
}

// When offsets were being learned, the judge offset is written back unscaled. For example, 37 at
// rate 1.5 gives 24.67, which is truncated to 24.
void StagePlay::onExit() {
    Stage::onExit();
    releaseTrack();
    if (_sampler) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userOffset = static_cast<int>(_judgeOffset / _rate);
        _configChanged = true;
    }
}

// Returns the start time of the list's front note, or 0 for a chart with no notes.
int32_t StagePlay::firstNoteTime() const {
    const HitObjectList& notes = _chart->getNotes();
    return notes.empty() ? 0 : notes.front()->start.time;
}

// _runTime keeps counting through the intro and pauses; the double-back timing in pressKey relies
// on it.
void StagePlay::update(float dt) {
    if (_leaving) return;
    const double ms = 1000.0 * dt;
    _runTime += ms;
    _layer->setRunTime(_runTime);
    syncStep(ms);
    updateHud();
    // A failed play keeps syncing its clock but stops advancing notes until resetPlay clears
    // _failed.
    if (_failed || _state == PlayState::Idle || _state == PlayState::Intro || _state == PlayState::Countdown) return;
    if (_layer->isFeeding()) _layer->updateNotes(dt);
    if (_state == PlayState::Ended) return;
    if (_layer->isFinished()) _state = PlayState::Ended;
}

// Does nothing before the play starts or while paused, since Countdown is the paused state.
void StagePlay::syncStep(double ms) {
    if (_state == PlayState::Idle || _state == PlayState::Intro || _state == PlayState::Countdown) return;
    if (_state == PlayState::Ended) {
        // The banner shows once per play, and _bannerCount counts each showing.
        if (!_endReached) {
            _endReached = true;
            ++_bannerCount;
            _hud->showBanner();
        }
        if (_layer->isFeeding() && _layer->isIdle()) _layer->setFeeding(false);
    }
    if (_state == PlayState::Resuming) {
        // The check comes before the subtraction, so the play resumes on the frame after the
        // countdown drops below 3 ms.
        if (_countdown < 3) {
            _layer->setPaused(false);
            _hud->hideCountdown();
            _track->play();
            _state = PlayState::Running;
        }
        _countdown -= ms;
        // The progress is 1 − remaining/1500. For example, 750 ms left shows 0.5.
        if (_state == PlayState::Resuming) _hud->showCountdown(static_cast<float>(1 - _countdown / kResumeCountdown));
    }
    // The engine is stepped here because setUpPlay paused its auto update.
    _engine->update();
    // For example, sync 1000, chart offset 30, judge offset 20 and display offset 15 give chart
    // 1030, judge 1050 and display 1045.
    const double previousJudge = _judgeTime;
    _clock->update(_state, ms);
    _syncTime = _clock->getTime();
    _chartTime = _syncTime + _chart->record.offset();
    _judgeTime = _chartTime + _judgeOffset;
    _displayTime = _chartTime + _displayOffset;
    double advance = _judgeTime - previousJudge;
    // A backwards jump, such as the seek in resetPlay and startPlay, or a NaN reports no advance
    // at all.
    if (std::isnan(advance) || advance < 0) advance = 0;
    _layer->setTimes(_syncTime, _chartTime, _judgeTime, _layer->useJudgeTimeForDisplay() ? _judgeTime : _displayTime,
                     advance);
}

void StagePlay::updateHud() {
    // For example, a first note at 10000 with sync 3000 shows 7 s. At 2000 ms or less ahead, −1
    // hides the prompt.
    if (_hud->isSkipShown()) {
        const double ahead = firstNoteTime() - _syncTime;
        _hud->showSkip(ahead > kLeadIn ? ahead / 1000.0 : -1);
    }
    if (!_gaugeCheck) return;
    const float gauge = _layer->score().getGauge();
    if (gauge < kLowGauge && !_warningShown)
        _warningShown = true;
    else if (gauge > kLowGauge && _warningShown)
        _warningShown = false;
    _hud->setWarning(_warningShown);
    // Only fool plays fail, and only once until resetPlay.
    if (gauge < kEmptyGauge && _info->fool && !_failed) fail();
}

// The flag stops note updates in update, and the music fades out over 2500 ms.
void StagePlay::fail() {
    _failed = true;
    SampleManager::getInstance()->playEffect(kSoundFool);
    _track->fadeOut(kFailFade, 0);
}

void StagePlay::resetPlay() {
    // The second argument is kNotifyPlayPause+1 when the pause ends, while togglePause posts
    // kNotifyPlayPause when pausing.
    Notification::getInstance()->postNotification(kNotifyPlayPause, kNotifyPlayPause + 1, nullptr);
    showPaused(false);
    _hud->hideCountdown();
    _hud->hideBanner();
    _layer->setPaused(false);
    _layer->restart();
    _track->pause();
    _track->clearFades();
    // Stale fades from a failed run are cleared before the fade back in.
    _track->fadeIn(1, 0);
    _clock->reset();
    _endReached = false;
    _failed = false;
    if (_offsetPanel) _offsetPanel->clear();
    if (_sampler) _sampler->reset();
    checkIntroMask();
}

// This runs again each time a mask closes. The first time a mode with an unset bit arrives, the
// bit is stored at once and the intro shows. On the next call the bit is set, so the flow moves on
// to the key mask or startPlay.
void StagePlay::checkIntroMask() {
    const uint32_t bit = introBit(_info->mode);
    bool shown = true;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        if (bit && !(config->introMask & bit)) {
            config->introMask |= bit;
            _configChanged = true;
            shown = false;
        }
    }
    IntroMask* mask = shown ? nullptr : IntroMask::create();
    const float fontSize = LayoutMetrics::getInstance()->getFloat("NormalFont_H") * 1.2f;
    const bool built =
        mask && (_info->mode == kModeTaiko ? mask->initWithScript(_visibleSize, "ani_intro_taiko.vui")
                                           : mask->initWithImage(_visibleSize, introPicture(_info->mode), fontSize));
    // No mask, or a failed build: the key-binding mask comes next, or the play starts.
    if (!built) {
        if (!showKeyBindMask()) {
            _layer->loadKeyBinding();
            startPlay();
        }
        return;
    }
    mask->setTouchEnabled(true);
    // Lifting the tap re-enters this method, which now finds the bit set.
    mask->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) checkIntroMask();
    });
    _introMask = mask;
    addChild(mask, kIntroMaskZ);
    _state = PlayState::Intro;
}

// Closing this mask loads the bindings and re-enters checkIntroMask. Because _keysAsked is now
// set, this returns false there, and the play starts.
bool StagePlay::showKeyBindMask() {
    // Asked once a play: a row the overlay leaves incomplete plays with the layer's own keys.
    if (_keysAsked || !_layer->needsKeyBinding()) return false;
    MaskBase* mask = _layer->showKeyBindMask();
    if (!mask) return false;
    _keysAsked = true;
    if (_introMask) _introMask->removeFromParent();
    mask->setAnchorPoint(Vec2(0.5f, 0.5f));
    mask->setPosition(Vec2(_visibleSize.width / 2, _visibleSize.height / 2));
    mask->_onClose = [this](int) {
        _introMask = nullptr;
        _layer->loadKeyBinding();
        checkIntroMask();
    };
    _introMask = mask;
    addChild(mask, kIntroMaskZ);
    _state = PlayState::Intro;
    return true;
}

void StagePlay::startPlay() {
    if (_introMask) {
        _introMask->removeFromParent();
        _introMask = nullptr;
    }
    // The track starts 2000 ms before chart time 0.
    _track->seek(false, -kLeadIn);
    _syncTime = _chartTime = _judgeTime = _displayTime = -kLeadIn;
    // The views read the layer's times before the next frame's step: they see the new start at once.
    _layer->setTimes(_syncTime, _chartTime, _judgeTime, _displayTime, 0);
    // The skip is offered only for a first note after 3000 ms. Its seconds count from the −2000
    // start: a first note at 8000 shows 10 s.
    _hud->showSkip(firstNoteTime() > kSkipShown ? (firstNoteTime() + kLeadIn) / 1000.0 : -1);
    _track->play();
    _state = PlayState::Running;
    _layer->setFeeding(true);
    // Updates are scheduled only here, and leaveTo unschedules them.
    scheduleUpdate();
    showCursor(false);
}

void StagePlay::showCursor(bool shown) {
    if (_cursor) _cursor->setVisible(shown);
}

void StagePlay::showPaused(bool paused) {
    _hud->setPaused(paused);
    // The cursor shows while paused or during an intro.
    showCursor(paused || _state == PlayState::Intro);
    if (!paused) {
        _pausePanel->hide();
        return;
    }
    refreshPausePanel();
    _pausePanel->show();
}

void StagePlay::refreshPausePanel() {
    char text[32];
    std::snprintf(text, sizeof text, "%+d", _chart->record.offset());
    _pausePanel->setValue(PausePanel::kOffset, text);
    // The dim is shown as a whole percentage: opacity 128 gives 128·100/255 = 50%.
    std::snprintf(text, sizeof text, "%d%%", _hud->getDim()->getOpacity() * 100 / 255);
    _pausePanel->setValue(PausePanel::kDim, text);
    std::snprintf(text, sizeof text, "%+d", _chart->getSpeed());
    _pausePanel->setValue(PausePanel::kSpeed, text);
}

// Countdown is the paused state here. Leaving it returns to the intro, or starts a 1500 ms resume
// countdown after running or resuming, or otherwise plays at once in the saved state.
void StagePlay::togglePause() {
    if (_state == PlayState::Countdown && !_track->isPlaying()) {
        Notification::getInstance()->postNotification(kNotifyPlayPause, kNotifyPlayPause + 1, nullptr);
        showPaused(false);
        if (_savedState == PlayState::Intro) {
            _state = PlayState::Intro;
            _layer->setPaused(false);
        } else if (_savedState == PlayState::Resuming || _savedState == PlayState::Running) {
            _state = PlayState::Resuming;
            _countdown = kResumeCountdown;
            _hud->showCountdown(0);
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
    _hud->hideCountdown();
    _layer->setPaused(true);
    showPaused(true);
    Notification::getInstance()->postNotification(kNotifyPlayPause, kNotifyPlayPause, nullptr);
}

void StagePlay::restart() {
    // A retry counts only when more than 5000 ms past the first note. For example, first note 2000
    // and sync 7500 counts.
    if (_syncTime - firstNoteTime() > 5000) ++_layer->score().restartCount;
    // From the pause, togglePause first undoes the pause, and resetPlay then rebuilds the start.
    togglePause();
    resetPlay();
}

void StagePlay::leaveTo(int stageId) {
    // Updates stop before the switch, even when there is no MainStage.
    unscheduleUpdate();
    if (MainStage* main = MainStage::getInstance()) main->switchTo(stageId);
}

void StagePlay::quit(bool ask) {
    if (ask) {
        // Only one quit dialog at a time.
        if (_dialog) return;
        RichDialog* dialog = RichDialog::createWithSize(_visibleSize);
        if (!dialog) return;
        dialog->addTitle(I18nManager::lookup(kTextQuitTitle), -1);
        dialog->addButton(I18nManager::lookup(kTextQuit), 0, -1);
        dialog->addButton(I18nManager::lookup(kTextStay), 1, -1);
        dialog->setTag(kQuitDialogTag);
        dialog->_onResult = [this](RichDialog* closed, int button) { onDialogClosed(closed, button); };
        showDialog(dialog);
        return;
    }
    if (!tryLeave()) return;
    SampleManager::getInstance()->playEffect(kSoundBack);
    _state = PlayState::Idle;
    _track->pause();
    _info.reset();
    _leave = Leave::Hub;
    leaveTo(kHubStage);
}

void StagePlay::onDialogClosed(Node* dialog, int buttonIndex) {
    Stage::onDialogClosed(dialog, buttonIndex);
    // Only the quit dialog's first button quits; any other button just closes it.
    if (dialog && dialog->getTag() == kQuitDialogTag && buttonIndex == 0) quit(false);
}

void StagePlay::finishPlay() {
    if (!tryLeave()) return;
    {
        std::lock_guard<std::mutex> lock(_handOverMutex);
        std::unique_ptr<Score> score = _layer->takeScore();
        // Plays that are not normal are marked unrecordable; normal plays get the judge's offset
        // statistics.
        if (_info->playType != kPlayNormal)
            score->setRecordable(false);
        else
            _layer->judge().getOffsetStats(score->offsetMean, score->offsetDeviation);
        score->finish();
        if (_info->next && _info->next->carryGauge)
            _info->next->startGauge = static_cast<int32_t>(score->getGauge() * 100);
        // A watched replay hands its own record on, a play the new one.
        std::unique_ptr<PlayRecord> record = _replay ? std::move(_replay) : _layer->takeRecord();
        GlobalCache* cache = GlobalCache::getInstance();
        cache->clearPlayItems();
        // The order matches init's reading: the play is item 0.
        cache->pushPlayItem(_info.release());
        cache->pushPlayItem(score.release());
        cache->pushPlayItem(record.release());
        _leave = Leave::Results;
    }
    leaveTo(kResultStage);
}

void StagePlay::addHitOffset(int32_t offset) {
    if (!_sampler) return;
    _sampler->add(offset);
    // Once the sampler is ready, its mean is taken off the judge offset. For example, a mean of 12
    // turns 37 into 25.
    if (_sampler->isReady()) _judgeOffset -= _sampler->takeMean();
}

int32_t StagePlay::changeSpeed(int32_t delta) {
    // The returned level is the clamped one, which may differ from the request.
    _chart->setSpeed(GlobalConfigBase::clampSpeedLevel(_chart->getSpeed() + delta));
    refreshPausePanel();
    return _chart->getSpeed();
}

int32_t StagePlay::changeChartOffset(int32_t delta) {
    _chart->record.set_offset(_chart->record.offset() + delta);
    // The next syncStep shifts chart time by the new offset; the layer moves its track sounds to
    // match.
    _layer->moveTrackSounds();
    _configChanged = true;
    refreshPausePanel();
    return _chart->record.offset();
}

int StagePlay::changeDim(int delta) {
    // For example, opacity 15 with −10 gives 10. The value is saved to the config as well.
    const int dim = std::clamp(_hud->getDim()->getOpacity() + delta, kDimLowest, 255);
    _hud->getDim()->setOpacity(static_cast<uint8_t>(dim));
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->dimAlpha = static_cast<uint8_t>(dim);
    }
    _configChanged = true;
    refreshPausePanel();
    return dim;
}

void StagePlay::clickAt(const Vec2& point) {
    // The pause button takes precedence over the panel.
    if (_hud->hitsPauseButton(point)) {
        togglePause();
        return;
    }
    switch (_pausePanel->hit(point)) {
        case PausePanel::Action::Retry:
            SampleManager::getInstance()->playEffect(kSoundBell);
            restart();
            break;
        case PausePanel::Action::Back:
            SampleManager::getInstance()->playEffect(kSoundBack);
            quit(true);
            break;
        case PausePanel::Action::OffsetDown: changeChartOffset(-1); break;
        case PausePanel::Action::OffsetUp: changeChartOffset(1); break;
        case PausePanel::Action::DimDown: changeDim(-kDimStep); break;
        case PausePanel::Action::DimUp: changeDim(kDimStep); break;
        case PausePanel::Action::SpeedDown: changeSpeed(-1); break;
        case PausePanel::Action::SpeedUp: changeSpeed(1); break;
        case PausePanel::Action::None: break;
    }
}

void StagePlay::skipIntro() {
    const int32_t first = firstNoteTime();
    // The skip happens only with more than 2000 ms before the first note, and lands 2000 ms ahead
    // of it. For example, first note 20000 and sync 500 seeks to 18000.
    if (first - _syncTime <= kLeadIn) return;
    _hud->showSkip(-1);
    _track->seek(false, first - kLeadIn);
}

void StagePlay::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    const auto* key = static_cast<EventKeyboard*>(event);
    // A missing event counts as not repeated.
    pressKey(static_cast<int>(keyCode), key && key->_isRepeat);
}

void StagePlay::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {
    releaseKey(static_cast<int>(keyCode));
    Stage::onKeyReleased(keyCode, event);
}

Vec2 StagePlay::stagePoint(const Vec2& window) const { return convertToNodeSpace(window); }

bool StagePlay::isFieldInput(const Vec2& point) const {
    if (_leaving || _dialog || _introMask) return false;
    if (_state != PlayState::Running && _state != PlayState::Resuming && _state != PlayState::Ended) return false;
    return !_hud->hitsPauseButton(point) && _pausePanel->hit(point) == PausePanel::Action::None;
}

void StagePlay::onMouseButton(Event* event, bool pressed) {
    auto* mouse = static_cast<EventMouse*>(event);
    const int button = mouse->getMouseButton();
    // Only the left and right buttons are handled.
    if (_leaving || (button != kButtonLeft && button != kButtonRight)) return;
    const Vec2 point = stagePoint(mouse->getLocation());
    // A left press on the pause controls is a click there, unless a dialog is up.
    if (pressed && button == kButtonLeft && !_dialog &&
        (_hud->hitsPauseButton(point) || _pausePanel->hit(point) != PausePanel::Action::None)) {
        clickAt(point);
        return;
    }
    // A button goes to the layer from a press on the field to its release.
    bool& onField = _buttonOnField[button == kButtonLeft ? 0 : 1];
    if (pressed) {
        onField = isFieldInput(point);
        if (!onField) return;
    } else if (!onField) {
        return;
    } else {
        onField = false;
    }
    _layer->onKey(button == kButtonLeft ? kMouseLeft : kMouseRight, pressed);
}

bool StagePlay::onTouchBegan(Touch* touch, Event*) {
    // Whether the touch is play input is decided once, when it begins.
    _touchOnField = isFieldInput(stagePoint(touch->getLocation()));
    touchToLayer(touch, PlayModeLayerBase::TouchPhase::Began);
    return true;
}

void StagePlay::onTouchMoved(Touch* touch, Event*) { touchToLayer(touch, PlayModeLayerBase::TouchPhase::Moved); }

void StagePlay::onTouchEnded(Touch* touch, Event*) {
    touchToLayer(touch, PlayModeLayerBase::TouchPhase::Ended);
    _touchOnField = false;
}

void StagePlay::onTouchCancelled(Touch* touch, Event*) {
    touchToLayer(touch, PlayModeLayerBase::TouchPhase::Cancelled);
    _touchOnField = false;
}

void StagePlay::touchToLayer(Touch* touch, PlayModeLayerBase::TouchPhase phase) {
    if (!_touchOnField || _leaving) return;
    // The current and previous points are both turned into stage coordinates.
    _layer->onTouch({stagePoint(touch->getLocation()), stagePoint(touch->getPreviousLocation())}, phase);
}

void StagePlay::pressKey(int code, bool repeated) {
    if (repeated || _leaving) return;
    if (code == kEscape || code == kBackspace) {
        // Two back keys within 150 ms quit without asking. Otherwise the back key finishes an
        // ended play, closes a dialog, or toggles the pause. Every case restarts the 150 ms
        // window.
        if (_runTime - _lastBackKey < kDoubleBack)
            quit(false);
        else if (_layer->isFinished())
            finishPlay();
        else if (_dialog) {
            _dialog->removeFromParent();
            _dialog = nullptr;
        } else
            togglePause();
        _lastBackKey = _runTime;
        return;
    }
    // Enter with a dialog up confirms the quit.
    if (isEnter(code) && _dialog) {
        quit(false);
        return;
    }
    // The layer gets the key first; only keys it does not take go on to Stage.
    if (_layer->onKey(code, true)) return;
    Stage::onKeyPressed(static_cast<EventKeyboard::KeyCode>(code), nullptr);
}

void StagePlay::releaseKey(int code) {
    if (_leaving) return;
    // The layer gets the release first. After that come advancing the intro, skipping, finishing,
    // and the pause keys, in that order.
    if (_layer->onKey(code, false)) return;
    if (_state == PlayState::Intro && _introMask && (isEnter(code) || code == kSpace)) {
        checkIntroMask();
        return;
    }
    // 3000 matches kSkipShown; skipIntro repeats its own lead-in check.
    if (isEnter(code) && firstNoteTime() > 3000 && _state == PlayState::Running) {
        SampleManager::getInstance()->playEffect(kSoundClick);
        skipIntro();
        return;
    }
    if (_endReached && (isEnter(code) || code == kSpace)) {
        SampleManager::getInstance()->playEffect(kSoundClick);
        finishPlay();
        return;
    }
    if (_state != PlayState::Countdown) return;
    // While paused, 1 resumes, 2 retries and 3 quits.
    if (code == kDigit3)
        quit(false);
    else if (code == kDigit2)
        restart();
    else if (code == kDigit1)
        togglePause();
}
