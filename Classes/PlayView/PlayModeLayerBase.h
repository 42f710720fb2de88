#pragma once
#include <cstdint>
#include <memory>

#include "JudgeBase.h"
#include "PlayRecord.h"
#include "Score.h"

class PlayInfo;
class StagePlay;
class VtChart;

// One play mode on the play stage: owns the judge, the score and the play
// record of the play, receives the stage's times every frame and the input,
// and tells the stage when the chart is over.
class PlayModeLayerBase {
public:
    virtual ~PlayModeLayerBase() = default;

    // The stage's hand-over: play options, owner stage, the replay to watch
    // (null for a live or automatic play).
    void setUp(PlayInfo* info, StagePlay* stage, const PlayRecord* replay);
    // Prepares the chart; false (with the reason logged) when it cannot be played.
    virtual bool loadChart(VtChart* chart) = 0;
    // Back to the first frame: judge, score and record cleared, restart counted.
    virtual void restart();
    // Judges and moves the notes to the current times.
    virtual void updateNotes(double dt) = 0;
    // A key code from the keyboard or the mouse; true when the layer used it.
    virtual bool onKey(int code, bool pressed) = 0;
    // Every note is judged.
    virtual bool isFinished() const = 0;
    // Nothing left to animate after the end.
    virtual bool isIdle() const { return true; }
    virtual void setPaused(bool paused) { _paused = paused; }
    virtual bool useJudgeTimeForDisplay() const { return false; }

    // The stage's clocks for this frame (ms).
    void setTimes(double sync, double chart, double judge, double display, double judgeAdvance);
    void setRunTime(double ms) { _runTime = ms; }
    bool isFeeding() const { return _feeding; }
    void setFeeding(bool on) { _feeding = on; }
    bool isPaused() const { return _paused; }
    bool isReplay() const { return _replay != nullptr; }
    bool isAuto() const;

    JudgeBase& judge() { return *_judge; }
    Score& score() { return *_score; }
    PlayRecord& record() { return _record; }
    // The record handed to the results: the replay's own record when one was watched.
    const PlayRecord* handedRecord() const { return _replay ? _replay : &_record; }
    double judgeTime() const { return _judgeTime; }
    double displayTime() const { return _displayTime; }

protected:
    // Scores a code and passes a timed hit's offset on to the stage.
    void report(int code, int32_t offset, bool timed);
    // Records one cell of input at the current judge time.
    void recordKey(int32_t time, int type, uint8_t lane);

    PlayInfo* _info = nullptr;
    StagePlay* _stage = nullptr;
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
};
