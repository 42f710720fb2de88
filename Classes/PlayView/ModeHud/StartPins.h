#pragma once
#include <vector>

#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
}

// The pins over the first notes of a play: at every (re)start each note that
// starts with the chart's first note gets a "play-pin.png" that drops onto
// its place and fades in before the song, then slides on down and fades out
// as the first notes arrive. The pins run on the play clock, so a pause
// freezes them and a retry shows them again. Pin sprites are reused across
// retries.
class StartPins {
public:
    // Drop-in from 1500 to 1000 ms before the song's 0 ms, drop-out over the last 500 ms.
    static constexpr double kInStart = -1500;
    static constexpr double kInEnd = -1000;
    static constexpr double kOutStart = -500;
    static constexpr double kOutEnd = 0;
    static constexpr double kHideAt = 1;

    // The view the pins are drawn in; call before placing any.
    void attach(cocos2d::Node* parent) { _parent = parent; }
    // Hides every pin: the start of a new attempt.
    void clear();
    // One pin with its tip at the position, the given scaled height, at z.
    cocos2d::Sprite* place(const cocos2d::Vec2& position, float height, int z);
    // Moves and fades the pins for the play time in ms.
    void update(double playMs);

    const std::vector<cocos2d::Sprite*>& pins() const { return _pins; }

private:
    struct Pin {
        float y = 0;
        float height = 0;
    };

    cocos2d::Node* _parent = nullptr;
    std::vector<cocos2d::Sprite*> _pins;
    std::vector<Pin> _places;
    size_t _placed = 0;
};
