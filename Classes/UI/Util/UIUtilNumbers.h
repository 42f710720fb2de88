#pragma once
#include <string>
#include <vector>

#include "base/ccTypes.h"
#include "math/Size.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}

// Colour texts, slider percentages, cover scales and numbered frame lists
// shared by every screen.
namespace UIUtil {

// "#RRGGBB" (hex digits of either case, others count as 0); white otherwise.
cocos2d::Color3B parseColor3B(const std::string& text);
// "#RRGGBBAA"; a text of 7 or 8 characters gets alpha 0; opaque white otherwise.
cocos2d::Color4B parseColor4B(const std::string& text);

// value as a percentage of [low, high] (reversed ranges allowed), clamped to 0..100; 0 for an empty range.
double percentOf(double value, double low, double high);
double valueOfPercent(double percent, double low, double high);
float getCoverScale(const cocos2d::Size& content, const cocos2d::Size& target);

// Makes the sprite cover the box, cropping its texture rectangle around the centre.
void fitImageToBox(cocos2d::Sprite* sprite, float width, float height);

// Appends the frames "prefix-0.png" .. "prefix-(count-1).png" from the frame cache (null when missing).
void loadFrames(std::vector<cocos2d::SpriteFrame*>& frames, const std::string& prefix, int count);

}  // namespace UIUtil
