#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "AutoCatcher.h"
#include "PlayModeLayerBase.h"
#include "ProcessorCatch.h"

// The catch mode: objects fall at their chart x (0..512) and are judged where
// they meet the catcher, which the left and right keys move (twice as fast
// with dash). Caught objects are graded by how far they sank below the plate
// when first touched; a missed banana counts for nothing. The catcher path is
// recorded for replays and driven by the automatic catcher in auto play.
// A hyper dash carries the catcher ahead towards an object that a plain dash
// cannot reach; a catch slide's streak breaks the combo once when its head
// leaves the catcher. Works in chart units: the field is 512 wide and 384 high.
class CatchModeLayer : public PlayModeLayerBase {
public:
    // The streak of a catch slide while it is on screen, in chart units.
    struct Streak {
        size_t object = 0;  // index of the slide's head in objects()
        double headX = 0;
        double headY = 0;
        double tailY = 0;
        bool broken = false;
        bool shown = false;
    };

    static constexpr double kFieldWidth = 512;
    static constexpr double kFieldHeight = 384;
    static constexpr double kFallTime = 1200;  // ms from the top to the bottom edge, unless the chart says
    // The shortest fall time: a chart's approach rate beyond the scale would
    // otherwise stop the objects or send them upwards.
    static constexpr double kShortestFall = 150;
    // A hyper-dash factor without a finite bound (target closer in time than
    // the slack) is held to this, so the catcher's position stays a number.
    static constexpr double kHyperDashCap = 1000;

    CatchModeLayer();

    cocos2d::Node* createView() override;
    bool loadChart(VtChart* chart) override;
    void restart() override;
    void updateNotes(double dt) override;
    // The left, right and dash keys of the binding; the mouse buttons are
    // keys like any other here. Touches play nothing in this mode.
    bool onKey(int code, bool pressed) override;
    // Keys held into a pause are let go.
    void setPaused(bool paused) override;
    bool isFinished() const override;
    void takeBoundKeys(const int* row) override { _binding.assign(row, row + 3); }
    bool useJudgeTimeForDisplay() const override { return true; }

    double catcherX() const { return _x; }
    double previousX() const { return _previousX; }
    double catcherWidth() const { return _width; }
    double noteSize() const { return _noteSize; }
    double fallTime() const { return _fallTime; }
    // Where an object is caught (chart x clamped, mirrored with Flip) and
    // where it starts falling (moved within a band with Luck).
    double trueX(size_t object) const { return _trueX[object]; }
    double startX(size_t object) const { return _startX[object]; }
    double fieldX(double chartX) const;
    // Fall time of an osu approach rate.
    static double fallTimeForApproachRate(double approachRate);
    double plate() const { return _plate; }
    bool isDashing() const { return _dash; }
    // Above 1 while a hyper dash towards hyperDashTarget() is armed.
    double hyperDashFactor() const { return _hyperFactor; }
    const CatchObject* hyperDashTarget() const { return _hyperTarget; }
    bool isJudged(size_t object) const { return _judged[object]; }
    // The code a caught or missed object got (kJudgeNothing while open).
    int codeOf(size_t object) const { return _codes[object]; }
    double judgedAt(size_t object) const { return _judgedAt[object]; }
    const std::vector<Streak>& streaks() const { return _streaks; }
    static bool isBanana(const CatchObject& object);
    static bool isSlide(const CatchObject& object);
    // Hyper-dash slack (ms) of a judge level.
    static double hyperDashSlack(int level);
    const CatchObjectList& objects() const { return *_objects; }
    const std::vector<std::pair<int32_t, int>>& judgements() const { return _judgements; }
    const std::vector<int>& keyBinding() const { return _binding; }
    // Row 10: left, right, dash.
    int32_t bindingRow() const override { return 10; }

private:
    void moveCatcher(double now, double dtMs);
    void catchTest(double now, double dtMs);
    void recordInput(int32_t time);
    void hyperDash(double now, double move);
    void armHyperDash(const CatchObject& object);
    void updateStreaks(double now);
    double slideHeadX(const Streak& streak, double now) const;
    void judge(size_t object, int code, double now);
    void placeObjects();

    std::unique_ptr<CatchObjectList> _objects;
    std::vector<bool> _judged;
    std::vector<int> _codes;
    std::vector<double> _judgedAt;
    std::vector<Streak> _streaks;
    std::vector<double> _trueX;
    std::vector<double> _startX;
    double _fallTime = kFallTime;
    bool _flip = false;
    const CatchObject* _hyperTarget = nullptr;
    double _hyperFactor = 1.0;
    double _slack = 0;
    std::vector<int> _binding;  // left, right, dash
    std::vector<std::pair<int32_t, int>> _judgements;
    AutoCatcher _auto;
    double _width = 96;
    double _noteSize = 51.2;
    double _plate = kFieldWidth / 15;
    double _x = kFieldWidth / 2;
    double _previousX = kFieldWidth / 2;
    double _lastJudgeTime = 0;
    bool _left = false;
    bool _right = false;
    bool _dash = false;
    size_t _firstOpen = 0;
    size_t _nextCell = 0;
    bool _hasLastCell = false;
    double _lastCellX = 0;
};
