/*
 * Spawns short-lived sprites on a timer inside the widget's content box and animates each one
 * through a move, a fade and a turn, ending hidden. update keeps a millisecond clock. Each time
 * the clock passes the next spawn time, it takes a hidden sprite from the pool (or makes a new
 * child), gives it a frame and hands it to spawn, which subclasses override for other paths.
 * DropSpritePiece runs its own timer and pool in the same way, with random triangle frames and
 * random intervals. Every random number comes from nextRandom, so one installed source drives all
 * decorations.
 */
#include "DropSprite.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "Script/UISSheets.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCDirector.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {
// Empty until setRandomSource installs a generator; installing an empty function later brings the
// fallback back.
std::function<uint32_t()> g_random;
}

namespace decorations {
void setRandomSource(const std::function<uint32_t()>& source) { g_random = source; }
uint32_t nextRandom() {
    if (g_random) return g_random();
    // The seed is fixed, so without an installed source every run draws the same sequence.
    static std::mt19937 fallback(5489u);
    return fallback();
}
}  // namespace decorations

using decorations::nextRandom;

namespace {

// The first hidden sprite of the pool shown again, or null when all are busy.
Sprite* reuse(std::vector<Sprite*>& pool) {
    // Sprites become hidden through the Hide action at the end of their sequence, and that is what
    // makes them available here again.
    for (Sprite* sprite : pool) {
        if (!sprite->isVisible()) {
            sprite->setVisible(true);
            return sprite;
        }
    }
    return nullptr;
}

}  // namespace

DropSprite* DropSprite::create() {
    auto* drop = new DropSprite();
    if (!drop->init()) {
        delete drop;
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

// Balances the retain of each frame taken in addImage.
DropSprite::~DropSprite() {
    unscheduleUpdate();
    for (SpriteFrame* frame : _frames) frame->release();
}

void DropSprite::setPeriod(int milliseconds, float lifetimeSeconds) {
    _period = milliseconds;
    _lifetime = lifetimeSeconds;
}

void DropSprite::setScaleRange(float minimum, float maximum) {
    _minScale = minimum;
    _maxScale = maximum;
}

void DropSprite::addImage(const std::string& name) {
    auto* cache = SpriteFrameCache::getInstance();
    // A name that is not in the cache is loaded as a whole texture and registered under the same
    // name, so later lookups find it. A texture that fails to load adds nothing.
    SpriteFrame* frame = cache->getSpriteFrameByName(name);
    if (!frame) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name);
        if (!texture) return;
        frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
        cache->addSpriteFrame(frame, name);
    }
    frame->retain();
    _frames.push_back(frame);
}

void DropSprite::start(int firstDelayMs) {
    _clock = 0.0;
    // The first spawn waits firstDelayMs; after that, update adds the period to each spawn time.
    _nextSpawn = firstDelayMs;
    scheduleUpdate();
}

// A width of at least 1 keeps the modulus of the x draw nonzero. A height of at least 2 makes the
// fall range h*0.5 at least 1. Example: a height of 1.5 gives a range of 0, so it is refused.
bool DropSprite::hasRoom() const { return _contentSize.width >= 1.0f && _contentSize.height >= 2.0f; }

void DropSprite::update(float seconds) {
    _clock += seconds * 1000.0;
    // At most one sprite spawns per frame. After a long frame the spawn time trails the clock, so
    // the following frames each spawn until it catches up. Example: with period 100, a 0.5 s frame
    // gives four more spawns on the next frames.
    if (_clock <= _nextSpawn) return;
    // The spawn time advances even when nothing spawns below, so a widget that gets its images or
    // size later does not catch up with a burst.
    _nextSpawn += _period;
    // No images, or a box too small for the random ranges (r mod 0): nothing spawns.
    if (_frames.empty() || !hasRoom()) return;
    Sprite* sprite = reuse(_pool);
    if (!sprite) {
        sprite = Sprite::create();
        _pool.push_back(sprite);
        addChild(sprite);
    }
    // With only one image, no random number is drawn.
    SpriteFrame* frame = _frames.size() == 1 ? _frames[0] : _frames[nextRandom() % _frames.size()];
    sprite->setSpriteFrame(frame);
    spawn(sprite);
}

float DropSprite::randomScale() {
    // The draw gives 0 to 99, so the scale runs from the minimum up to 99% of the way to the
    // maximum. Example: a range of 0.5 to 1.5 gives 0.5 to 1.49.
    return _minScale + static_cast<float>(nextRandom() % 100) * (_maxScale - _minScale) / 100.0f;
}

void DropSprite::spawn(Sprite* sprite) {
    uint32_t w = static_cast<uint32_t>(_contentSize.width);
    float h = _contentSize.height;
    // Starts at a random whole x inside the box, 50 above its top.
    sprite->setPosition(static_cast<float>(nextRandom() % w), h + 50);
    uint32_t k = static_cast<uint32_t>(h * 0.5f);
    // The drop is half the height plus a random part below half. Example: a height of 400 gives a
    // drop of 200 to 399, ending between 250 and 51 above the bottom.
    uint32_t fall = nextRandom() % k;
    sprite->setScale(randomScale());
    // 51 draws in 100 choose +360; the rest choose -360.
    float spin = nextRandom() % 100 < 51 ? 360.0f : -360.0f;
    sprite->setOpacity(0);
    // Opacity rises over the first third of the lifetime, holds through the second and falls over
    // the last, while the move and the turn run for the whole lifetime. Hide then frees the sprite
    // for reuse.
    float third = _lifetime / 3;
    sprite->runAction(Sequence::create(Spawn::create(MoveBy::create(_lifetime, Vec2(0, -std::floor(h * 0.5f + fall))),
                                                     Sequence::create(FadeIn::create(third), DelayTime::create(third),
                                                                      FadeOut::create(third), nullptr),
                                                     RotateBy::create(_lifetime, Vec3(0, 0, spin)), nullptr),
                                       Hide::create(), nullptr));
}

DropSpriteUp* DropSpriteUp::create() {
    auto* drop = new DropSpriteUp();
    if (!drop->init()) {
        delete drop;
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

// The rise range is 1.4 times the height, and it must be at least 1 for the modulus.
bool DropSpriteUp::hasRoom() const { return _contentSize.width >= 1.0f && _contentSize.height * 1.4f >= 1.0f; }

// Ignores the lifetime from setPeriod: every sprite rises for 3 s, fades in over 1 s and out over
// 2 s, and turns once.
void DropSpriteUp::spawn(Sprite* sprite) {
    uint32_t w = static_cast<uint32_t>(_contentSize.width);
    // Starts 50 below the bottom edge. Example: a height of 100 gives a rise of 0 to 139.
    sprite->setPosition(static_cast<float>(nextRandom() % w), -50);
    uint32_t k = static_cast<uint32_t>(_contentSize.height * 1.4f);
    float rise = static_cast<float>(nextRandom() % k);
    sprite->setScale(randomScale());
    sprite->setOpacity(0);
    sprite->runAction(Sequence::create(Spawn::create(MoveBy::create(3, Vec2(0, rise)),
                                                     Sequence::create(FadeIn::create(1), FadeOut::create(2), nullptr),
                                                     RotateBy::create(3, Vec3(0, 0, 360)), nullptr),
                                       Hide::create(), nullptr));
}

DropSpritePiece* DropSpritePiece::create() {
    auto* piece = new DropSpritePiece();
    if (!piece->init()) {
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

bool DropSpritePiece::init() {
    if (!Node::init()) return false;
    _clock = 0.0;
    // The clock starts 4000 ms behind, so the first frames each spawn a piece until the 700 to
    // 1399 ms steps pass the clock, about three to six in a row.
    _nextSpawn = -4000.0;
    uissheets::loadSheet("effect-tri");
    SpriteFrame* first = SpriteFrameCache::getInstance()->getSpriteFrameByName("tri-0.png");
    if (first && first->getRect().size.height > 0)
        _baseScale = _contentSize.height * 0.1f / first->getRect().size.height;
    scheduleUpdate();
    return true;
}

void DropSpritePiece::update(float seconds) {
    _clock += seconds * 1000.0;
    if (_clock <= _nextSpawn) return;
    // Each spawn moves the next spawn time 700 to 1399 ms ahead, whether or not this spawn goes
    // through.
    _nextSpawn += static_cast<double>(nextRandom() % 700 + 700);
    uint32_t w = static_cast<uint32_t>(_contentSize.width), h = static_cast<uint32_t>(_contentSize.height);
    if (w < 1 || h < 1) return;  // an empty box spawns nothing
    Sprite* piece = reuse(_pool);
    if (!piece) {
        char name[24];
        // A new piece takes one of frames 0 to 27 at random; a missing frame skips this spawn.
        std::snprintf(name, sizeof name, "tri-%u.png", nextRandom() % 28);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) return;
        piece = Sprite::createWithSpriteFrame(frame);
        // Gives 0.5 to 3.4 times the base scale, and a reused piece keeps it.
        piece->setScale(_baseScale * 0.5f + static_cast<float>(nextRandom() % 30) * _baseScale / 10.0f);
        piece->setAnchorPoint(Vec2(0.5f, 0.5f));
        _pool.push_back(piece);
        addChild(piece);
    }
    auto point = [&]() {
        // Coordinates run from half the size before the box's edge to about half the size past its
        // far edge, so paths can start and end outside the box. Example: a width of 100 gives x
        // from -50 to 148.
        float x = std::floor(static_cast<float>(nextRandom() % w) * 2 - w * 0.5f);
        float y = std::floor(static_cast<float>(nextRandom() % h) * 2 - h * 0.5f);
        return Vec2(x, y);
    };
    piece->setPosition(point());
    Vec2 target = point();
    // Each drift lasts 10 to 39 s and turns 0 to 269 degrees. Opacity only reaches 40 and holds
    // there for the middle 70% of the drift.
    float t = static_cast<float>(nextRandom() % 30 + 10);
    float turn = static_cast<float>(nextRandom() % 270);
    piece->setOpacity(0);
    piece->runAction(
        Sequence::create(Spawn::create(MoveTo::create(t, target), RotateBy::create(t, Vec3(0, 0, turn)),
                                       Sequence::create(FadeTo::create(0.15f * t, 40), DelayTime::create(0.7f * t),
                                                        FadeTo::create(0.15f * t, 0), nullptr),
                                       nullptr),
                         Hide::create(), nullptr));
}
