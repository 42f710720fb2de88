/*
 * Draws the pad overlay as a 4 × 4 grid of equal cells centred across the screen; a cell's frame
 * swaps while it awaits its key.
 */
#include "PadBindMask.h"

#include "cocos2d.h"

using namespace cocos2d;

PadBindMask* PadBindMask::create() { return makeEmpty<PadBindMask>(); }

void PadBindMask::buildKeys() {
    const float c = 0.6f * _height / 4.2f;
    for (int place = 0; place < kPlaces; ++place) {
        const int line = place / 4, column = place % 4;
        Node* cell = element("pad-key.png", c);
        cell->setScale(scaleToWidth(cell, c));
        cell->setAnchorPoint(Vec2::ZERO);
        cell->setPosition(0.5f * _width - 2 * c + column * c, 0.1f * _height + (3 - line) * c);
        addChild(cell);
        _keySprites.push_back(cell);
    }
}

void PadBindMask::setHighlight(int place, bool on) {
    if (place < 0 || place >= kPlaces) return;
    _lit[place] = on;
    showFrame(_keySprites[place], on ? "pad-key-down.png" : "pad-key.png");
}
