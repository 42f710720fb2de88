#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "2d/CCNode.h"
#include "HPBar.h"
#include "LaneSkin.h"
#include "ScrollCursor.h"
#include "StartPins.h"

namespace cocos2d {
class DrawNode;
class Sprite;
class SpriteFrame;
}  // namespace cocos2d
class BGAPlayer;
class LaneModeLayer;
class MusicBarSprite;
class PlayHud;

// The field of a lane mode (key columns, step arrows, turntable lanes): the
// lanes with their receptors and lights, the notes scrolling to the judge
// line (taps, hold heads, bodies and tails, rolls), hit bursts, the music bar,
// the HUD, the tall gauge bars beside the lanes and, for BMS charts, the
// background animation behind them. It reads its layer every frame and changes nothing in it.
// Note sprites come from a pool filled when the view is built, so a warm
// frame allocates nothing.
class LaneView : public cocos2d::Node {
public:
    // The scroll range above the judge line, in position units at speed 1.
    static constexpr double kRangeUnits = 632.5;
    static constexpr float kBurstSeconds = 0.25f;
    static constexpr float kLightFadeSeconds = 0.15f;

    static LaneView* create(LaneModeLayer* layer, const LaneSkin& skin);
    bool init(LaneModeLayer* layer, const LaneSkin& skin);
    void update(float dt) override;

    // Geometry, for tests and screenshots.
    float laneCentre(int lane) const { return _laneX[lane]; }
    float judgeLineY() const { return _judgeY; }
    float fieldLeft() const { return _left; }
    float fieldRight() const { return _right; }
    // The y of a scroll position at the current frame.
    float positionY(double position) const;
    int visibleNoteCount() const { return _used; }
    size_t poolSize() const { return _pool.size(); }
    PlayHud* getHud() const { return _hud; }
    LaneModeLayer* layer() const { return _layer; }
    MusicBarSprite* getMusicBar() const { return _musicBar; }
    // The background animation (BMS charts only, else null).
    BGAPlayer* getBgaPlayer() const { return _bga; }
    // The bar left (0) or right (1) of the lanes; null without one.
    const HPBar* getSideBar(int side) const { return _sideBars[side].get(); }
    // The pins over the first notes of the attempt.
    const StartPins& startPins() const { return _startPins; }

private:
    struct NoteSprites {
        cocos2d::Sprite* head;
        cocos2d::Sprite* body;
        cocos2d::Sprite* tail;
    };
    struct LaneParts {
        cocos2d::Sprite* receptor = nullptr;
        cocos2d::Sprite* light = nullptr;
        cocos2d::Sprite* burst = nullptr;
        cocos2d::SpriteFrame* note = nullptr;
        cocos2d::SpriteFrame* up = nullptr;
        cocos2d::SpriteFrame* down = nullptr;
        bool held = false;
        float lightAge = 1e9f;
        float burstAge = 1e9f;
    };

    void buildField();
    void buildLanes();
    void buildHud();
    void buildSideBars();
    void buildBga();
    void updateSideBars(float dt);
    void growPool(size_t count);
    void restartView();
    void placeStartPins();
    void takeJudgements();
    void updateLanes(float dt);
    void updateNotes();
    void placeNote(NoteSprites& sprites, const LaneLook& look, int lane, double start, double end, bool hold, bool roll,
                   bool held);
    double speedFactor() const;

    LaneModeLayer* _layer = nullptr;
    LaneSkin _skin;
    float _scale = 1;  // points per point at 720 lines
    float _left = 0;
    float _right = 0;
    float _judgeY = 0;
    float _direction = 1;  // +1 notes fall from above, -1 they rise from below
    float _fieldLength = 0;
    float _noteHeight = 0;
    std::vector<float> _laneX;
    std::vector<float> _laneWidth;
    std::vector<LaneParts> _lanes;
    std::vector<NoteSprites> _pool;
    int _used = 0;
    size_t _first = 0;
    ScrollCursor _cursor;
    double _position = 0;
    double _pxPerUnit = 1;
    size_t _seenJudgements = 0;
    int32_t _seenRestarts = -1;
    cocos2d::SpriteFrame* _bodyFrame = nullptr;
    cocos2d::SpriteFrame* _rollFrame = nullptr;
    cocos2d::Sprite* _glow = nullptr;
    cocos2d::Sprite* _turntable = nullptr;
    PlayHud* _hud = nullptr;
    MusicBarSprite* _musicBar = nullptr;
    std::array<std::unique_ptr<HPBar>, 2> _sideBars;
    BGAPlayer* _bga = nullptr;
    StartPins _startPins;
};
