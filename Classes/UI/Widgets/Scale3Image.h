/*
 * Declares the widget wrapper around Scale3Sprite; the vertical axis is fixed by create, because
 * init passes it to the renderer when it builds it.
 */
#pragma once
#include <string>

#include "ui/UIWidget.h"

class Scale3Sprite;

// A three-slice sprite as a UI widget, for widget layouts and UI scripts.
class Scale3Image : public cocos2d::ui::Widget {
public:
    static Scale3Image* create(const std::string& name, bool vertical, TextureResType type);
    virtual bool init(const std::string& name, TextureResType type);
    using Widget::init;
    void loadTexture(const std::string& name, TextureResType type);
    void setCapInsets(const cocos2d::Vec2& insets);
    Scale3Sprite* getRenderer() const { return _renderer; }
    // Reports the renderer's size at the last texture load, not the widget's current content size.
    cocos2d::Size getVirtualRendererSize() const override { return _textureSize; }

protected:
    void onSizeChanged() override;
    void onFlipped() override;
    cocos2d::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(cocos2d::ui::Widget* model) override;

private:
    void adaptRenderer();

    Scale3Sprite* _renderer = nullptr;
    cocos2d::Vec2 _capInsets;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _vertical = false;
    cocos2d::Size _textureSize;
};
