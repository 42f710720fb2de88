/*
 * Renders a blurred copy of an image into an offscreen render texture. setImage keeps the source
 * texture taken from the texture cache. capture builds the blur shader state once, draws the
 * source through it cropped to fill the target, and marks a capture as pending until onEnd runs
 * after the render. The source, the capture sprite and the shader state are retained here and
 * released in the destructor.
 */
#include "BlurTexture.h"

#include <new>

#include "2d/Sprite.h"
#include "Logger.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

BlurTexture* BlurTexture::create(int width, int height) {
    auto* blur = new (std::nothrow) BlurTexture();
    if (!blur) return nullptr;
    blur->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // Depth-stencil format 0 gives a colour-only target. On failure the object is deleted and null
    // is returned.
    if (!blur->initWithWidthAndHeight(width, height, Texture2D::PixelFormat::RGBA8888, 0)) {
        delete blur;
        return nullptr;
    }
    // Centres the render texture's display sprite in the content size.
    if (Sprite* sprite = blur->getSprite()) {
        sprite->setPosition(width / 2.0f, height / 2.0f);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    blur->autorelease();
    return blur;
}

BlurTexture::~BlurTexture() {
    if (_source) _source->release();
    if (_captureSprite) _captureSprite->release();
    if (_state) _state->release();
}

void BlurTexture::setImage(const std::string& path) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    if (!texture) return;
    // Retaining the new texture before releasing the old one keeps it alive when the cache returns
    // the same texture for the same path.
    texture->retain();
    if (_source) _source->release();
    _source = texture;
}

void BlurTexture::capture(const RegionCallback& region, float radius) {
    if (!_source) return;
    // The shader state is built on the first capture and then kept, so its blur radius uniform
    // holds the radius of that first call.
    if (!_state) {
        std::string fragment = FileUtils::getInstance()->getStringFromFile("shader_blur.fsh");
        // A missing shader file logs a message and skips this capture; the next call tries again.
        if (fragment.empty()) {
            Logger::getInstance()->log("UI", "blur shader missing");
            return;
        }
        GLProgram* program = GLProgram::createWithByteArrays(shaders::positionTextureColorVert, fragment.c_str());
        if (!program) return;
        _state = GLProgramState::create(program);
        _state->retain();
        _state->setUniformFloat("blurRadius", radius);
        _state->setUniformFloat("sampleNum", kSampleCount);
    }
    if (_captureSprite) _captureSprite->release();
    _captureSprite = Sprite::createWithTexture(_source);
    _captureSprite->retain();
    const Size content = getContentSize();
    _captureSprite->setPosition(content.width / 2, content.height / 2);
    _captureSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    Size source = _captureSprite->getContentSize();
    // A source with no size stops here, after the sprite is created but before anything is drawn.
    if (source.width <= 0 || source.height <= 0) return;
    float scale;
    // Cover fit: the larger scale fills the target, and the source's excess on the other axis is
    // cropped equally from both sides. Example: target 400x200 and source 800x800 give scales 0.5
    // and 0.25, so scale 0.5, shown height 400 and a rect from y 200 to 600.
    if (content.width / source.width > content.height / source.height) {
        scale = content.width / source.width;
        float shown = content.height / scale;
        _captureSprite->setTextureRect(Rect(0, (source.height - shown) / 2, source.width, shown));
    } else {
        scale = content.height / source.height;
        float shown = content.width / scale;
        _captureSprite->setTextureRect(Rect((source.width - shown) / 2, 0, shown, source.height));
    }
    _captureSprite->setScale(scale);
    Rect area = _captureSprite->getTextureRect();
    bool inside = true;
    // The optional callback can narrow the area passed to the shader and set the in-content flag;
    // without it, the whole cropped rect is used with the flag on.
    if (region) region(&area, &inside);
    _state->setUniformVec2("resolution", Vec2(source.width, source.height));
    _state->setUniformVec2("offset", area.origin);
    _state->setUniformVec2("content", Vec2(area.size.width, area.size.height));
    _state->setUniformInt("inContent", inside ? 1 : 0);
    _captureSprite->setGLProgramState(_state);
    // Visiting between begin and end sends the sprite's draw commands into this texture. The
    // sprite must outlive those commands, so it is released only in onEnd.
    begin();
    _captureSprite->visit();
    end();
    _capturePending = true;
}

void BlurTexture::onEnd() {
    // The base class's end handling runs first; only then is the capture sprite, kept alive for
    // the render, dropped.
    RenderTexture::onEnd();
    if (_captureSprite) {
        _captureSprite->release();
        _captureSprite = nullptr;
    }
    _capturePending = false;
}
