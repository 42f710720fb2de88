#pragma once
#include <memory>
#include <vector>

#include "HitObject.h"
#include "PlayModeLayerBase.h"
#include "Processor.h"

// The key-column mode: notes fall in lanes, each lane has a key. Judges
// presses and releases with the key judge, misses notes left too long, ends
// holds, plays itself in auto play and feeds a replay's cells back by time.
class ManiaModeLayer : public PlayModeLayerBase {
public:
    static constexpr int32_t kGiveUp = 250;  // ms; a note still unjudged this late is missed

    ManiaModeLayer();

    bool loadChart(VtChart* chart) override;
    void restart() override;
    void updateNotes(double dt) override;
    bool onKey(int code, bool pressed) override;
    bool isFinished() const override;

    // Engine key codes of the lanes, left to right.
    void setKeyBinding(std::vector<int> codes) { _binding = std::move(codes); }
    static std::vector<int> defaultBinding(int keys);
    int keyCount() const { return _keys; }
    const std::vector<int>& columnMap() const { return _columnMap; }
    const NoteScrollList& positions() const { return *_positions; }
    // The judgements of the play in order: (judge time, code).
    const std::vector<std::pair<int32_t, int>>& judgements() const { return _judgements; }

private:
    struct LaneEvent {
        int32_t time;
        int lane;
        bool pressed;
    };

    void buildColumnMap();
    void laneInput(int32_t time, int lane, bool pressed);
    void buildAutoInput();
    void playAuto(int32_t time);
    void playReplay(int32_t time);
    void judgeFrame(int32_t time);
    void judged(int32_t time, int code, int32_t offset, bool timed);

    VtChart* _chart = nullptr;
    int _keys = 7;
    std::vector<HitObjectMania*> _notes;
    std::vector<int> _binding;
    std::vector<int> _columnMap;
    std::vector<LaneEvent> _autoInput;
    std::unique_ptr<SpeedSegmentList> _segments;
    std::unique_ptr<NoteScrollList> _positions;
    std::vector<std::pair<int32_t, int>> _judgements;
    size_t _nextAuto = 0;
    size_t _nextCell = 0;
    size_t _firstOpen = 0;
};
