#pragma once
#include "LaneModeLayer.h"

// The pad mode: sixteen cells in four rows, each cell a key, or touched (or
// clicked) where it lies on the field. Flip mirrors the columns; the Origin
// mod plays by the fixed windows and points of the original rules. A note's
// marker starts its approach time before the note. A cell held by a key and a
// touch at once counts its presses: only the first press and the last
// release play.
class PadModeLayer : public LaneModeLayer {
public:
    static constexpr int kCells = 16;

    cocos2d::Node* createView() override;
    bool loadChart(VtChart* chart) override;
    void restart() override;
    // A touch presses the cell under it, moves from cell to cell and lets go where it was last.
    void onTouch(const TouchPoint& touch, TouchPhase phase) override;
    // A pause lets go of every held cell.
    void setPaused(bool paused) override;
    // A cell's key looks pressed while held and 20 ms after its release (live play).
    bool isCellDown(int cell) const;
    // ms from a marker's start to its note: 600 at speed level 20, 1050 at -20.
    int approachTime() const { return _approach; }
    static int approachForSpeed(int level);

protected:
    int chartLane(const HitObject* note) const override;
    void setPlayLane(HitObject* note, int lane) const override;
    int laneCount(VtChart* chart, int highestLane) const override { return kCells; }
    int laneInput(int32_t time, int cell, bool pressed) override;
    std::vector<int> defaultBinding(int lanes) const override;
    int flipped(int cell) const override { return cell / 4 * 4 + 3 - cell % 4; }
    void makeRules(int32_t mods) override;
    // Row 12: the sixteen cells' keys in cell order; the overlay lays them out itself.
    int32_t bindingRow() const override { return 12; }
    int bindingKeyCount() const override { return 0; }

private:
    static constexpr double kKeyUpDelay = 20;  // ms

    int _approach = 750;
    int8_t _presses[kCells] = {};  // keys and touches holding each cell
    double _releasedAt[kCells] = {};
};
