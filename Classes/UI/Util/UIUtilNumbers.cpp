/*
 * Parses colour strings, maps values to percentages of a range and back, computes a scale that
 * covers a target, crops a sprite to cover a box, and gathers numbered frames from the sprite
 * frame cache.
 */
#include "UIUtilNumbers.h"

#include <algorithm>
#include <cstdio>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "Util.h"

namespace UIUtil {

namespace {

uint8_t hexPair(const std::string& text, size_t at) {
    return static_cast<uint8_t>(Util::hexToInt(text.substr(at, 2).c_str()));
}

}  // namespace

cocos2d::Color3B parseColor3B(const std::string& text) {
    // Example: "#FF8000" gives pairs at offsets 1, 3 and 5; a text shorter than 7 characters or
    // without '#' gives white.
    if (text.size() < 7 || text[0] != '#') return cocos2d::Color3B(255, 255, 255);
    return cocos2d::Color3B(hexPair(text, 1), hexPair(text, 3), hexPair(text, 5));
}

cocos2d::Color4B parseColor4B(const std::string& text) {
    if (text.size() < 7 || text[0] != '#') return cocos2d::Color4B(255, 255, 255, 255);
    // Alpha is read only from 9 characters on, so "#RRGGBB" and "#RRGGBBA" get alpha 0, which is
    // fully transparent.
    uint8_t alpha = text.size() > 8 ? hexPair(text, 7) : 0;
    return cocos2d::Color4B(hexPair(text, 1), hexPair(text, 3), hexPair(text, 5), alpha);
}

double percentOf(double value, double low, double high) {
    // A reversed range is negated into a normal one: value 25 in [100, 0] becomes -25 in [-100,
    // 0], which gives 75.
    if (low > high) {
        value = -value;
        low = -low;
        high = -high;
    }
    if (low == high) return 0.0;
    if (value < low) return 0.0;
    if (value > high) return 100.0;
    return (value - low) * 100.0 / (high - low);
}

// No clamp, and reversed bounds work unchanged: 75 in [100, 0] gives 75 * -100 / 100 + 100 = 25.
double valueOfPercent(double percent, double low, double high) { return percent * (high - low) / 100.0 + low; }

float getCoverScale(const cocos2d::Size& content, const cocos2d::Size& target) {
    // The larger ratio makes the content cover the target in both directions: content 100 x 50
    // into 200 x 200 gives max(4, 2) = 4.
    return std::max(target.height / content.height, target.width / content.width);
}

void fitImageToBox(cocos2d::Sprite* sprite, float width, float height) {
    cocos2d::Size content = sprite->getContentSize();
    if (content.width <= 0 || content.height <= 0) return;
    float sx = width / content.width, sy = height / content.height;
    cocos2d::Rect rect = sprite->getTextureRect();
    // The larger scale wins and the other axis of the texture rectangle is cropped around its
    // centre. Example: content 100 x 100 into a 200 x 100 box gives sx 2 and sy 1, a shown height
    // of 50, an origin moved up by 25, and a drawn size of 200 x 100. Content of zero size leaves
    // the sprite unchanged.
    if (sx > sy) {
        float shown = height / sx;
        rect.origin.y += (content.height - shown) / 2;
        rect.size.height = shown;
        sprite->setTextureRect(rect);
        sprite->setScale(sx);
    } else {
        float shown = width / sy;
        rect.origin.x += (content.width - shown) / 2;
        rect.size.width = shown;
        sprite->setTextureRect(rect);
        sprite->setScale(sy);
    }
}

void loadFrames(std::vector<cocos2d::SpriteFrame*>& frames, const std::string& prefix, int count) {
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    for (int i = 0; i < count; ++i) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%d.png", i);
        // Appended even when the lookup finds nothing, so frames always grows by count.
        frames.push_back(cache->getSpriteFrameByName(prefix + suffix));
    }
}

}  // namespace UIUtil
