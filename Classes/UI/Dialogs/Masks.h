#pragma once
#include <functional>
#include <string>

#include "ui/UILayout.h"

namespace cocos2d {
class EventListenerKeyboard;
}

// Full-screen, touch-swallowing layers over a screen: a dark background, a
// message or picture and a hint inviting a touch to continue.

// The base of masks that report their closing.
class MaskBase : public cocos2d::ui::Layout {
public:
    std::function<void(int)> _onClose;
};

// A message over the screen; once touch is switched on, a touch removes it.
class Mask : public cocos2d::ui::Layout {
public:
    static Mask* create();
    bool init(const cocos2d::Size& size, const std::string& text, float fontSize);
    using cocos2d::ui::Layout::init;
    void setTouchEnabled(bool enabled) override;
};

// The one-time introduction of a play mode: a picture or a scripted scene.
// Touches are taken only 1.5 s after touch is switched on.
class IntroMask : public cocos2d::ui::Layout {
public:
    static constexpr float kTouchDelay = 1.5f;

    static IntroMask* create();
    bool initWithImage(const cocos2d::Size& size, const std::string& imageFile, float fontSize);
    bool initWithScript(const cocos2d::Size& size, const std::string& scriptPath);
    void setTouchEnabled(bool enabled) override;

    float _fontSize = 0.0f;
};

// Message types a notify mask reads (bits of VtMsgPack::type).
enum NotifyMaskType : uint32_t {
    kNotifyRings = 0x4,
    kNotifyLargePicture = 0x8,
    kNotifyFittedPicture = 0x10,
};

// The message dialog of queued user messages: an optional picture, optional
// rotating rings, a text and the hint. It takes every key while it exists.
class NotifyMask : public MaskBase {
public:
    static NotifyMask* create();
    ~NotifyMask() override;
    bool init(float fontSize, const std::string& text, float imageSize, const std::string& image, uint32_t type);
    using MaskBase::init;
    // The picture height for the size and the type bits.
    static float pictureHeight(float imageSize, uint32_t type);

private:
    cocos2d::EventListenerKeyboard* _keyboardListener = nullptr;
};

// Language text of the hint under every mask.
constexpr int kTextTouchToContinue = 1041;
