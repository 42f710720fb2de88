#pragma once
#include <cstdint>
#include <vector>

#include "PlayHud.h"

class MusicBarSprite;
class Score;

// The numbers, judgement picture, gauge and music bar over the catch, pad
// and taiko fields. The view says where they go, which note times fill the
// music bar, and passes each new judgement with its note's time; a retry
// (the score's restart counter moving) clears the bar's judgements and
// shows the numbers at once.
class ModeHud {
public:
    // Music bar of the given size at a point (bottom-left before turning),
    // turned clockwise by the angle.
    struct BarPlace {
        cocos2d::Size size;
        cocos2d::Vec2 at;
        float rotation = 0;
    };

    void build(cocos2d::Node* view, const HudLayout& layout, const BarPlace& bar, int z);
    // True once per attempt, the first frame after a (re)start: the caller then
    // calls fillBar the first time and nothing more afterwards.
    bool startsAttempt(Score& score);
    // The bar's note density, once per play: every note's time and the chart's span.
    void fillBar(const std::vector<int32_t>& noteTimes, int32_t first, int32_t last, double chartLength);
    bool barFilled() const;
    // One new judgement: its code and its note's time; picture false keeps the
    // judgement picture for a mode that shows its own.
    void judged(int code, int32_t noteTime, bool picture = true);
    // Numbers from the score and the bar's marker at the time.
    void refresh(Score& score, double time);

    PlayHud* hud() const { return _hud; }
    MusicBarSprite* bar() const { return _bar; }

private:
    PlayHud* _hud = nullptr;
    MusicBarSprite* _bar = nullptr;
    uint32_t _restarts = UINT32_MAX;
};
