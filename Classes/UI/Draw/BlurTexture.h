#pragma once
#include <functional>
#include <string>

#include "2d/RenderTexture.h"

namespace cocos2d {
class GLProgramState;
class Sprite;
class Texture2D;
}  // namespace cocos2d

// A blurred copy of an image, made once into the render texture's own
// texture through the blur shader and then shown like any sprite.
class BlurTexture : public cocos2d::RenderTexture {
public:
    // May narrow the region of the source that is blurred and whether the blur keeps to it.
    using RegionCallback = std::function<void(cocos2d::Rect*, bool*)>;
    static constexpr float kSampleCount = 15.0f;

    static BlurTexture* create(int width, int height);
    ~BlurTexture() override;

    // Keeps the previous image when the path does not load.
    void setImage(const std::string& path);
    // Draws the image, covering the content with its aspect kept, blurred by
    // the radius (the radius of the first capture stays for later ones).
    void capture(const RegionCallback& region, float radius);
    void onEnd() override;

    bool isCapturePending() const { return _capturePending; }
    cocos2d::Sprite* getCaptureSprite() const { return _captureSprite; }

private:
    cocos2d::Texture2D* _source = nullptr;
    cocos2d::Sprite* _captureSprite = nullptr;
    cocos2d::GLProgramState* _state = nullptr;
    bool _capturePending = true;
};
