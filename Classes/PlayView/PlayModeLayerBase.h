#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "JudgeBase.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "PlayRecord.h"
#include "Score.h"

namespace cocos2d {
class Node;
}
class HitObject;
class KeySoundManagerBase;
class MaskBase;
class PlayInfo;
class StagePlay;
class VtChart;

// One play mode on the play stage: owns the judge, the score and the play
// record of the play, receives the stage's times every frame and the input,
// and tells the stage when the chart is over.
//
// The mode's drawing is a separate engine node made by createView: it keeps a
// pointer to its layer and reads the layer's state (notes, judge, score,
// times) in its own scheduled update. The stage adds that node to its scene
// graph after loadChart and releases it with the stage; the layer never
// draws and never holds the node.
class PlayModeLayerBase {
public:
    virtual ~PlayModeLayerBase();

    // The stage's hand-over: play options, owner stage, the replay to watch
    // (null for a live or automatic play).
    void setUp(PlayInfo* info, StagePlay* stage, const PlayRecord* replay);
    // The size the play is drawn at (the stage's visible size, turned when the
    // stage is rotated); given before loadChart.
    void setViewSize(const cocos2d::Size& size) { _viewSize = size; }
    // The height the stage's own panels cover along the top of the view (the
    // offset strip); the views keep their numbers and gauge below it. Given
    // before createView.
    void setTopInset(float points) { _topInset = points; }
    float topInset() const { return _topInset; }
    // The mode's drawing as one autoreleased node, built after loadChart;
    // null for a mode that draws nothing.
    virtual cocos2d::Node* createView() { return nullptr; }
    // Prepares the chart; false (with the reason logged) when it cannot be played.
    virtual bool loadChart(VtChart* chart) = 0;
    // Back to the first frame: judge, score and record cleared, restart counted.
    virtual void restart();
    // Judges and moves the notes to the current times.
    virtual void updateNotes(double dt) = 0;
    // A key code from the keyboard or the mouse; true when the layer used it.
    virtual bool onKey(int code, bool pressed) = 0;
    // One touch on the field (the left button is one on the desktop), its
    // points in the stage's coordinates: where it is now and where it was at
    // its previous event. A mode without touch play ignores it.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    struct TouchPoint {
        cocos2d::Vec2 location;
        cocos2d::Vec2 previous;
    };
    virtual void onTouch(const TouchPoint& touch, TouchPhase phase) {}
    // Every note is judged.
    virtual bool isFinished() const = 0;
    // Nothing left to animate after the end.
    virtual bool isIdle() const { return true; }
    virtual void setPaused(bool paused) { _paused = paused; }
    virtual bool useJudgeTimeForDisplay() const { return false; }

    // The player's keys. A layer with a row of the key-binding store plays
    // with that row's keys; before a play whose row is incomplete the stage
    // shows the overlay that asks for them (made by the factory the program
    // sets), then calls loadKeyBinding. A layer without a row keeps its own keys.
    static constexpr int32_t kNoBindingRow = 15;
    using KeyBindOverlayFactory = std::function<MaskBase*(int mode, int row, int keyCount)>;
    static void setKeyBindOverlayFactory(KeyBindOverlayFactory factory);
    virtual int32_t bindingRow() const { return kNoBindingRow; }
    // The key count the overlay is made with.
    virtual int bindingKeyCount() const { return 0; }
    // False while touch input is on or without a row; else true while a key
    // the layer uses is unbound.
    virtual bool needsKeyBinding() const;
    // A new overlay for the layer's row, or null (no row, or no factory).
    MaskBase* showKeyBindMask() const;
    // Takes the keys of the layer's row (a row still incomplete changes nothing).
    void loadKeyBinding();

    // The sounds of the notes, at "effect_volume". A live play with
    // "key_sound" on loads the hit sound "key_sound_type" names and the notes'
    // own sounds into the key-sound player (the BASS one with "use_nke", else
    // the engine's), and each press plays one. Otherwise (automatic play, a
    // watched replay, "key_sound" off) the notes' own sounds are laid on the
    // play's track at their note times, where the mixer starts each on its
    // exact sample; a note without one takes the hit sound when "key_sound" is
    // on. Presses then play nothing. Without effect volume there is no sound.
    static constexpr int kNoKeySounds = -2;
    void loadSounds(const std::vector<HitObject*>& notes);
    // Whether the notes' sounds go on the track rather than to the presses.
    bool keySoundsOnTrack() const;
    // The note's own sound, or the hit sound for a note without one (or no note).
    void playKeySound(const HitObject* note);
    // The hit sound's index in the key-sound player: -1 without one, -2 when
    // presses play nothing at all.
    int hitSound() const { return _hitSound; }
    // Puts the track's sounds at their note times again after the chart's
    // offset changed (a note at chart time t sounds at track time t - offset).
    void moveTrackSounds();

    // The stage's clocks for this frame (ms).
    void setTimes(double sync, double chart, double judge, double display, double judgeAdvance);
    void setRunTime(double ms) { _runTime = ms; }
    bool isFeeding() const { return _feeding; }
    void setFeeding(bool on) { _feeding = on; }
    bool isPaused() const { return _paused; }
    bool isReplay() const { return _replay != nullptr; }
    bool isAuto() const;
    // True while the player's own keys and touches play: not paused, not auto, not a replay.
    bool takesPlayerInput() const { return !_paused && !isAuto() && !_replay; }

    JudgeBase& judge() { return *_judge; }
    Score& score() { return *_score; }
    PlayRecord& record() { return _record; }
    // The score and the new record leave the layer for the results (the
    // layer keeps an empty score and record, so late frames stay safe).
    std::unique_ptr<Score> takeScore();
    std::unique_ptr<PlayRecord> takeRecord();

    // What the views read.
    const PlayInfo* info() const { return _info; }
    VtChart* chart() const;
    const cocos2d::Size& viewSize() const { return _viewSize; }
    // The size the field is laid out in: the view size, or the director's
    // visible size for a layer played outside a stage.
    cocos2d::Size fieldSize() const;
    double syncTime() const { return _syncTime; }
    double chartTime() const { return _chartTime; }
    double judgeTime() const { return _judgeTime; }
    double displayTime() const { return _displayTime; }
    double judgeAdvance() const { return _judgeAdvance; }
    double runTime() const { return _runTime; }

protected:
    // The layer's keys from a complete binding row.
    virtual void takeBoundKeys(const int* row) = 0;
    // Scores a code and passes a timed hit's offset on to the stage.
    void report(int code, int32_t offset, bool timed);
    // Records one cell of input at the current judge time.
    void recordKey(int32_t time, int type, uint8_t lane);
    // Lays an engine sound on the play's track to start at a chart time; the
    // track grows to hold it to its end. False without a track or sound.
    bool layOnTrack(int soundId, float volume, int32_t chartMs);

    PlayInfo* _info = nullptr;
    StagePlay* _stage = nullptr;
    cocos2d::Size _viewSize;
    float _topInset = 0;
    const PlayRecord* _replay = nullptr;
    std::unique_ptr<JudgeBase> _judge;
    std::unique_ptr<Score> _score = std::make_unique<Score>();
    PlayRecord _record;
    double _syncTime = 0;
    double _chartTime = 0;
    double _judgeTime = 0;
    double _displayTime = 0;
    double _judgeAdvance = 0;
    double _runTime = 0;
    bool _paused = false;
    bool _feeding = false;
    KeySoundManagerBase* _keySounds = nullptr;
    int _hitSound = kNoKeySounds;

private:
    struct TrackSound {
        int cell;
        int32_t chartMs;
    };
    double trackTime(int32_t chartMs) const;
    std::vector<TrackSound> _trackSounds;
};
