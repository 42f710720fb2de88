#pragma once
#include <string>

#include "ui/UIWidget.h"

namespace cocos2d {

namespace extension {
class Scale9Sprite;
}

namespace ui {

// A picture from a file or a sprite frame. It is as large as its picture
// until nine-slice scaling is turned on; then the picture stretches to the
// content size by its cap insets.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& name, TextureResType type);

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return _textureName; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override { return _textureSize; }
    Node* getVirtualRenderer() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onFlipped() override;

    extension::Scale9Sprite* _renderer = nullptr;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _scale9Enabled = false;
    Rect _capInsets;
    Size _textureSize;
};

}  // namespace ui
}  // namespace cocos2d
