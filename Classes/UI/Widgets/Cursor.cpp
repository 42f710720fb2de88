/*
 * Builds a window-sized node holding two sprites, each scaled to the given width and spun a full
 * turn over and over, the second the opposite way and more slowly. Moving the cursor moves the
 * sprites, not the node. create only runs Node::init, so init(size) must follow to make the
 * images.
 */
#include "Cursor.h"

#include <climits>

#include "2d/Sprite.h"
#include "Animation/AnimationGroup.h"
#include "base/CCDirector.h"

using namespace cocos2d;

Cursor* Cursor::create() {
    auto* cursor = new Cursor();
    cursor->Node::init();
    cursor->autorelease();
    return cursor;
}

bool Cursor::init(float size) {
    setContentSize(Director::getInstance()->getWinSize());
    const char* names[2] = {"g-cursor.png", "g-cursor2.png"};
    const int turnMs[2] = {5000, 8000};
    for (int i = 0; i < 2; ++i) {
        Sprite* image = Sprite::createWithSpriteFrameName(names[i]);
        // A missing frame falls back to an empty sprite, which the width check below leaves
        // unscaled.
        if (!image) image = Sprite::create();
        if (image->getContentSize().width > 0) image->setScale(size / image->getContentSize().width);
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(image);
        auto* turn = new AnimationFloat(kPropRotation, 0, turnMs[i], kAnimLoop, 0.0f, i == 0 ? 360.0f : -360.0f);
        // INT_MAX repeats keep the turn going for the life of the screen.
        turn->_repeatCount = INT_MAX;
        image->getAnimationGroup()->addAnimation(turn);
        _images[i] = image;
    }
    return true;
}

void Cursor::setPosition(const Vec2& point) {
    for (Sprite* image : _images)
        if (image) image->setPosition(point);
}
