#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "renderer/RenderCommand.h"

namespace cocos2d {
class GLProgram;
class Sprite;
}  // namespace cocos2d

// The progress of a play: a thin coloured strip (style 0) drawn from its own
// world-space vertices, or an image that turns with the progress (style 2).
class ProgressSprite : public cocos2d::Node {
public:
    enum Style : int { kStrip = 0, kImage = 2 };
    static constexpr float kStripHeight = 3.0f;

    static ProgressSprite* create(int style);
    // Packed colour: red + green << 8 + blue << 16 + alpha << 24.
    static ProgressSprite* createWithColor(int style, uint32_t packed);
    static ProgressSprite* createWithImage(int style, const std::string& frameName);

    void setPercent(float fraction);
    float getPercent() const { return _percent; }
    void showImage();
    void hideImage();
    void setContentSize(const cocos2d::Size& size) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    // The strip length at percent 1, set by the owner.
    float _length = 0.0f;
    int getGeometryUpdates() const { return _geometryUpdates; }
    cocos2d::Sprite* getImage() const { return _image; }
    const std::vector<float>& getColors() const { return _colors; }

protected:
    bool initStyle(int style, const cocos2d::Color3B& color, uint8_t opacity);
    void updateColor() override;
    void onDraw();

private:
    int _style = kStrip;
    cocos2d::Sprite* _image = nullptr;
    bool _imageHidden = true;
    float _percent = 0.0f;
    int _vertexCount = 0;
    std::vector<float> _positions;    // x, y per corner in node space
    std::vector<float> _transformed;  // x, y, z per corner in world space
    std::vector<float> _colors;       // r, g, b, a per corner
    cocos2d::CustomCommand _command;
    cocos2d::GLProgram* _program = nullptr;
    int _geometryUpdates = 0;
};
