/*
 * Draws the step overlay as two 3 × 3 pads side by side. Each asked cell has an arrow turned to
 * its direction, with a panel over it. Places that are not asked for hold null entries, so place
 * numbers stay the same as pad cell numbers.
 */
#include "StepBindMask.h"

#include <array>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kRowLine = 0.3f;
constexpr float kPressedArrow = 0.8f;
constexpr float kKeyShare = 0.06f;
// Turn of the arrow of each cell of a pad, clockwise in degrees; the centre has none.
constexpr std::array<float, 9> kCellAngles = {-45, 0, 45, -90, 0, 90, -135, 180, 135};

}  // namespace

StepBindMask* StepBindMask::create() { return makeEmpty<StepBindMask>(); }

bool StepBindMask::asksFor(int place) {
    // Places 0 to 8 are the first pad and 9 to 17 the second. Skipped are the first pad's centre
    // (4) and the second pad's top right, centre, bottom left and bottom right.
    switch (place) {
        case 4:
        case 11:
        case 13:
        case 15:
        case 17: return false;
        default: return place >= 0 && place < kPlaces;
    }
}

int StepBindMask::nextPlace(int place) const {
    int next = place + 1;
    while (next < kPlaces && !asksFor(next)) ++next;
    return next;
}

void StepBindMask::buildKeys() {
    const float s = layoutOr("Step_Key_W", kKeyShare);
    for (int place = 0; place < kPlaces; ++place) {
        if (!asksFor(place)) {
            _keySprites.push_back(nullptr);
            _arrows.push_back(nullptr);
            continue;
        }
        const int pad = place / 9, cell = place % 9, column = cell % 3, line = cell / 3;
        const Vec2 centre(0.5f * _width - 3 * s + 4 * s * pad + s * column, kRowLine * _height + s - s * line);
        Node* arrow = element("step-key-arrow.png", s);
        // Every arrow uses the same frame, so the last scale computed serves setHighlight for all
        // of them.
        _baseScale = scaleToWidth(arrow, s);
        arrow->setScale(_baseScale);
        arrow->setAnchorPoint(Vec2(0.5f, 0.5f));
        arrow->setPosition(centre);
        arrow->setRotation(kCellAngles[cell]);
        addChild(arrow);
        // Added after its arrow, the panel is drawn above it.
        Node* panel = element("step-key.png", s);
        panel->setScale(_baseScale);
        panel->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel->setPosition(centre);
        addChild(panel);
        _keySprites.push_back(panel);
        _arrows.push_back(arrow);
    }
}

void StepBindMask::setHighlight(int place, bool on) {
    // Skipped places have no element, so they are ignored.
    if (place < 0 || place >= kPlaces || !_keySprites[place]) return;
    _lit[place] = on;
    showFrame(_keySprites[place], on ? "step-key-down.png" : "step-key.png");
    _arrows[place]->setScale(on ? kPressedArrow * _baseScale : _baseScale);
}
