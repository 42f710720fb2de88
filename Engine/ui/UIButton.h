#pragma once
#include <string>

#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace extension {
class Scale9Sprite;
}

namespace ui {

// A touchable picture with a normal, a pressed and a disabled look (a look
// without a picture shows the normal one) and an optional centred title.
// It is as large as its normal picture until nine-slice scaling is on.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
                      TextureResType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& name);
    Label* getTitleRenderer() const { return _title; }

    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    Size getVirtualRendererSize() const override { return _normalSize; }
    Node* getVirtualRenderer() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onFlipped() override;

private:
    // One look: its renderer, picture and whether it was loaded.
    struct Look {
        extension::Scale9Sprite* renderer = nullptr;
        std::string name;
        TextureResType type = TextureResType::LOCAL;
        bool loaded = false;
    };
    void load(Look& look, const std::string& name, TextureResType type);
    void showLook();
    Label* title();

    Look _normal;
    Look _pressed;
    Look _disabled;
    Size _normalSize;
    bool _scale9Enabled = false;
    Rect _capInsets;
    Label* _title = nullptr;
};

}  // namespace ui
}  // namespace cocos2d
