// The step mode's look: arrows rising to receptors near the top, each lane
// turned to its direction on the dance pad.
#include "StepModeLayer.h"

namespace {
// Direction of each lane by lane count: 0 up-left, 1 up, 2 up-right, 3 left,
// 5 right, 6 down-left, 7 down, 8 down-right; the second pad of eight and
// ten lanes repeats the first.
const std::vector<int>& directions(int lanes) {
    static const std::vector<int> kThree = {0, 0, 0};
    static const std::vector<int> kFour = {3, 7, 1, 5};
    static const std::vector<int> kFive = {3, 0, 7, 1, 5};
    static const std::vector<int> kSix = {3, 0, 7, 1, 2, 5};
    static const std::vector<int> kSeven = {3, 0, 1, 2, 5, 8, 7};
    static const std::vector<int> kEight = {3, 7, 1, 5, 3, 7, 1, 5};
    static const std::vector<int> kTen = {3, 0, 7, 1, 5, 3, 0, 7, 1, 5};
    switch (lanes) {
        case 3: return kThree;
        case 5: return kFive;
        case 6: return kSix;
        case 7: return kSeven;
        case 8: return kEight;
        case 10: return kTen;
        default: return kFour;
    }
}
// The arrow picture points up; degrees clockwise to each direction.
constexpr float kTurn[9] = {-45, 0, 45, -90, 0, 90, -135, 180, 135};
const cocos2d::Color3B kSides(0xff, 0x9d, 0x3a);     // left and right: the mode's accent
const cocos2d::Color3B kUpDown(0x38, 0xc8, 0xff);    // up and down
const cocos2d::Color3B kDiagonal(0xff, 0x5a, 0x9e);  // the corners
constexpr float kLaneWidth = 84;
}  // namespace

LaneSkin StepModeLayer::laneSkin() const {
    LaneSkin skin;
    skin.sheets = {"play-key", "play-step", "font-number", "font-combo"};
    skin.rising = true;
    skin.sideBars = LaneSkin::SideBars::Full;
    skin.square = true;
    skin.accent = kSides;
    skin.noteHeight = 76;
    skin.judgeLine = 110;
    skin.holdBody = "step-hold-body.png";
    skin.rollBody = "step-roll-body.png";
    skin.holdTail = "step-hold-tail.png";
    const std::vector<int>& codes = directions(keyCount());
    for (int i = 0; i < keyCount(); ++i) {
        const int code = codes[i % codes.size()];
        LaneLook look;
        look.width = kLaneWidth;
        look.note = "step-arrow.png";
        look.noteTint = (code == 3 || code == 5) ? kSides : (code == 1 || code == 7) ? kUpDown : kDiagonal;
        look.body = look.noteTint;
        look.receptor = "step-receptor.png";
        look.receptorDown = "step-receptor-down.png";
        look.rotation = kTurn[code];
        skin.lanes.push_back(look);
    }
    return skin;
}
