#pragma once
#include "2d/StencilClip.h"
#include "ui/UIWidget.h"

namespace cocos2d {

class DrawNode;
class LayerColor;

namespace extension {
class Scale9Sprite;
}

namespace ui {

// A widget that holds other widgets: a background (a solid or gradient
// colour with its own opacity, and an image stretched in nine slices), and
// optional clipping of its children to its rectangle, by scissor (nested
// scissors intersect) or by stencil. Touch-enabled layouts swallow the
// touches that begin on them.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class ClippingType { STENCIL, SCISSOR };

    static Layout* create();
    Layout();
    ~Layout() override;
    bool init() override;

    // ---- clipping ----
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type) { _clippingType = type; }
    ClippingType getClippingType() const { return _clippingType; }
    // The layout's rectangle in world space, cut by the rectangles of the clipping layouts around it.
    Rect getClippingRect() const;

    // ---- background colour ----
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _color; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    // Direction of the gradient (default (0, -1): the start colour at the top).
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    // ---- background image ----
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _imageScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _imageCapInsets; }
    // The image's own size (zero without an image).
    const Size& getBackGroundImageTextureSize() const { return _imageTextureSize; }
    extension::Scale9Sprite* getBackGroundImage() const { return _image; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

private:
    void rebuildColorLayer();
    void layoutImage();
    void visitScissored(Renderer* renderer, uint32_t flags);
    void visitStenciled(Renderer* renderer, uint32_t flags);
    void onBeforeScissor();
    void onAfterScissor();

    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    LayerColor* _colorLayer = nullptr;
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    uint8_t _colorOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};

    extension::Scale9Sprite* _image = nullptr;
    std::string _imageName;
    TextureResType _imageType = TextureResType::LOCAL;
    bool _imageScale9Enabled = false;
    Rect _imageCapInsets;
    Size _imageTextureSize;

    // Scissor clipping: the rectangle of this frame and the scissor state it replaced.
    Rect _scissorRect;
    bool _scissorWasEnabled = false;
    Rect _previousScissor;
    CustomCommand _beforeScissorCommand;
    CustomCommand _afterScissorCommand;

    // Stencil clipping: the layout's rectangle as the shape.
    DrawNode* _stencilShape = nullptr;
    StencilClip _stencilClip;
};

}  // namespace ui
}  // namespace cocos2d
