#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/UIWidget.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// The random numbers of the decorations: the shell installs the program-wide
// generator; a private one serves until then.
namespace decorations {
void setRandomSource(const std::function<uint32_t()>& source);
uint32_t nextRandom();
}  // namespace decorations

// Background decoration: sprites that keep falling through the box (the
// content size), pooled and reused once their actions end. A box too small
// for the random ranges spawns nothing.
class DropSprite : public cocos2d::ui::Widget {
public:
    static DropSprite* create();
    ~DropSprite() override;

    void setPeriod(int milliseconds, float lifetimeSeconds);
    void addImage(const std::string& name);
    void setScaleRange(float minimum, float maximum);
    void start(int firstDelayMs);
    void update(float seconds) override;
    virtual void spawn(cocos2d::Sprite* sprite);

    const std::vector<cocos2d::Sprite*>& pool() const { return _pool; }

protected:
    float randomScale();
    // The box is big enough for the random ranges of this decoration.
    virtual bool hasRoom() const;

    std::vector<cocos2d::SpriteFrame*> _frames;
    std::vector<cocos2d::Sprite*> _pool;
    double _clock = 0.0;
    double _nextSpawn = 0.0;
    int _period = 100;
    float _lifetime = 1.0f;
    float _minScale = 1.0f;
    float _maxScale = 1.0f;
};

// The same sprites rising from below the box over 3 s.
class DropSpriteUp : public DropSprite {
public:
    static DropSpriteUp* create();
    void spawn(cocos2d::Sprite* sprite) override;

protected:
    bool hasRoom() const override;
};

// Triangle pieces drifting between random points of the box.
class DropSpritePiece : public cocos2d::Node {
public:
    static DropSpritePiece* create();
    bool init() override;
    void update(float seconds) override;
    const std::vector<cocos2d::Sprite*>& pool() const { return _pool; }

private:
    std::vector<cocos2d::Sprite*> _pool;
    double _clock = 0.0;
    double _nextSpawn = -4000.0;
    float _baseScale = 1.0f;
};
