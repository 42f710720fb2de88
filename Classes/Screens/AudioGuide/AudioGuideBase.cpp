/*
 * Runs the audio offset guide. init registers the event handler when a global delegate exists,
 * draws the background, picks a key-sound manager and builds a track holding the metronome,
 * followed by a clock synchroniser. The start control rewinds the track into a count-in and sets
 * running. Each update then advances the clock, derives sync, user and display times and moves the
 * marks, until the track stops. Taps go to the OffsetCalibration, whose new offsets setUserOffset
 * stores and shows. A subclass supplies the text, list and mark nodes.
 */
#include "AudioGuideBase.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "Animation/AnimationGroup.h"
#include "AudioClockSync.h"
#include "AudioEngine.h"
#include "AudioTrack.h"
#include "GlobalConfigBase.h"
#include "Input/EventDelegate.h"
#include "KeySoundManager.h"
#include "KeySoundManagerFMOD.h"
#include "Logger.h"
#include "MainStage.h"
#include "PreviewManager.h"
#include "SampleManager.h"
#include "Script/UISSheets.h"
#include "StageIds.h"
#include "TrackClock.h"
#include "Widgets/TileSprite.h"
#include "cocos2d.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

constexpr const char* kMetronome = "tempo90.ogg";
constexpr const char* kTapSoundFile = "hit-1.ogg";
constexpr const char* kBackgroundTile = "ui-bg-hex.png";
constexpr int kBackgroundZ = -10;
constexpr uint8_t kTileOpacity = 80;
// The metronome track runs on a second past the sound, so the last beat is
// heard out before the guide stops.
constexpr double kTrackTailMs = 1000;
constexpr int kLeaveSound = 1;
constexpr double kFrameInterval = 1.0 / 60;

struct Settings {
    bool useNke;
    int effectVolume;
    int mainVolume;
};

// Copies the three config fields while holding configMutex.
Settings readSettings() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    return {config->useNke, config->effectVolume, config->mainVolume};
}

}  // namespace

AudioGuideBase::AudioGuideBase() = default;

// The synchroniser, which reads through _trackClock, is dropped before the track is released. Ids
// are released only if they were obtained, the frame interval is set to 1/60 s, and the handler is
// unregistered only if init registered it.
AudioGuideBase::~AudioGuideBase() {
    _clock.reset();
    if (_trackId >= 0) AudioEngine::getInstance()->releaseTrack(_trackId);
    if (_metronomeId >= 0) AudioEngine::getInstance()->releaseSound(_metronomeId);
    Director::getInstance()->setAnimationInterval(kFrameInterval);
    if (_handlerRegistered && globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
}

bool AudioGuideBase::init() {
    if (!Stage::init()) return false;
    _calibration.start();

    if (globalEventDelegate) {
        globalEventDelegate->registerDelegate(
            kEventTag, [this](int code, Node* node, Vec2 point) { return onEvent(code, node, point); });
        _handlerRegistered = true;
    }

    auto* gradient = LayerGradient::create(Color4B(9, 11, 12, 255), Color4B(27, 32, 36, 255));
    // Our engine's gradient multiplies its two colours by the layer's own
    // colour, which init sets to the start colour: white leaves them as given.
    gradient->setColor(Color3B::WHITE);
    gradient->setContentSize(_visibleSize);
    addChild(gradient, kBackgroundZ);
    // The tile layer is optional: a missing image is only logged, and the gradient still shows.
    if (uissheets::resolveImage(kBackgroundTile, kBackgroundTile, "") != uissheets::Found::None) {
        TileSprite* tiles = TileSprite::create();
        tiles->setContentSize(_visibleSize);
        tiles->setOpacity(kTileOpacity);
        tiles->setTile(kBackgroundTile, 1.0f);
        addChild(tiles, kBackgroundZ);
    } else {
        Logger::getInstance()->error("AudioGuide", "Missing picture %s", kBackgroundTile);
    }

    const Settings settings = readSettings();
    if (settings.useNke)
        _keySounds = KeySoundManager::getInstance();
    else
        _keySounds = KeySoundManagerFMOD::getInstance();
    // Config volumes are percentages: effectVolume 80 gives 0.8.
    _keySounds->setVolume(static_cast<float>(settings.effectVolume) / 100.0f);
    _tapSound = _keySounds->load(kTapSoundFile, true);

    AudioEngine* engine = AudioEngine::getInstance();
    _trackId = engine->createTrack();
    // Without a track there is no clock, so update never advances and the start control does
    // nothing, yet init still succeeds.
    if (AudioTrack* track = engine->getTrack(_trackId)) {
        _trackClock = std::make_unique<TrackClock>(_trackId);
        _clock = std::make_unique<AudioClockSync>(_trackClock.get(), engine->getDspBufferLength(true));
        _metronomeId = engine->loadResource(kMetronome, true);
        AudioSound* metronome = engine->getSound(_metronomeId);
        if (!metronome) {
            Logger::getInstance()->error("AudioGuide", "Cannot load %s", kMetronome);
            return false;
        }
        // A single cell at time 0 plays the metronome once, and the length adds the 1 s tail.
        // update ends the run once the track no longer plays.
        track->setCellTime(track->addCell(metronome, 1.0f), 0);
        track->setLength(metronome->getLength() + kTrackTailMs);
        track->setVolume(static_cast<float>(settings.mainVolume) / 100.0f);
    }

    _running = false;
    PreviewManager::getInstance()->stopMenuMusic();
    scheduleUpdate();
    return true;
}

void AudioGuideBase::update(float dt) {
    Stage::update(dt);
    if (!_running || !_clock) return;
    // Advances the clock by the frame time in ms (dt 0.016 gives 16).
    _clock->update(PlayState::Running, dt * 1000.0);
    _syncTime = _clock->getTime();
    // Example: sync 1000, user offset 20 and graphic offset -10 give user time 1020 and display
    // time 1010. Taps use the sync and user times; marks use the display time.
    _userTime = _syncTime + userOffset();
    _displayTime = _userTime + graphicOffset();
    if (_marksShown) placeMarks();

    AudioTrack* track = AudioEngine::getInstance()->getTrack(_trackId);
    // A stopped or missing track ends the run and hides the marks; tap then ignores input until
    // start is pressed again.
    if (!track || !track->isPlaying()) {
        _running = false;
        _syncTime = 0;
        if (_markList) _markList->setVisible(false);
    }
}

// Full opacity up to 0.3 of the width from the centre, none beyond 0.4, linear between. Width
// 1000: x = 250 gives 255, x = -350 gives 127, x = 400 gives 0.
int AudioGuideBase::markOpacity(double x, double visibleWidth) {
    const double distance = std::fabs(x);
    const double fadeStart = kFadeStart * visibleWidth, fadeEnd = kFadeEnd * visibleWidth;
    if (distance > fadeEnd) return 0;
    if (distance <= fadeStart) return 255;
    return static_cast<int>(255.0 * (fadeEnd - distance) / (fadeEnd - fadeStart));
}

void AudioGuideBase::placeMarks() {
    for (size_t k = 0; k < _marks.size(); ++k) {
        // Mark k stands at beat k: a beat 100 ms after the display time sits at x = 40, and one
        // already passed sits at a negative x.
        const double x = (static_cast<double>(k) * OffsetCalibration::kBeatMs - _displayTime) * kPointsPerMs;
        _marks[k]->setPositionX(static_cast<float>(x));
        _marks[k]->setOpacity(static_cast<uint8_t>(markOpacity(x, _visibleSize.width)));
    }
}

void AudioGuideBase::setUserOffset(int ms) {
    _calibration.setUserOffset(ms);
    _configChanged = true;
    char text[16];
    // "%+d" always shows a sign: 5 shows as +5, 0 as +0.
    std::snprintf(text, sizeof text, "%+d", ms);
    showText(_userOffsetText, text);
}

void AudioGuideBase::clearSamples(bool reset) {
    _calibration.clearSamples(reset);
    if (reset) {
        _configChanged = true;
        setUserOffset(0);
    }
}

void AudioGuideBase::tap() {
    if (!_running) return;
    // The calibration decides whether the tap counts; an uncounted tap gets no sound, text or
    // marker.
    const OffsetCalibration::Tap result = _calibration.tap(_syncTime, _userTime);
    if (!result.counted) return;
    if (_tapSoundOn && _keySounds) _keySounds->play(_tapSound);

    char text[32];
    // Sign and one decimal: 12.34 shows as +12.3.
    std::snprintf(text, sizeof text, "%+.1f", result.deviation);
    showText(_deviationText, text);

    if (_tapMarker) {
        // The marker appears at half opacity over the beat the tap was matched to, then fades out
        // over 600 ms.
        const double x = (result.beat * OffsetCalibration::kBeatMs - _displayTime) * kPointsPerMs;
        _tapMarker->setPositionX(static_cast<float>(x));
        _tapMarker->setOpacity(kTapMarkerOpacity);
        _tapMarker->getAnimationGroup()->fadeOut(kTapMarkerFadeMs, kAnimReplace | kAnimFromCurrent);
    }
    // A finished group leaves a new user offset in the calibration; setUserOffset stores it back
    // and shows it.
    if (result.groupDone) {
        _configChanged = true;
        setUserOffset(_calibration.userOffset());
    }
}

bool AudioGuideBase::onEvent(int code, Node* node, Vec2 point) {
    if (code != kPointerPress || !node) return false;
    AudioTrack* track = AudioEngine::getInstance()->getTrack(_trackId);
    switch (node->getTag()) {
        case kControlLeave:
            // The stage switches to song selection only when tryLeave agrees, but the press is
            // consumed either way.
            if (tryLeave()) {
                SampleManager::getInstance()->playEffect(kLeaveSound);
                if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageSongSelect);
            }
            return true;
        // The offset steps return false, so the press is reported as not consumed.
        case kControlOffsetUp: setUserOffset(userOffset() + 1); return false;
        case kControlOffsetDown: setUserOffset(userOffset() - 1); return false;
        case kControlReset:
            // Reset only pauses the track, so start can later seek and play it again.
            if (track) track->pause();
            _running = false;
            clearSamples(true);
            return true;
        case kControlStart:
            if (!track) return true;
            // Pause, seek to -1500 ms, then play: this restarts from the count-in even while
            // already running.
            track->pause();
            track->seek(false, kStartMs);
            track->play();
            // The click on the start control may also reach the tap handler:
            // until the next frame the times are those of the count-in, where
            // no tap counts, not those left from before.
            _syncTime = kStartMs;
            _userTime = _syncTime + userOffset();
            _displayTime = _userTime + graphicOffset();
            _running = true;
            if (_markList) _markList->setVisible(true);
            return true;
        default: return false;
    }
}

void AudioGuideBase::setMarksShown(bool shown) {
    _marksShown = shown;
    for (Node* mark : _marks) mark->setVisible(shown);
}

void AudioGuideBase::showText(Node* node, const std::string& text) {
    // A node of neither kind, or a null node, is left unchanged.
    if (auto* label = dynamic_cast<ui::Text*>(node))
        label->setString(text);
    else if (auto* plain = dynamic_cast<Label*>(node))
        plain->setString(text);
}
