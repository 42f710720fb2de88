/*
 * Helpers that turn resource names into nodes and fit those nodes to sizes. loadSheet registers a
 * sprite sheet with the frame cache. picture looks a name up among the cached frames first, then
 * as a file, and falls back to a magenta placeholder. stretchTo and coverScale derive scales from
 * the content size.
 */
#include "Artwork.h"

#include <algorithm>

#include "Logger.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace Artwork {

namespace {

// Magenta stands out against every colour of the game's palette.
const Color4B kPlaceholder(255, 0, 255, 255);

}  // namespace

bool loadSheet(const std::string& name) {
    const std::string plist = name + ".plist";
    if (!FileUtils::getInstance()->isFileExist(plist)) {
        Logger::getInstance()->error("Artwork", "missing sheet %s", plist.c_str());
        return false;
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    return true;
}

Node* picture(const std::string& name, const Size& placeholderSize) {
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        if (Sprite* sprite = Sprite::createWithSpriteFrameName(name)) return sprite;
    if (FileUtils::getInstance()->isFileExist(name))
        if (Sprite* sprite = Sprite::create(name)) return sprite;
    Logger::getInstance()->error("Artwork", "missing picture %s", name.c_str());
    return LayerColor::create(kPlaceholder, placeholderSize.width, placeholderSize.height);
}

// Content with zero or negative width or height leaves the scale as it was, which avoids a
// division by zero.
void stretchTo(Node* node, const Size& size) {
    const Size& content = node->getContentSize();
    if (content.width > 0 && content.height > 0) {
        node->setScaleX(size.width / content.width);
        node->setScaleY(size.height / content.height);
    }
}

// Example: content of 100×50 in a 200×200 area gives max(2, 4) = 4, so the height fits and the
// width of 400 overflows; empty content gives 1.
float coverScale(const Size& content, const Size& area) {
    if (content.width <= 0 || content.height <= 0) return 1.0f;
    return std::max(area.width / content.width, area.height / content.height);
}

}  // namespace Artwork
