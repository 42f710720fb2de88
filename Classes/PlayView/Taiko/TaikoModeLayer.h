#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "HitObject.h"
#include "PlayModeLayerBase.h"
#include "ProcessorTaiko.h"

class SmallRandom;

// The taiko mode: four keys, the outer two kat, the inner two don. A don or
// kat note takes the first hit of its colour inside its window, a big note a
// second hit too; rolls take every hit while they run and balloons until they
// pop. A key of the wrong colour stops at the first open note, except on a
// big note that already took its first hit, which waits only for its own
// colour. Plays itself in auto play and feeds a replay's cells back by time.
// Every note scrolls at the speed of its own tempo section. A touch strikes
// the on-screen drum standing on the bottom edge's middle: its face inside
// 0.48 of the screen height from the centre, its rim anywhere beyond, the
// left or right half by the side of the centre; close to the centre (or on
// the inner rim) it is a strike with both hands, which gives a big note its
// second hit at once. The drum sounds
// follow the strikes in a live play with key sounds on; otherwise (key sounds
// off, auto play, a watched replay) the dons' and kats' drums are laid on the
// song's track at the notes' times, so they follow the chart.
class TaikoModeLayer : public PlayModeLayerBase {
public:
    static constexpr int kKeys = 4;
    static constexpr int32_t kRollStep = 60;  // ms between two automatic roll hits

    TaikoModeLayer();
    ~TaikoModeLayer() override;

    cocos2d::Node* createView() override;
    bool loadChart(VtChart* chart) override;
    void restart() override;
    void updateNotes(double dt) override;
    bool onKey(int code, bool pressed) override;
    void onTouch(const TouchPoint& touch, TouchPhase phase) override;
    bool isFinished() const override;
    void takeBoundKeys(const int* row) override { _binding.assign(row, row + 4); }

    const std::vector<int>& keyBinding() const { return _binding; }
    // Row 13: from the left rim over the two faces to the right rim.
    int32_t bindingRow() const override { return 13; }
    const std::vector<std::unique_ptr<HitObjectTaiko>>& notes() const { return _notes; }
    const std::vector<std::pair<int32_t, int>>& judgements() const { return _judgements; }
    // Scroll records of the notes and bar lines of the current attempt.
    const TaikoPositionList& positions() const { return *_positions; }
    const TaikoPositionList& barLines() const { return *_barLines; }
    // ms per beat of the chart's first tempo: one beat is one beat space on the lane.
    double beatLength() const { return _beatLength; }
    // The speed factor of the chart's speed level.
    float speedScale() const { return _speedScale; }
    // The time of the last hit of each key (-1e9 before any).
    double lastHit(int key) const { return _lastHit[key]; }
    // Engine sound ids of the kat, don and balloon sounds (-1 when not loaded).
    int drumSound(int which) const { return _drums[which]; }
    bool drumsOnTrack() const { return _drumsOnTrack; }
    static bool isDonKey(int key) { return key == 1 || key == 2; }
    // The drum part a touch at a point strikes and whether with both hands.
    struct DrumTouch {
        int part;
        bool both;
    };
    DrumTouch drumTouchAt(const cocos2d::Vec2& point) const;
    // A recorded strike's lane byte: the part, and 8 for both hands.
    static constexpr uint8_t kBothHands = 8;

private:
    struct Hit {
        int32_t time;
        int key;
    };

    void buildAutoInput();
    void hit(int32_t time, int key, bool both = false);
    int strike(int32_t time, int key, bool both);
    void loadDrums();
    void placeDrums();
    void playDrums(int key, int code);
    void judgeFrame(int32_t time);
    void judged(int32_t time, int code, int32_t offset, bool timed);
    int32_t missAfter() const;

    void buildPositions(VtChart* chart);

    std::vector<std::unique_ptr<HitObjectTaiko>> _notes;
    std::unique_ptr<SpeedSegmentList> _segments;
    std::unique_ptr<TaikoPositionList> _positions;
    std::unique_ptr<TaikoPositionList> _barLines;
    double _beatLength = 500;
    float _speedScale = 1;
    double _lastHit[kKeys] = {-1e9, -1e9, -1e9, -1e9};
    int _drums[3] = {-1, -1, -1};
    float _drumVolume = 0;
    bool _drumsOnTrack = false;
    bool _keySound = false;
    std::vector<bool> _closed;
    std::vector<int> _binding;
    std::vector<Hit> _autoInput;
    std::vector<std::pair<int32_t, int>> _judgements;
    std::unique_ptr<SmallRandom> _random;
    size_t _nextAuto = 0;
    size_t _nextCell = 0;
    size_t _firstOpen = 0;
};
