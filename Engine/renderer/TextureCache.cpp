/*
 * Keeps one texture per key, normally the resolved full path of a file, or the given path when it
 * cannot be resolved. A miss decodes the file and stores the new texture; a hit returns the stored
 * one. Lookups and removals try the key as given first, then its resolved form, so that either
 * spelling finds the entry.
 */
#include "renderer/TextureCache.h"

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"
#include "renderer/Image.h"

namespace cocos2d {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyOf(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyOf(path);
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(key)) {
        texture = addImage(image, key);
    } else {
        log("TextureCache: cannot load \"%s\"", path.c_str());
    }
    // The texture copied the pixels in initWithData, so the decoded image is no longer needed
    // here.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    // This key is stored as given, without being resolved.
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // The reference made by new is the one the cache holds; both removal paths release it.
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyOf(key));
    return it == _textures.end() ? nullptr : it->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    // A linear search over every entry; the first match wins.
    for (const auto& [key, value] : _textures) {
        if (value == texture) return key;
    }
    return "";
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyOf(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeAllTextures() { refMapClear(_textures); }

void TextureCache::removeUnusedTextures() { refMapRemoveUnused(_textures); }

Texture2D* TextureCache::getPlaceholderTexture() {
    // Made once, on the first call, and never released. Its pixels wait until the first getName()
    // made while a context is current.
    static Texture2D* placeholder = [] {
        auto* texture = new Texture2D();
        texture->initWithData(Texture2D::PLACEHOLDER_PIXELS, sizeof Texture2D::PLACEHOLDER_PIXELS,
                              Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        texture->setAliasTexParameters();
        texture->setPremultipliedAlpha(true);
        return texture;
    }();
    return placeholder;
}

}  // namespace cocos2d
