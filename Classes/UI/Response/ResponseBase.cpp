/*
 * Two responses. ResponseFrame retains one sprite frame for its lifetime and shows it when run,
 * but only if the owner is a Sprite. ResponseAnimate owns its animations and, on each run, clears
 * the owner's animations for the same properties and then adds fresh clones, so the stored list is
 * never handed out and can run again.
 */
#include "ResponseBase.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "Animation/AnimationGroup.h"

namespace cocos2d {

ResponseFrame::ResponseFrame(SpriteFrame* frame, int mode) : _frame(frame), _mode(mode) {
    if (_frame) _frame->retain();
}

ResponseFrame::~ResponseFrame() {
    if (_frame) _frame->release();
}

void ResponseFrame::run() {
    auto* sprite = dynamic_cast<Sprite*>(_owner);
    if (_frame && sprite) sprite->setSpriteFrame(_frame);
}

ResponseAnimate::~ResponseAnimate() {
    for (AnimationBase* a : _animations) delete a;
}

void ResponseAnimate::add(AnimationBase* animation) {
    if (animation) _animations.push_back(animation);
}

void ResponseAnimate::run() {
    if (_animations.empty() || !_owner) return;
    AnimationGroup* group = _owner->getAnimationGroup();
    if (!group) return;
    // Running again restarts the list instead of stacking copies.
    for (size_t i = 0; i < _animations.size(); ++i)
        if (i == 0 || _animations[i]->_property != _animations[i - 1]->_property)
            group->removeSameProperty(_animations[i]);
    for (AnimationBase* a : _animations) group->addAnimation(a->clone());
}

}  // namespace cocos2d
