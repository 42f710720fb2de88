#pragma once
#include <string>

#include "base/ccTypes.h"
#include "math/Rect.h"

namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d
class SharpText;

// Pictures and texts of the result screen, from the sheets "result-stage" and
// "rank" and the interface font.
namespace resultart {

constexpr const char* kStageSheet = "result-stage";
constexpr const char* kRankSheet = "rank";

// Palette of the screen.
const cocos2d::Color4B kText(0xe9, 0xed, 0xf5, 0xff);
const cocos2d::Color4B kMutedText(0x8b, 0x95, 0xab, 0xff);
const cocos2d::Color4B kAccent(0x38, 0xc8, 0xff, 0xff);
const cocos2d::Color4B kBackground(0x10, 0x13, 0x1c, 0xff);
// Differences and offsets: above the best (or late) and below it (or early).
const cocos2d::Color4B kRise(239, 102, 102, 255);
const cocos2d::Color4B kFall(133, 241, 34, 255);
const cocos2d::Color4B kFullComboText(255, 132, 132, 255);

// Loads both sheets once.
void loadSheets();
// A nine-slice of the frame stretched to the size, the insets from the layout
// value; a placeholder when the frame is missing. Anchored at its bottom left.
cocos2d::Node* slice(const std::string& frame, const char* insetsName, const cocos2d::Size& size);
// A sprite of the frame, or a placeholder of the size. Never null.
cocos2d::Node* frame(const std::string& name, const cocos2d::Size& placeholderSize);
// A one-line label in the interface font, anchored as given.
SharpText* text(const std::string& string, float fontSize, const cocos2d::Color4B& colour,
                const cocos2d::Vec2& anchor = cocos2d::Vec2(0, 0));
// Scales the node uniformly so that its height is the given height.
void fitHeight(cocos2d::Node* node, float height);

}  // namespace resultart
