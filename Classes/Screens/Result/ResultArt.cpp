/*
 * Loads the result screen's sprite sheets and builds its pictures and labels. slice falls back to
 * a placeholder when the frame is missing, so callers still get a node.
 */
#include "ResultArt.h"

#include "Artwork.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "cocos2d.h"
#include "extension/Scale9Sprite.h"

using namespace cocos2d;

namespace resultart {

void loadSheets() {
    // The toolkit's sheet holds the shared top bar and back arrow.
    Artwork::loadSheet("ui");
    Artwork::loadSheet(kStageSheet);
    Artwork::loadSheet(kRankSheet);
}

Node* slice(const std::string& frameName, const char* insetsName, const Size& size) {
    SpriteFrame* source = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!source) {
        // The placeholder takes the requested size and the same bottom-left anchor as the
        // nine-slice, so layout code treats both alike.
        Node* placeholder = Artwork::picture(frameName, size);
        placeholder->setAnchorPoint(Vec2::ZERO);
        return placeholder;
    }
    Rect insets = LayoutMetrics::getInstance()->getRect(insetsName, 1.0f);
    auto* sprite = extension::Scale9Sprite::createWithSpriteFrame(source, insets);
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setContentSize(size);
    return sprite;
}

Node* frame(const std::string& name, const Size& placeholderSize) { return Artwork::picture(name, placeholderSize); }

SharpText* text(const std::string& string, float fontSize, const Color4B& colour, const Vec2& anchor) {
    SharpText* label = UIUtil::createText(fontSize);
    label->setString(string);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    return label;
}

void fitHeight(Node* node, float height) {
    const float own = node->getContentSize().height;
    // A zero height is skipped to avoid dividing by it. E.g. an own height of 40 fitted to 20
    // gives a scale of 0.5.
    if (own > 0) node->setScale(height / own);
}

}  // namespace resultart
