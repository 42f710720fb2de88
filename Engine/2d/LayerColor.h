#pragma once
#include "2d/CCLayer.h"
#include "renderer/RenderCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class GLProgramState;

// A layer filled with one colour (its colour and opacity are the node's).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    LayerColor();
    ~LayerColor() override;

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    // Colours of the four corners (bl, br, tl, tr), straight alpha.
    virtual void cornerColors(Color4B corners[4]) const;

    V3F_C4B_T2F_Quad _quad;
    BlendFunc _blendFunc;
    GLProgramState* _programState = nullptr;
    QuadCommand _command;
};

// A layer filled with a linear gradient from a start colour to an end
// colour along a direction vector (default (0, -1): start at the top).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color) { _startColor = color; }
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color) { _endColor = color; }
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity) { _startOpacity = opacity; }
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity) { _endOpacity = opacity; }
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& vector) { _alongVector = vector; }
    const Vec2& getVector() const { return _alongVector; }
    // When set (the default), the gradient reaches its end colours at the
    // corners for diagonal vectors too.
    void setCompressedInterpolation(bool compress) { _compressedInterpolation = compress; }
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    void cornerColors(Color4B corners[4]) const override;

    Color3B _startColor;
    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;
};

}  // namespace cocos2d
