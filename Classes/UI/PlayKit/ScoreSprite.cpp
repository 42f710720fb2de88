/*
 * Plays a judgement picture as a short pop that the node's own update animates. initWithPrefix
 * retains one frame per class, builds the image child scaled to the content size and hides the
 * node. showJudge swaps in the class's frame and restarts the pop, and update then shrinks, fades
 * and hides it.
 */
#include "ScoreSprite.h"

#include <cstdio>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

namespace {
constexpr float kTiny = 0.0001f;
}

ScoreSprite* ScoreSprite::create() {
    auto* sprite = new ScoreSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

ScoreSprite::~ScoreSprite() { releaseFrames(); }

void ScoreSprite::releaseFrames() {
    for (SpriteFrame* frame : _frames)
        if (frame) frame->release();
    _frames.clear();
}

bool ScoreSprite::initWithPrefix(const std::string& prefix, int count) {
    // Frames retained by an earlier call are released before loading again.
    releaseFrames();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    char name[128];
    SpriteFrame* last = nullptr;
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s-%d.png", prefix.c_str(), i);
        SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (frame) frame->retain();
        _frames.push_back(frame);
        if (frame) last = frame;
    }
    // The image starts on the last frame found, or on an empty sprite when none is found.
    _image = last ? Sprite::createWithSpriteFrame(last) : Sprite::create();
    const Size& size = _image->getContentSize();
    // kTiny keeps an empty sprite's zero size out of the division.
    if (size.width > kTiny && size.height > kTiny)
        _image->setScale(_contentSize.width / size.width, _contentSize.height / size.height);
    _image->setAnchorPoint(Vec2::ZERO);
    addChild(_image);
    // Cascading lets the node's opacity fade the image child.
    setCascadeOpacityEnabled(true);
    setVisible(false);
    scheduleUpdate();
    return true;
}

void ScoreSprite::showJudge(int judgementClass) {
    if (judgementClass < 0 || judgementClass >= static_cast<int>(_frames.size())) return;
    setVisible(true);
    // A missing frame leaves the previous picture in place.
    if (SpriteFrame* frame = _frames[judgementClass]) _image->setSpriteFrame(frame);
    setOpacity(255);
    setScale(kPopScale);
    _age = 0;
}

void ScoreSprite::update(float dt) {
    if (!isVisible()) return;
    _age += dt;
    if (_age < kSettleSeconds) {
        // Example: at 0.08 s the scale is 1.075; at 0.24 s the opacity is 127.
        setScale(kPopScale + (1.0f - kPopScale) * _age / kSettleSeconds);
    } else if (_age < kSettleSeconds + kFadeSeconds) {
        setScale(1.0f);
        setOpacity(static_cast<uint8_t>(255.0f * (1.0f - (_age - kSettleSeconds) / kFadeSeconds)));
    } else {
        setVisible(false);
    }
}

void ScoreSprite::hideJudge() { setVisible(false); }

void ScoreSprite::onExit() {
    Node::onExit();
    // After leaving the scene the frame list is empty, so showJudge ignores every class until
    // initWithPrefix runs again, and the destructor has nothing left to release.
    releaseFrames();
}
