#pragma once
#include <functional>
#include <string>

#include "ui/UIWidget.h"

namespace cocos2d {

namespace extension {
class Scale9Sprite;
}

namespace ui {

// A bar with a ball the player drags: the percent (0 to 100) follows the
// touch along the bar, the progress picture fills the bar up to it, and each
// change reported by touch calls the event listener with ON_PERCENTAGE_CHANGED.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);

    // Clamped to 0..100; reports nothing.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void addEventListener(const ccSliderCallback& callback) { _callback = callback; }

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void setHighlighted(bool highlighted) override;
    Size getVirtualRendererSize() const override { return _barSize; }
    Node* getVirtualRenderer() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

private:
    // Loads one of the pictures (bar, progress, ball looks); false for an empty name.
    bool loadPart(int part, extension::Scale9Sprite* renderer, const std::string& name, TextureResType type,
                  const Rect& capInsets);
    // The percent at a world point's place along the bar.
    float percentAt(const Vec2& worldPoint) const;
    void changePercentByTouch(const Vec2& worldPoint);
    void layoutParts();

    extension::Scale9Sprite* _bar = nullptr;
    extension::Scale9Sprite* _progress = nullptr;
    extension::Scale9Sprite* _ball = nullptr;
    extension::Scale9Sprite* _ballPressed = nullptr;
    extension::Scale9Sprite* _ballDisabled = nullptr;
    std::string _names[5];
    TextureResType _types[5] = {};
    Size _barSize;
    bool _scale9Enabled = false;
    Rect _capInsets;
    float _percent = 0.0f;
    ccSliderCallback _callback;
};

}  // namespace ui
}  // namespace cocos2d
