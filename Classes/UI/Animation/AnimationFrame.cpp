/*
 * Steps a sprite through a list of frames. The shared interpolate maps time across the list, and
 * the frame is set only when the index changes. Each frame is retained when added, retained again
 * by a copy, and released by the destructor.
 */
#include <cstdio>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "AnimationBase.h"
#include "base/CCDirector.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

AnimationFrame::AnimationFrame() : AnimationBase() { _property = kPropFrame; }

AnimationFrame::AnimationFrame(const AnimationFrame& other) : AnimationBase(other), _frames(other._frames) {
    for (SpriteFrame* frame : _frames) frame->retain();
}

AnimationFrame::~AnimationFrame() {
    for (SpriteFrame* frame : _frames) frame->release();
}

AnimationBase* AnimationFrame::clone() const { return new AnimationFrame(*this); }

void AnimationFrame::addFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
}

void AnimationFrame::addFramesFromFiles(const std::string& prefix, const std::string& suffix, int first, int last) {
    auto* cache = SpriteFrameCache::getInstance();
    std::vector<char> name(prefix.size() + suffix.size() + 10);
    for (int i = first; i <= last; ++i) {
        std::snprintf(name.data(), name.size(), "%s%d%s", prefix.c_str(), i, suffix.c_str());
        SpriteFrame* frame = cache->getSpriteFrameByName(name.data());
        if (!frame) {
            Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name.data());
            if (!texture) continue;
            const Size& size = texture->getContentSize();
            frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
            if (!frame) continue;
            cache->addSpriteFrame(frame, name.data());
        }
        addFrame(frame);
        if (i == last) break;  // last may be INT_MAX
    }
    // Resetting the index makes the next apply set a frame even if its index matches the old one.
    _currentIndex = -1;
}

bool AnimationFrame::apply(int t, Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || _frames.empty()) return false;
    if (!advance(t)) return false;
    int n = static_cast<int>(_frames.size());
    // Four frames over 400 ms at 250 ms give position 2.5, index 2. At the end the position equals
    // 4 and fails the range check, so the last frame set stays.
    float position = interpolate(t, 0.0f, static_cast<float>(n));
    if (!(position > -1.0f && position < static_cast<float>(n))) return false;  // also NaN
    // A position between -1 and 0 truncates to index 0.
    int index = static_cast<int>(position);
    if (index != _currentIndex) {
        sprite->setSpriteFrame(_frames[index]);
        _currentIndex = index;
    }
    return true;
}

}  // namespace cocos2d
