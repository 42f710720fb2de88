/*
 * A sprite that loads remote images through pluggable transfer callbacks backed by a disk cache.
 * load records the full URL, shows a looping loading animation and takes a heartbeat ticket. When
 * that ticket's heartbeat arrives, doTask shows the cached file or starts a download, and
 * onDownload shows the result or falls back to the default image. URLs that fail for good are
 * remembered by hash in one shared set and skipped by later loads. After a texture is set, an
 * optional circle or rounded-rect shader is applied through a retained program state, and
 * fitToSize scales the node to the configured fit or maximum size.
 */
#include "AsyncImage.h"

#include <algorithm>
#include <string>

#include "Animation/AnimationGroup.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "Heartbeat.h"
#include "Logger.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "Util.h"
#include "Util/UIUtilNumbers.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {
// Shared by all instances; an unset callback is treated as unavailable.
ImageTransfers g_transfers;
}

void AsyncImage::setTransfers(const ImageTransfers& transfers) { g_transfers = transfers; }

std::set<uint64_t>& AsyncImage::failedHashes() {
    // A function-local static, shared by every image for the life of the process.
    static std::set<uint64_t> hashes;
    return hashes;
}

AsyncImage* AsyncImage::create() {
    auto* image = new AsyncImage();
    if (!image->init()) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

AsyncImage::~AsyncImage() {
    // An image freed without leaving a scene (never added) must not stay a listener.
    Notification::getInstance()->removeObservers(this);
    // Balances the retain taken in setRoundStyle.
    if (_programState) _programState->release();
}

std::string AsyncImage::cacheFile(const std::string& url) {
    return GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder) + std::to_string(Util::bkdrHash(url));
}

bool AsyncImage::isCached(const std::string& url) {
    std::string file = cacheFile(url);
    // A file older than kCacheDays counts as missing, so it is downloaded again.
    return FileUtils::getInstance()->isFileExist(file) && !FileSystemUtil::isOlderThanDays(file, kCacheDays);
}

void AsyncImage::prefetch(const std::string& url) {
    // Only existence is checked, not age; with no owner or callback the download just fills the
    // cache.
    if (FileUtils::getInstance()->isFileExist(cacheFile(url)) || !g_transfers.addTask) return;
    g_transfers.addTask(url, cacheFile(url), nullptr, nullptr);
}

std::string AsyncImage::fullUrl(const std::string& urlOrPath) const {
    if (urlOrPath.rfind("http", 0) == 0) return urlOrPath;
    // Relative paths get the base URL prefixed, or nothing if no base URL callback is set.
    return (g_transfers.baseUrl ? g_transfers.baseUrl() : std::string()) + urlOrPath;
}

void AsyncImage::takeTicket() {
    // The ticket is the code that a later heartbeat notification carries, and doTask matches it
    // against this code.
    _ticket = Heartbeat::getInstance()->request(1);
    Notification::getInstance()->addObserver(this, kNotifyHeartbeat,
                                             [this](int code, void* data) { return doTask(code, data); });
}

void AsyncImage::load(const std::string& urlOrPath, bool force) {
    if (urlOrPath.empty()) {
        _currentUrl.clear();
        _ticket = 0;
        showPlaceholder(false);
        return;
    }
    std::string url = fullUrl(urlOrPath);
    // Without force, asking again for the current URL does nothing, even while it is still
    // loading.
    if (!force && url == _currentUrl) return;
    setVisible(false);
    _currentUrl = url;
    // A URL that failed for good shows the default image without retrying.
    if (failedHashes().count(Util::bkdrHash(url))) {
        _currentUrl.clear();
        _ticket = 0;
        showPlaceholder(false);
        return;
    }
    showPlaceholder(true);
    if (_ticket == 0) takeTicket();  // a pending ticket serves the newest URL
}

bool AsyncImage::doTask(int code, void* data) {
    // Ignores heartbeats for other tickets, and any that arrive after the URL was cleared.
    if (code != _ticket || _currentUrl.empty()) return false;
    // Cleared so the next load takes a fresh ticket.
    _ticket = 0;
    if (isCached(_currentUrl)) {
        showFile(cacheFile(_currentUrl));
    } else if (g_transfers.addTask) {
        retain();  // kept until the download reports (cancelled ones report too)
        g_transfers.addTask(_currentUrl, cacheFile(_currentUrl), this,
                            [this](int result, const std::string& url, const std::string& target) {
                                onDownload(result, url, target);
                                release();
                            });
    } else {
        // With no transfer hook there is no way to fetch, so the default image is shown.
        showPlaceholder(false);
    }
    return true;
}

void AsyncImage::onDownload(int result, const std::string& url, const std::string& target) {
    if (result == 0) {
        // A success for a URL that is no longer current is dropped.
        if (url == _currentUrl) showFile(target);
        return;
    }
    if (!_defaultImage.empty()) {
        showPlaceholder(false);
    } else {
        setTexture(nullptr);
        setVisible(false);
    }
    // Only the failed-for-good result is remembered; other failures may be retried by a later
    // load.
    if (result == kFailedForGood) failedHashes().insert(Util::bkdrHash(_currentUrl));
}

void AsyncImage::removeFrameAnimations() { getAnimationGroup()->removeProperty(kPropFrame); }

// The loading animation is removed before the texture is set so its frames do not replace the
// image. The texture rect is set before applyShape because the shader uniforms are read from it.
void AsyncImage::showFile(const std::string& path) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    if (!texture) {
        Logger::getInstance()->log("UI", "image does not decode: %s", path.c_str());
        // A file that does not decode falls back to the default image, if there is one.
        showPlaceholder(false);
        return;
    }
    removeFrameAnimations();
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    fitToSize();
    applyShape();
    setVisible(true);
}

void AsyncImage::showPlaceholder(bool loading) {
    if (loading) {
        removeFrameAnimations();
        auto* frames = new AnimationFrame();
        frames->addFramesFromFiles("loading-", ".png", 0, 3);
        frames->_endTime = 400;
        frames->_repeatCount = 100000000;
        frames->_flags = kAnimLoop;
        getAnimationGroup()->addAnimation(frames);
        // The new animation is applied at once rather than on the next tick.
        getAnimationGroup()->update();
    } else {
        // Without a default image the node is left as it is, for example still hidden by load.
        if (_defaultImage.empty()) return;
        removeFrameAnimations();
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(_defaultImage);
        if (texture) {
            setTexture(texture);
            setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
        }
    }
    setVisible(true);
    fitToSize();
    // Placeholders get the round shape only when _shapePlaceholders is set; otherwise they use the
    // plain shader.
    if (_shapePlaceholders)
        applyShape();
    else
        useDefaultShader();
}

void AsyncImage::setImageFile(const std::string& path) {
    setVisible(true);
    removeFrameAnimations();
    if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path)) {
        setTexture(texture);
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    }
    fitToSize();
    if (_shapePlaceholders)
        applyShape();
    else
        useDefaultShader();
    // Clearing the URL and ticket makes any pending heartbeat a no-op and lets a later load of the
    // same URL go ahead.
    _currentUrl.clear();
    _ticket = 0;
}

void AsyncImage::setRoundStyle(int style, int radius) {
    // The radius is stored even when the style is unchanged, so a new radius takes effect at the
    // next applyShape.
    _cornerRadius = radius;
    if (style == _roundStyle) return;
    _roundStyle = style;
    if (_programState) {
        _programState->release();
        _programState = nullptr;
    }
    if (style == kCircle || style == kRoundRect) {
        std::string fragment =
            FileUtils::getInstance()->getStringFromFile(style == kCircle ? "shader_round.fsh" : "round_rect.fsh");
        // If the shader file is missing or fails to build, no program state is kept and applyShape
        // does nothing.
        GLProgram* program = fragment.empty() ? nullptr
                                              : GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert,
                                                                                fragment.c_str());
        if (program) {
            _programState = GLProgramState::create(program);
            // Retained because the image owns it; setRoundStyle, onExit and the destructor release
            // it.
            _programState->retain();
        }
    } else if (style != 2) {
        useDefaultShader();
    }
}

void AsyncImage::useDefaultShader() {
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

void AsyncImage::applyShape() {
    if (!_programState) return;
    setGLProgramState(_programState);
    Texture2D* texture = getTexture();
    if (!texture) return;
    Vec2 size(texture->getContentSize().width, texture->getContentSize().height);
    const Rect& rect = getTextureRect();
    // resolution is the whole texture size, while offset and content place the shown rect inside
    // it.
    _programState->setUniformVec2("resolution", size);
    _programState->setUniformVec2("offset", rect.origin);
    _programState->setUniformVec2("content", Vec2(rect.size.width, rect.size.height));
    if (_roundStyle == kRoundRect) {
        float sx = getScaleX() != 0.0f ? getScaleX() : 1.0f;
        // The radius is divided by the x scale so it keeps its size on screen: radius 20 at scale
        // 0.5 gives 40 texture pixels.
        _programState->setUniformFloat("r", static_cast<float>(_cornerRadius) / sx);
    } else if (_roundStyle == kCircle) {
        // The circle's radius is half the shorter side of the shown rect.
        _programState->setUniformFloat("r", std::min(rect.size.width, rect.size.height) / 2);
    }
}

// Both fit dimensions use the box fit. A single dimension scales uniformly, so a fit width of 100
// for content 400 wide gives scale 0.25. A maximum size only ever shrinks.
void AsyncImage::fitToSize() {
    const Size& content = getContentSize();
    if (_fitSize.width > 0 && _fitSize.height > 0) {
        UIUtil::fitImageToBox(this, _fitSize.width, _fitSize.height);
    } else if (_fitSize.width > 0) {
        if (content.width > 0) setScale(_fitSize.width / content.width);
    } else if (_fitSize.height > 0) {
        if (content.height > 0) setScale(_fitSize.height / content.height);
    } else if (_maxSize.width > 0 && _maxSize.height > 0 && content.width > 0 && content.height > 0) {
        float scale = std::min(_maxSize.width / content.width, _maxSize.height / content.height);
        if (scale < 1.0f) setScale(scale);
    }
}

void AsyncImage::onExit() {
    Sprite::onExit();
    // Cancelled downloads still report, so their callbacks balance the retain taken in doTask.
    if (g_transfers.cancelByOwner) g_transfers.cancelByOwner(this);
    if (_programState) {
        _programState->release();
        _programState = nullptr;
    }
    // Removed so heartbeats for a pending ticket no longer reach a node that has left the scene.
    Notification::getInstance()->removeObservers(this);
}
