#pragma once
#include <string>
#include <unordered_map>

#include "base/Ref.h"
#include "renderer/RefMap.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

class Image;

// Textures by key (the full path of their file). The cache holds one
// reference to each texture.
class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // The cached texture of the file, or one decoded now; null (logged) when
    // the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // A texture of the image under key; the cached one when the key is taken.
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a texture is cached under, or "".
    std::string getTextureFilePath(Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops textures that nobody else holds.
    void removeUnusedTextures();

    size_t getTextureCount() const { return _textures.size(); }
    // Cancels pending asynchronous loads. Textures are only ever loaded
    // synchronously here, so there is never one to cancel.
    void unbindAllImageAsync() {}

    // A shared 2 x 2 magenta and black texture for what failed to load.
    static Texture2D* getPlaceholderTexture();

private:
    std::string keyOf(const std::string& path) const;

    RefMap<Texture2D> _textures;
};

}  // namespace cocos2d
