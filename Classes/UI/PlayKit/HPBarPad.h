#pragma once
#include <vector>

#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// The gauge of a play as a value the bar eases toward: a full sweep takes 2.5 s.
class HPBarBase {
public:
    static constexpr float kSweepMs = 2500.0f;

    virtual ~HPBarBase() = default;
    // Clamped to 0..1; at once also moves the shown value there.
    virtual void setValue(float value, bool atOnce);
    float getShown() const { return _shown; }
    float getTarget() const { return _target; }

protected:
    void ease(float elapsedMs);

    float _shown = 1.0f;
    float _target = 1.0f;
};

// The segmented gauge: a row of overlapping cells, the rightmost ones lit
// ("play-hp-0.png") and the rest empty ("play-hp-1.png").
class HPBarPad : public cocos2d::Node, public HPBarBase {
public:
    static HPBarPad* create();
    using cocos2d::Node::init;
    // Without either frame the bar stays empty and never changes.
    bool init(int cells, float height);
    void update(float dt) override;
    int getLitCount() const { return _lit; }
    int getCellCount() const { return _count; }

private:
    cocos2d::SpriteFrame* _litFrame = nullptr;
    cocos2d::SpriteFrame* _emptyFrame = nullptr;
    std::vector<cocos2d::Sprite*> _cells;
    int _count = 0;
    int _lit = 0;
};
