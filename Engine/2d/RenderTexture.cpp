/*
 * Renders queued draw commands into a texture through a frame buffer. begin opens a renderer group
 * and queues a command that runs onBegin. Nodes visited before end land in that group, and end
 * queues onEnd and closes it. The callbacks run when the renderer executes the group, not when
 * begin and end are called. The frame buffer is made on the first onBegin, and visiting the node
 * draws a sprite showing the texture.
 */
#include "2d/RenderTexture.h"

#include <vector>

#include "2d/Sprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"

namespace cocos2d {

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat) {
    auto* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::RenderTexture() {
    // The callbacks capture this, so the commands act on this object when the renderer executes
    // them.
    _beginCommand.func = [this] { onBegin(); };
    _clearCommand.func = [this] { onClear(); };
    _endCommand.func = [this] { onEnd(); };
}

RenderTexture::~RenderTexture() {
    // GL names are deleted only while a context is current; the retained sprite and texture are
    // released either way.
    if (GL::isContextCurrent()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    }
    CC_SAFE_RELEASE(_sprite);
    CC_SAFE_RELEASE(_texture);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           GLuint depthStencilFormat) {
    if (width <= 0 || height <= 0 || !Node::init()) return false;
    // Any format but RGB888 becomes RGBA8888. The zeroed start buffer for 256 x 128 RGBA8888 is
    // 131072 bytes.
    if (format != Texture2D::PixelFormat::RGB888) format = Texture2D::PixelFormat::RGBA8888;
    std::vector<unsigned char> blank(static_cast<size_t>(width) * height * bytesPerPixel(format), 0);
    _texture = new Texture2D();
    Size size(static_cast<float>(width), static_cast<float>(height));
    if (!_texture->initWithData(blank.data(), static_cast<ptrdiff_t>(blank.size()), format, width, height, size))
        return false;
    _texture->setPremultipliedAlpha(true);
    _depthStencilFormat = depthStencilFormat;
    setContentSize(size);
    Sprite* sprite = Sprite::createWithTexture(_texture);
    // The frame buffer's first row is the picture's bottom.
    sprite->setFlippedY(true);
    setSprite(sprite);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retains the new sprite before releasing the old; null is allowed.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
}

void RenderTexture::begin() {
    _renderer = Director::getInstance()->getRenderer();
    _groupCommand.init(_renderer, _globalZOrder);
    _renderer->addCommand(&_groupCommand);
    _renderer->pushGroup(_groupCommand.getRenderQueueID());
    // The begin command is the group's first entry, so onBegin runs before anything drawn between
    // begin and end.
    _beginCommand.init(_globalZOrder);
    _renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // onClear reads _clearColor when it runs, so the colour set last before the frame is drawn is
    // the one used.
    _clearColor[0] = r;
    _clearColor[1] = g;
    _clearColor[2] = b;
    _clearColor[3] = a;
    _clearCommand.init(_globalZOrder);
    _renderer->addCommand(&_clearCommand);
}

void RenderTexture::end() {
    // With no earlier begin there is no group to close.
    if (!_renderer) return;
    _endCommand.init(_globalZOrder);
    _renderer->addCommand(&_endCommand);
    _renderer->popGroup();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

bool RenderTexture::ensureFramebuffer() {
    // Made once, lazily, because it needs the texture's GL name.
    if (_fbo) return true;
    GLuint texture = _texture->getName();
    if (!texture) return false;
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A depth-stencil render buffer of the texture's pixel size is attached only when a format was
    // given.
    if (_depthStencilFormat) {
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, _depthStencilFormat, _texture->getPixelsWide(),
                              _texture->getPixelsHigh());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: frame buffer of %d x %d is incomplete", _texture->getPixelsWide(),
            _texture->getPixelsHigh());
        // onBegin saved _oldFbo before calling here. The old binding is restored and _fbo is reset
        // so the next onBegin tries again.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFbo));
        glDeleteFramebuffers(1, &_fbo);
        _fbo = 0;
        return false;
    }
    return true;
}

void RenderTexture::onBegin() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFbo);
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    Mat4 projection;
    // Orthographic projection over the content size, origin at the bottom left, depth -1024 to
    // 1024.
    Mat4::createOrthographicOffCenter(0, _contentSize.width, 0, _contentSize.height, -1024, 1024, &projection);
    // Pushed before the frame buffer check, so onEnd's unconditional pop stays balanced even when
    // no frame buffer could be made.
    _renderer->pushProjection(projection);
    if (!ensureFramebuffer()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _texture->getPixelsWide(), _texture->getPixelsHigh());
}

void RenderTexture::onClear() {
    // With no frame buffer, the clear is skipped rather than clearing the old target.
    if (!_fbo) return;
    glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | (_depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
}

void RenderTexture::onEnd() {
    _renderer->popProjection();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFbo));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!beginVisit()) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The sprite is not a child, so it is visited here, before the children and draw.
    if (_sprite) _sprite->visit(renderer, _modelViewTransform, flags);
    visitChildrenAndDraw(renderer, flags);
}

}  // namespace cocos2d
