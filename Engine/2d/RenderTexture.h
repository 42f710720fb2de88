#pragma once
#include <epoxy/gl.h>

#include "2d/CCNode.h"
#include "renderer/RenderCommand.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

class Renderer;
class Sprite;

// An off-screen picture: what is visited between begin() and end() is drawn
// into the render texture's own texture (through a frame buffer, when the
// renderer renders those commands), and its sprite shows that texture.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 GLuint depthStencilFormat = 0);

    RenderTexture();
    ~RenderTexture() override;

    // depthStencilFormat GL_DEPTH24_STENCIL8 adds a depth and stencil buffer
    // (needed by clipping nodes drawn into the texture); 0 adds none.
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat = 0);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the texture to the colour (when the frame is rendered).
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    // Runs when the renderer reaches end(): restores the frame buffer,
    // viewport and projection. Subclasses may add their own step after it.
    virtual void onEnd();

private:
    void onBegin();
    void onClear();
    bool ensureFramebuffer();

    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    Renderer* _renderer = nullptr;
    GLuint _depthStencilFormat = 0;
    GLuint _fbo = 0;
    GLuint _depthStencil = 0;
    GLint _oldFbo = 0;
    GLint _oldViewport[4] = {0, 0, 0, 0};
    float _clearColor[4] = {0, 0, 0, 0};

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
};

}  // namespace cocos2d
