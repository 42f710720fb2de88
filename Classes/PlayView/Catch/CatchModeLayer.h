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
// Works in chart units: the field is 512 wide and 384 high.
class CatchModeLayer : public PlayModeLayerBase {
public:
    static constexpr double kFieldWidth = 512;
    static constexpr double kFieldHeight = 384;
    static constexpr double kFallTime = 1200;  // ms from the top to the bottom edge

    CatchModeLayer();

    bool loadChart(VtChart* chart) override;
    void restart() override;
    void updateNotes(double dt) override;
    bool onKey(int code, bool pressed) override;
    bool isFinished() const override;
    bool useJudgeTimeForDisplay() const override { return true; }

    double catcherX() const { return _x; }
    double catcherWidth() const { return _width; }
    const CatchObjectList& objects() const { return *_objects; }
    const std::vector<std::pair<int32_t, int>>& judgements() const { return _judgements; }
    const std::vector<int>& keyBinding() const { return _binding; }

private:
    void moveCatcher(double now, double dtMs);
    void catchTest(double now, double dtMs);
    void recordInput(int32_t time);
    static bool isBanana(const CatchObject& object);

    std::unique_ptr<CatchObjectList> _objects;
    std::vector<bool> _judged;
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
