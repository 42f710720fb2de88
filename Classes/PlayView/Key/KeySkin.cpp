// The key mode's look: one column per key, the notes coloured by the column's
// place on the keyboard (white, blue, and gold in the middle of odd counts).
#include "ManiaModeLayer.h"

namespace {
// Note style of each column, by key count (row = keys - 3).
constexpr int kStyles[8][10] = {
    {0, 1, 0},                       // 3
    {0, 1, 1, 0},                    // 4
    {0, 1, 0, 1, 0},                 // 5
    {0, 1, 0, 0, 1, 0},              // 6
    {0, 1, 0, 2, 0, 1, 0},           // 7
    {0, 1, 1, 0, 0, 1, 1, 0},        // 8
    {0, 1, 0, 1, 2, 1, 0, 1, 0},     // 9
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1},  // 10
};
const cocos2d::Color3B kBodies[3] = {{205, 212, 228}, {150, 222, 255}, {255, 214, 150}};
constexpr float kColumnWidth = 60;
}  // namespace

LaneSkin ManiaModeLayer::laneSkin() const {
    LaneSkin skin;
    skin.sheets = {"play-key", "font-number", "font-combo"};
    skin.sideBars = LaneSkin::SideBars::Gauge;
    const int keys = keyCount();
    const int row = keys >= 3 && keys <= 10 ? keys - 3 : -1;
    for (int i = 0; i < keys; ++i) {
        LaneLook look;
        const int style = row >= 0 ? kStyles[row][i] : i % 2;
        look.width = kColumnWidth;
        look.note = "key-note-" + std::to_string(style) + ".png";
        look.body = kBodies[style];
        skin.lanes.push_back(look);
    }
    return skin;
}
