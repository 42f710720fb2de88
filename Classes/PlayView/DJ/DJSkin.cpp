// The turntable mode's look: a wide red scratch lane beside the turntable,
// then seven keys alternating white and violet like the controller's keys.
#include "DJModeLayer.h"

namespace {
const cocos2d::Color3B kAccent(0xa0, 0x6b, 0xff);
const cocos2d::Color3B kWhiteBody(205, 212, 228);
const cocos2d::Color3B kVioletBody(200, 175, 255);
const cocos2d::Color3B kScratchBody(255, 160, 160);
constexpr float kScratchWidth = 96;
constexpr float kKeyWidth = 56;
}  // namespace

LaneSkin DJModeLayer::laneSkin() const {
    LaneSkin skin;
    skin.sheets = {"play-key", "play-dj", "font-number", "font-combo"};
    skin.accent = kAccent;
    skin.turntable = "dj-turntable.png";
    LaneLook scratch;
    scratch.width = kScratchWidth;
    scratch.note = "dj-scratch-note.png";
    scratch.body = kScratchBody;
    skin.lanes.push_back(scratch);
    for (int i = 1; i < kLanes; ++i) {
        LaneLook key;
        key.width = kKeyWidth;
        const bool white = i % 2 == 1;
        key.note = white ? "dj-note-white.png" : "dj-note-blue.png";
        key.body = white ? kWhiteBody : kVioletBody;
        skin.lanes.push_back(key);
    }
    return skin;
}
