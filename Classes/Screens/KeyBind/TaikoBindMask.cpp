/*
 * Draws the taiko overlay: a drum 60% of the screen height tall, with one hidden piece per place
 * laid over it. All pieces are anchored at the drum's centre, and lighting a place just shows its
 * piece.
 */
#include "TaikoBindMask.h"

#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kDrumLine = 0.4f;
constexpr float kDrumHeight = 0.6f;

}  // namespace

TaikoBindMask* TaikoBindMask::create() { return makeEmpty<TaikoBindMask>(); }

void TaikoBindMask::buildKeys() {
    const float height = kDrumHeight * _height;
    const Vec2 centre(0.5f * _width, kDrumLine * _height);
    Node* drum = element("taiko-keybind-drum.png", height);
    drum->setScale(scaleToHeight(drum, height));
    drum->setAnchorPoint(Vec2(0.5f, 0.5f));
    drum->setPosition(centre);
    addChild(drum);
    // Left outer, left inner, right inner, right outer: the right ones mirrored.
    const struct {
        const char* frame;
        bool mirrored;
    } parts[kPlaces] = {{"taiko-keybind-outer.png", false},
                        {"taiko-keybind-inner.png", false},
                        {"taiko-keybind-inner.png", true},
                        {"taiko-keybind-outer.png", true}};
    // Each piece gets a half-height placeholder but is scaled to the drum's full height. Mirrored
    // pieces flip by negating their x scale.
    for (const auto& part : parts) {
        Node* node = element(part.frame, height / 2);
        node->setScale(scaleToHeight(node, height));
        if (part.mirrored) node->setScaleX(-node->getScaleX());
        node->setAnchorPoint(Vec2(part.mirrored ? 0.0f : 1.0f, 0.5f));
        node->setPosition(centre);
        // Hidden until setHighlight shows it.
        node->setVisible(false);
        addChild(node);
        _keySprites.push_back(node);
    }
}

void TaikoBindMask::setHighlight(int place, bool on) {
    if (place < 0 || place >= kPlaces) return;
    _lit[place] = on;
    // Visibility alone marks the awaited place.
    _keySprites[place]->setVisible(on);
}
