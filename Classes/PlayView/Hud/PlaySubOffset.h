#pragma once
#include <cstddef>

#include "2d/CCNode.h"

namespace cocos2d {
class DrawNode;
}
class PlayModeLayerBase;

// The strip hanging from the top edge that plots the timing offset of every
// judged hit as a dot: early hits above the zero line, late ones below, the
// ±50 ms lines at the plot's edges. Dots fill the strip's columns from left
// to right and start again at the left when they reach the end. The strip
// slides away while the play is paused and back when it resumes; a restart
// clears it.
class PlaySubOffset : public cocos2d::Node {
public:
    static constexpr float kRefreshSeconds = 0.25f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kClampMs = 50.0f;
    static constexpr float kDotRadius = 3.0f;
    static constexpr int kNarrowSlots = 75;
    static constexpr int kWideSlots = 100;
    static constexpr float kWidePlot = 1000.0f;  // plots at least this wide get the wide slot count

    // A strip for a stage of the size; it reads the offsets the layer's judge records.
    static PlaySubOffset* create(const cocos2d::Size& stageSize, PlayModeLayerBase* layer);
    bool init(const cocos2d::Size& stageSize, PlayModeLayerBase* layer);
    ~PlaySubOffset() override;

    void show();
    void hide();
    bool isShown() const { return _shown; }
    // Empties the plot and starts again at its first column.
    void clear();
    // Plots the offsets recorded since the last refresh (all of them again
    // after the judge was reset).
    void refresh();

    // Geometry, for tests.
    int slotCount() const { return _slots; }
    int dotCounter() const { return _counter; }
    size_t plottedCount() const { return _next; }
    // Where the next dot of an offset goes, in the strip's coordinates.
    cocos2d::Vec2 nextDotAt(int offset) const;
    // The centre of the last dot drawn.
    const cocos2d::Vec2& lastDot() const { return _lastDot; }
    float zeroLine() const { return _y0; }
    float amplitude() const { return _amplitude; }
    float plotLeft() const { return _x0; }
    float plotRight() const { return _x1; }

private:
    // Paused and resumed plays (the play's pause notification).
    bool onPlayPause(int code);

    PlayModeLayerBase* _layer = nullptr;
    cocos2d::Size _stageSize;
    cocos2d::DrawNode* _dots = nullptr;
    bool _shown = false;
    float _x0 = 0;
    float _x1 = 0;
    float _y0 = 0;
    float _amplitude = 0;
    size_t _next = 0;
    int _slots = kNarrowSlots;
    int _counter = 0;
    cocos2d::Vec2 _lastDot;
};
