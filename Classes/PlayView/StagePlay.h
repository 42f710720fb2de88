#pragma once
#include <cstdint>
#include <memory>

#include "AudioClockSync.h"
#include "DynamicOffsetSampler.h"
#include "PlayModeLayerBase.h"

class AudioTrack;
class PlayInfo;
class TrackPosition;
class VtChart;

// The play screen: builds the track, the clock and the mode layer of one
// play, runs its states every frame (set-up, running, paused, resume
// countdown, ended), takes the controls and hands the results over once.
class StagePlay {
public:
    static constexpr double kLeadIn = 2000;           // ms of silence before the chart's time 0
    static constexpr double kResumeCountdown = 1500;  // ms
    static constexpr double kDoubleBack = 150;        // ms between two back keys that quit

    // Where the stage leaves to.
    enum class Leave { Stay, Hub, Results };

    StagePlay();
    ~StagePlay();
    StagePlay(const StagePlay&) = delete;
    StagePlay& operator=(const StagePlay&) = delete;

    // Takes the play options (and the replay to watch, when given); false,
    // with the reason logged, when the play cannot start.
    bool init(std::unique_ptr<PlayInfo> info, std::unique_ptr<PlayRecord> replay = nullptr);
    // One engine frame of dt seconds.
    void update(float dt);

    void onKeyPressed(int code, bool repeated = false);
    void onKeyReleased(int code);
    void togglePause();
    void restart();
    void quit();
    void finishPlay();
    // A timed hit of the layer (note time − hit time, ms): feeds the offset learner.
    void addHitOffset(int32_t offset);

    int32_t getState() const { return _state; }
    int32_t getSavedState() const { return _savedState; }
    double getSyncTime() const { return _syncTime; }
    double getJudgeTime() const { return _judgeTime; }
    double getCountdown() const { return _countdown; }
    float getRate() const { return _rate; }
    bool isEndReached() const { return _endReached; }
    bool isGaugeWarningShown() const { return _warningShown; }
    Leave getLeave() const { return _leave; }
    int getResultBannerCount() const { return _bannerCount; }
    PlayModeLayerBase* getLayer() { return _layer.get(); }
    AudioTrack* getTrack() { return _track; }
    // The hand-over to the results, filled by finishPlay.
    PlayInfo* getPlayInfo() { return _info.get(); }
    const PlayRecord* getHandedRecord() const { return _handedRecord; }

private:
    std::unique_ptr<PlayModeLayerBase> createLayer() const;
    bool loadMusic();
    void syncStep(double ms);
    void updateHud();
    void resetPlay();
    void startPlay();
    void skipIntro();
    int32_t firstNoteTime() const;

    std::unique_ptr<PlayInfo> _info;
    std::unique_ptr<PlayRecord> _replay;
    VtChart* _chart = nullptr;
    std::unique_ptr<PlayModeLayerBase> _layer;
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
    bool _gaugeCheck = true;
    bool _endReached = false;
    bool _left = false;
    double _lastBackKey = -1e9;
    Leave _leave = Leave::Stay;
    int _bannerCount = 0;
    const PlayRecord* _handedRecord = nullptr;
};
