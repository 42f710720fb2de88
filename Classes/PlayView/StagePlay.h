#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "AudioClockSync.h"
#include "DynamicOffsetSampler.h"
#include "PlayModeLayerBase.h"
#include "Stage.h"

class AudioEngine;
class AudioTrack;
class PausePanel;
class PlaySubOffset;
class PlayInfo;
class StageHud;
class TrackPosition;
class VtChart;

// The play screen (stage 2): takes the play handed over by the hub or the
// results, builds the track, the clock and the mode layer of one play, runs
// its states every frame (set-up, intro mask, running, paused, resume
// countdown, ended), takes the controls and hands the results over once.
class StagePlay : public Stage {
public:
    static constexpr double kLeadIn = 2000;           // ms of silence before the chart's time 0
    static constexpr double kResumeCountdown = 1500;  // ms
    static constexpr double kDoubleBack = 150;        // ms between two back keys that quit
    static constexpr int kQuitDialogTag = 4;
    // The screens the play leaves to.
    static constexpr int kHubStage = 1;
    static constexpr int kResultStage = 3;

    // Where the stage leaves to.
    enum class Leave { Stay, Hub, Results };

    // A play stage of the hand-over list's play (item 0) and replay (item 1,
    // optional), or null (with the reason logged) when it cannot start.
    static StagePlay* create();

    StagePlay();
    ~StagePlay() override;

    bool init() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    void onDialogClosed(cocos2d::Node* dialog, int buttonIndex) override;
    // Touches on the stage: every one that begins is claimed; those that begin
    // on the field while the play runs go on to the layer, those on the pause
    // button or panel stay with the stage.
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // The controls by engine key code (keys, and 169/170 for the mouse buttons).
    void pressKey(int code, bool repeated = false);
    void releaseKey(int code);
    void togglePause();
    void restart();
    // With ask, opens the quit dialog; without, leaves to the hub once.
    void quit(bool ask = false);
    // Hands the play, its score and its record to the results once.
    void finishPlay();
    // A timed hit of the layer (note time − hit time, ms): feeds the offset learner.
    void addHitOffset(int32_t offset);
    // The chart's scroll speed level moved by delta (clamped); the new level.
    int32_t changeSpeed(int32_t delta);
    // The chart's offset moved by delta ms; the new offset.
    int32_t changeChartOffset(int32_t delta);
    // The background dim moved by delta (clamped to 10..255); the new opacity.
    int changeDim(int delta);

    int32_t getState() const { return _state; }
    int32_t getSavedState() const { return _savedState; }
    double getSyncTime() const { return _syncTime; }
    double getJudgeTime() const { return _judgeTime; }
    double getCountdown() const { return _countdown; }
    float getRate() const { return _rate; }
    int32_t getJudgeOffset() const { return _judgeOffset; }
    int32_t getDisplayOffset() const { return _displayOffset; }
    bool isLearningOffset() const { return _sampler != nullptr; }
    bool isEndReached() const { return _endReached; }
    bool isGaugeWarningShown() const { return _warningShown; }
    // A fools' day play whose gauge ran out: the music fades and the notes
    // stop until a retry.
    bool isFailed() const { return _failed; }
    Leave getLeave() const { return _leave; }
    int getResultBannerCount() const { return _bannerCount; }
    PlayModeLayerBase* getLayer() { return _layer.get(); }
    // The mode's drawing in the stage's scene graph (null for a mode without one).
    cocos2d::Node* getView() const { return _view; }
    AudioTrack* getTrack() { return _track; }
    StageHud* getHud() const { return _hud; }
    PausePanel* getPausePanel() const { return _pausePanel; }
    // The strip of hit offsets (null unless "show_offset" is on, and never in the catch mode).
    PlaySubOffset* getOffsetPanel() const { return _offsetPanel; }
    PlayInfo* getPlayInfo() { return _info.get(); }

private:
    bool setUpPlay();
    std::unique_ptr<PlayModeLayerBase> createLayer() const;
    void loadMusic();
    void readOffsets();
    void syncStep(double ms);
    void updateHud();
    void resetPlay();
    void checkIntroMask();
    // Shows the overlay that asks for the mode's keys when the play needs them; false otherwise.
    bool showKeyBindMask();
    void startPlay();
    void fail();
    // The application went to the background (code 1) or came back (0).
    void onAppBackground(int code);
    void skipIntro();
    void leaveTo(int stageId);
    void releaseTrack();
    void onMouseButton(cocos2d::Event* event, bool pressed);
    void clickAt(const cocos2d::Vec2& point);
    // A point of the window in the stage's own coordinates (turned with the stage).
    cocos2d::Vec2 stagePoint(const cocos2d::Vec2& window) const;
    // Whether a touch or click beginning at the point is play input: the
    // play runs, no dialog or mask is up, and the point is off the pause
    // button and panel.
    bool isFieldInput(const cocos2d::Vec2& point) const;
    void touchToLayer(cocos2d::Touch* touch, PlayModeLayerBase::TouchPhase phase);
    void buildHud();
    void refreshPausePanel();
    void showPaused(bool paused);
    void showCursor(bool shown);
    int32_t firstNoteTime() const;

    std::unique_ptr<PlayInfo> _info;
    std::unique_ptr<PlayRecord> _replay;
    VtChart* _chart = nullptr;
    std::unique_ptr<PlayModeLayerBase> _layer;
    cocos2d::Node* _view = nullptr;
    cocos2d::Node* _introMask = nullptr;
    bool _keysAsked = false;
    StageHud* _hud = nullptr;
    PausePanel* _pausePanel = nullptr;
    PlaySubOffset* _offsetPanel = nullptr;
    AudioEngine* _engine = nullptr;
    int _trackId = -1;
    AudioTrack* _track = nullptr;
    std::unique_ptr<TrackPosition> _trackPosition;
    std::unique_ptr<AudioClockSync> _clock;
    std::unique_ptr<DynamicOffsetSampler> _sampler;
    float _rate = 1.0f;
    double _runTime = 0;
    double _syncTime = 0;
    double _chartTime = 0;
    double _judgeTime = 0;
    double _displayTime = 0;
    int32_t _judgeOffset = 0;
    int32_t _displayOffset = 0;
    double _countdown = 0;
    int32_t _state = PlayState::Idle;
    int32_t _savedState = PlayState::Idle;
    bool _warningShown = false;
    bool _failed = false;
    bool _gaugeCheck = true;
    bool _endReached = false;
    double _lastBackKey = -1e9;
    // The touch that went to the layer when it began (the engine has one at a time).
    bool _touchOnField = false;
    // The mouse buttons whose press went to the layer: only their releases follow.
    bool _buttonOnField[2] = {};
    Leave _leave = Leave::Stay;
    int _bannerCount = 0;
    std::mutex _handOverMutex;
};
