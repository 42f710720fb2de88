/*
 * Small builders for the hub's look: sprite-sheet loading, layout metrics with fallbacks,
 * nine-slice panels, scaled pictures, text labels and a point test.
 */
#include "HubArt.h"

#include "Artwork.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "Util/UIUtilWidgets.h"
#include "cocos2d.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace HubArt {

void loadSheet() {
    static bool loaded = false;
    // The flag is set only on success, so a failed load is tried again on the next call.
    if (!loaded) loaded = Artwork::loadSheet(kSheet);
}

float metric(const char* name, float fallback) {
    float value = LayoutMetrics::getInstance()->getValue(name);
    // A value of 0 or less counts as unset and yields the fallback.
    return value > 0 ? value : fallback;
}

ui::Widget* panel(const std::string& frame, const char* insets, const Size& size) {
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        Logger::getInstance()->error("Hub", "Missing picture %s", frame.c_str());
        // A missing frame gives a solid-coloured layout of the requested size, so the surrounding
        // layout keeps its shape.
        auto* placeholder = ui::Layout::create();
        placeholder->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        placeholder->setBackGroundColor(Color3B(0x24, 0x2c, 0x40));
        placeholder->setContentSize(size);
        return placeholder;
    }
    Rect rect = LayoutMetrics::getInstance()->getRect(insets, 1.0f);
    ui::ImageView* image = UIUtil::createScale9Image(frame, rect);
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(size);
    return image;
}

Node* picture(const std::string& frame, float height) {
    Node* node = Artwork::picture(frame, Size(height, height));
    float h = node->getContentSize().height;
    // Scales to the requested height: content 128 high and height 64 give scale 0.5.
    if (height > 0 && h > 0) node->setScale(height / h);
    return node;
}

SharpText* text(const std::string& string, float fontSize, const Color3B& colour) {
    SharpText* label = UIUtil::createText(fontSize);
    label->setString(string);
    label->setTextColor(Color4B(colour));
    return label;
}

bool contains(const Node* node, const Vec2& worldPoint) {
    Vec2 p = node->convertToNodeSpace(worldPoint);
    const Size& s = node->getContentSize();
    // The bounds are strict, so a point exactly on an edge counts as outside.
    return p.x > 0 && p.y > 0 && p.x < s.width && p.y < s.height;
}

}  // namespace HubArt
