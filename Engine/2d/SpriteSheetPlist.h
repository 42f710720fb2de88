#pragma once
#include <string>
#include <vector>

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

// One frame of a sprite sheet as its property list describes it, in pixels.
struct SheetFrameEntry {
    std::string name;
    Rect rect;             // the frame's rectangle in the sheet (unrotated size)
    bool rotated = false;  // stored turned 90 degrees clockwise in the sheet
    Vec2 offset;           // centre of the trimmed rectangle relative to the original's
    Size originalSize;     // size before transparent borders were trimmed
};

struct SheetDescription {
    std::vector<SheetFrameEntry> frames;
    std::string textureFileName;  // metadata "textureFileName" or "realTextureFileName"
};

// Reads an XML property-list sprite sheet (formats 0 to 3). Returns false
// when the text is not such a sheet; frames with unreadable geometry are
// skipped.
bool parseSpriteSheet(const std::string& xml, SheetDescription& out);

}  // namespace cocos2d
