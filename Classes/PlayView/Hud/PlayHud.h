#pragma once
#include <cstdint>

#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
}
class DynamicNumberSprite;
class HPBarPad;
class Score;
class ScoreSprite;

// Where the numbers and the judgement picture of a play view go (points).
struct HudLayout {
    float centreX = 640;
    float comboY = 460;  // centre of the combo number
    float comboHeight = 72;
    float judgeY = 300;  // bottom of the judgement picture
    float judgeWidth = 220;
    float scoreX = 640;      // centre of the score number
    float scoreTop = 700;    // top of the score number
    float gaugeHeight = 28;  // height of the gauge cells at the top right
};

// The numbers and pop-ups every play view shows over its field: the combo
// (popping on every change, red on every hundred), the accuracy, the rolling
// score, the judgement picture with its early and late markers, and the
// gauge. The view passes each judgement and refreshes the numbers from the
// score; everything animates on the node's own frame update without
// allocating.
class PlayHud : public cocos2d::Node {
public:
    static constexpr int kGaugeCells = 20;

    static PlayHud* create(const HudLayout& layout);
    bool init(const HudLayout& layout);
    void update(float dt) override;

    // A judgement code of the judges (0..7 show the picture; 2..7 a marker:
    // odd codes early, even codes late).
    void showJudgement(int code);
    // Numbers and gauge from the score; at once after a restart.
    void refresh(Score& score, bool atOnce);

    DynamicNumberSprite* getCombo() const { return _combo; }
    DynamicNumberSprite* getScore() const { return _score; }
    DynamicNumberSprite* getAccuracy() const { return _accuracy; }
    ScoreSprite* getJudgement() const { return _judgement; }
    HPBarPad* getGauge() const { return _gauge; }

private:
    void animateMarker(cocos2d::Sprite* marker, float dt);

    HudLayout _layout;
    DynamicNumberSprite* _combo = nullptr;
    DynamicNumberSprite* _score = nullptr;
    DynamicNumberSprite* _accuracy = nullptr;
    ScoreSprite* _judgement = nullptr;
    cocos2d::Sprite* _early = nullptr;
    cocos2d::Sprite* _late = nullptr;
    HPBarPad* _gauge = nullptr;
    float _markerScale = 1;
    float _earlyAge = 1e9f;
    float _lateAge = 1e9f;
    float _comboAge = 1e9f;
    float _comboScale = 1;
    uint32_t _shownCombo = 0;
};
