#pragma once
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {
class LayerColor;
class Sprite;
}  // namespace cocos2d
class DynamicNumberSprite;
class ProgressSprite;
class VtChart;

// What the play stage draws around the mode's field: the chart's background
// (or the plain backdrop) under the dim layer, the red edges of the low
// gauge, the pause button, the resume countdown ring, the seconds to the
// first note and the bar that invites to the results once the chart is over.
class StageHud : public cocos2d::Node {
public:
    static constexpr int kBackgroundZ = -10;
    static constexpr int kDimZ = -9;
    static constexpr int kWarningZ = 50;
    static constexpr int kSkipZ = 96;
    static constexpr int kBarZ = 96;
    static constexpr int kRingZ = 97;
    static constexpr int kButtonZ = 99;
    static constexpr float kBannerDelay = 2.0f;
    static constexpr float kBannerSlide = 0.4f;

    // The pieces are added to the stage at their own z orders.
    static StageHud* create(cocos2d::Node* stage, VtChart* chart, uint8_t dim);
    bool init(cocos2d::Node* stage, VtChart* chart, uint8_t dim);

    void setWarning(bool on);
    bool isWarningShown() const { return _warning; }
    // The resume countdown: fraction of it gone, or hidden.
    void showCountdown(float fraction);
    void hideCountdown();
    void setPaused(bool paused);
    bool hitsPauseButton(const cocos2d::Vec2& point) const;
    // The play's layout brings its own pause button: the stage's own hides and
    // this one (keeping its own look) is hit in its place.
    void usePauseButton(cocos2d::Node* button);
    // Seconds to the first note while the skip is offered; a negative value hides it.
    void showSkip(double seconds);
    bool isSkipShown() const;
    void showBanner();
    void hideBanner();
    bool isBannerShown() const;

    cocos2d::LayerColor* getDim() const { return _dim; }
    ProgressSprite* getRing() const { return _ring; }
    cocos2d::Node* getBanner() const { return _banner; }

private:
    void buildBackground(VtChart* chart);

    cocos2d::Node* _stage = nullptr;
    cocos2d::Size _size;
    cocos2d::LayerColor* _dim = nullptr;
    cocos2d::Node* _edges[4] = {};
    bool _warning = false;
    ProgressSprite* _ring = nullptr;
    cocos2d::Sprite* _pause = nullptr;
    cocos2d::Node* _layoutPause = nullptr;
    DynamicNumberSprite* _skip = nullptr;
    cocos2d::Node* _banner = nullptr;
};
