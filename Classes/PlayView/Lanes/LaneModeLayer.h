#pragma once
#include <memory>
#include <vector>

#include "HitObject.h"
#include "PlayModeLayerBase.h"
#include "Processor.h"

// The play of the modes whose notes lie in lanes (key columns, step arrows,
// turntable lanes, pad cells), each lane with a key: judges presses and
// releases, misses notes left too long, ends holds, plays itself in auto play
// and feeds a replay's cells back by time. A mode says which notes are its
// own, in which lane, and how Flip turns its lanes.
class LaneModeLayer : public PlayModeLayerBase {
public:
    static constexpr int32_t kGiveUp = 250;  // ms; a note still unjudged this late is missed

    // The scroll speed factor of the rate mods: a faster track scrolls a little slower.
    static double rateSpeedFactor(int32_t mods);

    bool loadChart(VtChart* chart) override;
    void restart() override;
    void updateNotes(double dt) override;
    bool onKey(int code, bool pressed) override;
    bool isFinished() const override;

    // Engine key codes of the lanes, in lane order.
    void setKeyBinding(std::vector<int> codes) { _binding = std::move(codes); }
    const std::vector<int>& keyBinding() const { return _binding; }
    int keyCount() const { return _keys; }
    int bindingKeyCount() const override { return _keys; }
    const std::vector<int>& columnMap() const { return _columnMap; }
    const NoteScrollList& positions() const { return *_positions; }
    // The judgements of the play in order: (judge time, code).
    const std::vector<std::pair<int32_t, int>>& judgements() const { return _judgements; }

    // What the lane view draws: the mode's notes in chart order with their
    // scroll positions and play lanes, the tempo segments, the held lanes and
    // the note time and lane of each judgement.
    struct LaneNote {
        const NoteScrollPosition* position;
        uint8_t lane;
    };
    const std::vector<LaneNote>& laneNotes() const { return _laneNotes; }
    const SpeedSegmentList& segments() const { return *_segments; }
    bool isLaneHeld(int lane) const { return lane >= 0 && lane < _keys && _held[lane]; }
    // Which action of its note a judgement is for.
    enum NotePart : uint8_t { kTap, kHoldHead, kHoldEnd };
    struct JudgementMark {
        int32_t noteTime;
        uint8_t lane;
        NotePart part;
    };
    const std::vector<JudgementMark>& judgementMarks() const { return _marks; }

protected:
    // The chart lane of one of the mode's notes; -1 for a note the mode does not play.
    virtual int chartLane(const HitObject* note) const = 0;
    virtual void setPlayLane(HitObject* note, int lane) const = 0;
    // The lanes the mode has for the chart (at least one more than the highest lane used).
    virtual int laneCount(VtChart* chart, int highestLane) const { return highestLane + 1; }
    virtual std::vector<int> defaultBinding(int lanes) const = 0;
    // The lane a chart lane is played in under Flip.
    virtual int flipped(int lane) const { return _keys - 1 - lane; }
    // The judge and score of the mode, by the play's mods.
    virtual void makeRules(int32_t mods) = 0;
    // The lane a key of the binding plays (a lane may have a second key after the lanes' own).
    virtual int laneOfKey(int index) const { return index; }
    // The first keys of the row, one per lane.
    void takeBoundKeys(const int* row) override;
    // The sound of a player's input, once it is judged: the lane's open note
    // before the input (or null) and the input's judgement (kJudgeNothing
    // without one). A press sounds the note's own sound or the hit sound.
    virtual void inputSound(const HitObject* note, bool pressed, int code);
    // A press or release of a lane by the player at the current judge time, with its sound.
    void playerInput(int lane, bool pressed);
    // Every press and release of a lane, live, automatic or replayed: recorded,
    // then judged; the judgement, kJudgeNothing without one.
    virtual int laneInput(int32_t time, int lane, bool pressed);
    // What fell due before the time is settled; then the lane's first open
    // note takes the press or release; its judgement.
    int judgeLane(int32_t time, int lane, bool pressed);

private:
    struct LaneEvent {
        int32_t time;
        int lane;
        bool pressed;
    };

    void buildColumnMap();
    // The lane's first note still open to a press or release; null when none.
    HitObject* openNote(int lane) const;
    void buildAutoInput();
    void playAuto(int32_t time);
    void playReplay(int32_t time);
    void judgeFrame(int32_t time);
    void judged(int32_t time, int code, int32_t offset, bool timed, const HitObject* note, int lane, NotePart part);

    VtChart* _chart = nullptr;
    int _keys = 7;
    std::vector<HitObject*> _notes;
    std::vector<uint8_t> _lanes;  // play lane of each note
    std::vector<int> _binding;
    std::vector<int> _columnMap;
    std::vector<LaneEvent> _autoInput;
    std::unique_ptr<SpeedSegmentList> _segments;
    std::unique_ptr<NoteScrollList> _positions;
    std::vector<std::pair<int32_t, int>> _judgements;
    std::vector<JudgementMark> _marks;
    std::vector<LaneNote> _laneNotes;
    std::vector<uint8_t> _held;
    size_t _nextAuto = 0;
    size_t _nextCell = 0;
    size_t _firstOpen = 0;
};
