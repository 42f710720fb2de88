#pragma once
#include <vector>

#include "ModeHud.h"
#include "PadGrid.h"
#include "StartPins.h"
#include "cocos2d.h"

class PadModeLayer;

// Draws the pad field of a PadModeLayer: sixteen cells in four rows, a
// marker that closes in on its cell and is full at the note's time, the bar
// of a held note draining to its end, and a burst in the judgement's colour
// when a note is done. Reads the layer's state in its own update.
class PadView : public cocos2d::Node {
public:
    static constexpr int kCells = 16;
    static constexpr double kBurst = 250;  // ms a judgement burst stays

    static PadView* create(PadModeLayer* layer, const cocos2d::Size& visible);
    void update(float dt) override;
    // The numbers, gauge and music bar over the field.
    const ModeHud& hud() const { return _hud; }
    // The pins over the first notes of the attempt.
    const StartPins& startPins() const { return _startPins; }

    float cellSize() const { return _grid.cell; }
    // The centre of a cell (row 0 at the top).
    cocos2d::Vec2 cellCentre(int cell) const;
    // What the tests look at: a cell's marker, hold bar and burst.
    const cocos2d::Sprite* marker(int cell) const { return _cells[cell].marker; }
    const cocos2d::Sprite* holdBar(int cell) const { return _cells[cell].hold; }
    const cocos2d::Sprite* burst(int cell) const { return _cells[cell].burst; }
    const cocos2d::Sprite* key(int cell) const { return _cells[cell].key; }
    // The colour of a judgement code's burst.
    static cocos2d::Color3B judgementColour(int code);

private:
    struct Cell {
        cocos2d::Sprite* key = nullptr;
        cocos2d::Sprite* marker = nullptr;
        cocos2d::Sprite* hold = nullptr;
        cocos2d::Sprite* burst = nullptr;
        double burstTime = -1e9;
        bool markerSet = false;
        bool holdSet = false;
    };

    bool init(PadModeLayer* layer, const cocos2d::Size& visible);
    void buildHud(const cocos2d::Size& visible);
    void placeStartPins();
    void noteDone();
    void takeJudgements(double now);
    void drawNotes(double now);
    void drawBursts(double now);

    PadModeLayer* _layer = nullptr;
    bool _hidden = false;  // the Hide mod: markers vanish halfway through their approach
    PadGrid _grid;
    Cell _cells[kCells];
    ModeHud _hud;
    StartPins _startPins;
    std::vector<uint8_t> _done;  // per note: 0 open, 1 head judged, 2 done
    size_t _seenJudgements = 0;
    size_t _first = 0;
    double _lastTime = -1e9;
};
