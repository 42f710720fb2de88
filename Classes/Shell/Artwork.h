#pragma once
#include <string>

#include "math/Size.h"

namespace cocos2d {
class Node;
}

// Pictures of the shell's screens, by the names the resource package holds.
namespace Artwork {

// Adds the frames of "<name>.plist" (and its picture) once; false with a log
// line when the sheet is missing.
bool loadSheet(const std::string& name);
// A sprite of the frame or file of that name; when neither exists, a visible
// placeholder of the given size and a log line naming the picture, so that a
// gap is found at once. Never null.
cocos2d::Node* picture(const std::string& name, const cocos2d::Size& placeholderSize);
// Scales the node so that its content fills the size exactly.
void stretchTo(cocos2d::Node* node, const cocos2d::Size& size);
// The uniform scale at which the content covers the area (the larger ratio).
float coverScale(const cocos2d::Size& content, const cocos2d::Size& area);

}  // namespace Artwork
