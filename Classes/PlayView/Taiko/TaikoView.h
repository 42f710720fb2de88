#pragma once
#include <vector>

#include "ModeHud.h"
#include "cocos2d.h"

class NumberSprite;
class TaikoModeLayer;
struct TaikoNotePosition;

// Draws the taiko lane of a TaikoModeLayer: the drum with its four parts
// flashing on strikes, the lane with bar lines and the judge circle, don,
// kat, big, roll and balloon notes scrolling each at its own speed, struck
// notes flying off, and the judgement splash (the big splash for a big
// note's second hit), and the counter of a running roll (strikes so far) or
// balloon (strikes left, in a turning circle). Reads the layer's state in its
// own update; sprites come from pools that only grow.
class TaikoView : public cocos2d::Node {
public:
    static constexpr double kSplash = 360;  // ms a judgement splash stays
    static constexpr double kFlight = 450;  // ms a struck note flies
    static constexpr double kDrumFlash = 100;
    static constexpr double kDrumJump = 300;  // ms the touch drum takes to settle after a strike

    static TaikoView* create(TaikoModeLayer* layer, const cocos2d::Size& visible);
    void update(float dt) override;
    // The numbers, gauge and music bar over the field.
    const ModeHud& hud() const { return _hud; }

    float laneHeight() const { return _height; }
    // The judge circle's centre on the screen.
    cocos2d::Vec2 judgePoint() const;
    // Screen x of a record's head at the current frame (judge circle = judgePoint().x).
    float headX(const TaikoNotePosition& record) const;
    // What the tests look at.
    const cocos2d::Sprite* splash() const { return _splash; }
    const cocos2d::Sprite* drumFlash(int part) const { return _flashes[part]; }
    // The drum that touches strike, at the bottom middle (null with on-screen keys hidden).
    const cocos2d::Sprite* touchDrum() const { return _touchDrum; }
    // The roll or balloon counter: shown, and the number it shows.
    bool isCounterShown() const;
    int counterValue() const { return _counterValue; }
    const cocos2d::Sprite* balloonCircle() const { return _circle; }
    // Heads shown this frame, in draw order, with their frame names.
    int shownNotes() const { return _shown; }
    const cocos2d::Sprite* noteHead(int slot) const { return _notes[slot].head; }
    // The head frame of a taiko type (1 don ... 7 balloon).
    static const char* headFrame(int type);

private:
    struct Note {
        cocos2d::Sprite* head;
        cocos2d::Sprite* body;
        cocos2d::Sprite* tail;
        int type;  // whose frames the sprites show
    };
    static constexpr int kTypes = 10;

    bool init(TaikoModeLayer* layer, const cocos2d::Size& visible);
    void buildLane();
    void buildTouchDrum();
    Note& note(size_t slot);
    cocos2d::Sprite* barLine(size_t slot);
    void drawNotes();
    void drawBarLines();
    void drawEffects();
    void drawCounter();
    void buildHud();
    void feedHud();
    bool placeNote(Note& drawn, const TaikoNotePosition& record, size_t index);

    TaikoModeLayer* _layer = nullptr;
    cocos2d::Size _visible;
    bool _hidden = false;  // the Hide mod: notes fade out on their way to the circle
    float _height = 0;
    float _laneY = 0;
    float _judgeX = 0;
    float _beatSpace = 0;
    double _now = 0;
    cocos2d::Node* _noteLayer = nullptr;
    cocos2d::Node* _barLayer = nullptr;
    cocos2d::Sprite* _splash = nullptr;
    ModeHud _hud;
    size_t _seenHud = 0;
    NumberSprite* _counter = nullptr;
    cocos2d::Sprite* _circle = nullptr;
    int _counterValue = -1;
    double _pulseTime = -1e9;
    cocos2d::Sprite* _flashes[4] = {};
    cocos2d::Sprite* _touchDrum = nullptr;
    // Frames looked up once: a frame change costs no lookup.
    cocos2d::SpriteFrame* _headFrames[kTypes] = {};
    cocos2d::SpriteFrame* _rollEnd = nullptr;
    cocos2d::SpriteFrame* _balloon = nullptr;
    cocos2d::SpriteFrame* _splashFrames[32] = {};  // by judgement code
    std::vector<Note> _notes;
    std::vector<cocos2d::Sprite*> _barLines;
    std::vector<double> _struckAt;  // per record: when the view first saw it struck
    size_t _first = 0;
    size_t _firstBar = 0;
    size_t _seenJudgements = 0;
    double _splashTime = -1e9;
    double _lastTime = -1e9;
    int _shown = 0;
};
