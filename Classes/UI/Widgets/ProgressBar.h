#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "math/Rect.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// A fraction 0..1 shown by a node; the shown value eases toward the target
// by elapsed ms / 2500 and stops at it.
class ProgressBar : public cocos2d::Node {
public:
    static constexpr float kFullSweepMs = 2500.0f;

    bool init() override;
    // Clamps to 0..1; showNow also sets the shown fraction.
    void setPercent(bool showNow, float fraction);
    void update(float seconds) override;
    float getShown() const { return _shown; }
    float getTarget() const { return _target; }

protected:
    float _shown = 0.0f;
    float _target = 0.0f;
};

// A row of dot images: the rightmost dots show the first frame for the shown part.
class ProgressBarDot : public ProgressBar {
public:
    static ProgressBarDot* create();
    ~ProgressBarDot() override;
    // Set the content size first. A gap below 0.0001 uses the content width.
    bool init(const std::string& prefix, int count, float gap);
    void update(float seconds) override;
    int getLitCount() const { return _lastCount; }
    const std::vector<cocos2d::Sprite*>& getDots() const { return _dots; }

private:
    cocos2d::SpriteFrame* _frameOn = nullptr;
    cocos2d::SpriteFrame* _frameOff = nullptr;
    std::vector<cocos2d::Sprite*> _dots;
    int _count = 0;
    int _lastCount = 0;
    float _scale = 1.0f;
};

// One image cropped to the shown fraction of its width.
class ProgressBarLine : public ProgressBar {
public:
    static ProgressBarLine* create();
    // Set the content size first. A missing frame draws nothing and never updates.
    bool init(const std::string& frameName);
    void update(float seconds) override;
    cocos2d::Sprite* getLine() const { return _line; }

private:
    cocos2d::Sprite* _line = nullptr;
    cocos2d::Rect _fullRect;
    bool _rotated = false;
};
