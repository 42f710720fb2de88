#pragma once
#include <string>

#include "base/ccTypes.h"
#include "math/Size.h"

namespace cocos2d {
class Node;
namespace ui {
class Widget;
}
}  // namespace cocos2d
class SharpText;

// The hub's pictures, colours and layout values in one place: panels are
// nine-slice frames of the "hub" sheet, texts the toolkit's sharp texts.
namespace HubArt {

constexpr const char* kSheet = "hub";

const cocos2d::Color3B kText(0xe9, 0xed, 0xf5);
const cocos2d::Color3B kMuted(0x8b, 0x95, 0xab);
const cocos2d::Color3B kAccent(0x38, 0xc8, 0xff);
// The highlight of a chosen row or mode.
const cocos2d::Color3B kChosen(239, 102, 102);

// Loads the hub's sheet once.
void loadSheet();
// A layout value by name, or the fallback when the layout files lack it.
float metric(const char* name, float fallback);
// A nine-slice picture of the frame stretched to the size; the insets come
// from the named layout rectangle. A missing frame gives a visible
// placeholder and a log line.
cocos2d::ui::Widget* panel(const std::string& frame, const char* insets, const cocos2d::Size& size);
// A plain picture of the frame scaled to the height (0 keeps its size).
cocos2d::Node* picture(const std::string& frame, float height);
SharpText* text(const std::string& string, float fontSize, const cocos2d::Color3B& colour = kText);
// Point-in-node test in the node's own space (0 < x < w, 0 < y < h).
bool contains(const cocos2d::Node* node, const cocos2d::Vec2& worldPoint);

}  // namespace HubArt
