#pragma once
#include <vector>

#include "ModeHud.h"
#include "cocos2d.h"

class CatchModeLayer;

// Draws the catch field of a CatchModeLayer: the falling fruits, droplets
// and bananas in their snap colours, the rings of hyper-dash objects, the
// slide streaks, the catcher with its flash, its dash afterimages (red
// during a hyper dash) and the miss markers. Reads the layer's state in its
// own update and never changes it. Sprites come from pools that only grow,
// so a warm frame allocates nothing.
class CatchView : public cocos2d::Node {
public:
    static constexpr int kTrails = 10;
    static constexpr double kFade = 150;  // ms a caught object and an afterimage take to fade

    static CatchView* create(CatchModeLayer* layer, const cocos2d::Size& visible);
    void update(float dt) override;
    // The numbers, gauge and music bar over the field.
    const ModeHud& hud() const { return _hud; }

    // The screen point of a chart point (x 0..512, y 0..384 from the bottom).
    cocos2d::Vec2 toScreen(double x, double y) const;
    // Afterimages shown this frame, for the tests.
    int visibleTrails() const;
    // The sprite of the n-th object on the screen this frame (in time order).
    const cocos2d::Sprite* objectSprite(size_t slot) const { return _pool[slot].body; }
    bool isTrailHyper(int index) const { return _trailHyper[index]; }
    // Snap colour index of an object's beat fraction denominator.
    static int snapIndex(uint32_t denominator);
    static cocos2d::Color3B snapColour(int index);

private:
    enum Kind { kFruitKind, kDropletKind, kBananaKind, kKinds };
    struct Note {
        cocos2d::Sprite* body;
        cocos2d::Sprite* ring;
        int kind;
    };

    bool init(CatchModeLayer* layer, const cocos2d::Size& visible);
    void buildField();
    Note& note(size_t slot);
    cocos2d::Sprite* streak(size_t slot);
    cocos2d::Sprite* miss(size_t slot);
    void drawNotes(double now);
    void drawStreaks();
    void drawCatcher(double now, double advance);
    void buildHud();
    void feedHud(double now);

    CatchModeLayer* _layer = nullptr;
    cocos2d::Size _visible;
    bool _hidden = false;  // the Hide mod: objects fade out on their way down
    float _left = 0;       // field left edge
    float _unit = 1;       // screen points per chart x unit
    float _yUnit = 1;      // screen points per chart y unit
    cocos2d::Node* _notes = nullptr;
    cocos2d::Sprite* _bar = nullptr;
    cocos2d::LayerGradient* _column = nullptr;  // the light rising over the catcher
    cocos2d::Sprite* _flash = nullptr;
    cocos2d::SpriteFrame* _frames[kKinds] = {};  // looked up once: a frame change costs no lookup
    std::vector<Note> _pool;
    std::vector<cocos2d::Sprite*> _streaks;
    std::vector<cocos2d::Sprite*> _misses;
    cocos2d::Sprite* _trails[kTrails] = {};
    double _trailBorn[kTrails] = {};
    uint8_t _trailOpacity[kTrails] = {};
    bool _trailHyper[kTrails] = {};
    int _nextTrail = 0;
    ModeHud _hud;
    size_t _seenJudgements = 0;
    size_t _first = 0;  // objects before it are gone from the screen
    double _lastTime = -1e9;
    double _flashTime = -1e9;
};
