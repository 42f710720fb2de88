/*
 * Tests TextureCache on PNGs written by writePng, where every channel of every pixel is 200.
 * Textures are cached per path or key, so repeated adds return the same object, and with no
 * graphics context they carry size and format but no GL name. Other cases cover failed loads,
 * removeUnusedTextures keeping only textures retained elsewhere, removeAllTextures dropping the
 * cache's reference, and Texture2D init in another format or from too little data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestEnvironment.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {

std::string writePng(const std::string& folder, const std::string& name, int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 200);
    Image image;
    image.initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), w, h, 8);
    std::string path = folder + name;
    image.saveToFile(path, false);
    return path;
}

}  // namespace

TEST(TextureCache, SameFileGivesTheSameTextureWithMetadataButNoGl) {
    std::string folder = testenv::freshFolder("tc");
    std::string path = writePng(folder, "a.png", 6, 4);
    TextureCache cache;
    Texture2D* a = cache.addImage(path);
    ASSERT_NE(a, nullptr);
    // A second add of the same path returns the cached texture and adds no entry.
    EXPECT_EQ(cache.addImage(path), a);
    EXPECT_EQ(cache.getTextureForKey(path), a);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(a->getPixelsWide(), 6);
    EXPECT_EQ(a->getPixelsHigh(), 4);
    EXPECT_EQ(a->getContentSize(), Size(6, 4));
    EXPECT_EQ(a->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    EXPECT_FALSE(a->isUploaded());
    EXPECT_EQ(a->getName(), 0u);  // no context: nothing made
    EXPECT_EQ(cache.getTextureFilePath(a), path);
}

TEST(TextureCache, FailuresGiveNullAndRemovalReleases) {
    std::string folder = testenv::freshFolder("tc2");
    TextureCache cache;
    EXPECT_EQ(cache.addImage(folder + "missing.png"), nullptr);
    EXPECT_EQ(cache.addImage(""), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);

    Texture2D* kept = cache.addImage(writePng(folder, "k.png", 2, 2));
    Texture2D* dropped = cache.addImage(writePng(folder, "d.png", 2, 2));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    kept->retain();
    // kept has an extra reference so it counts as in use; dropped is held only by the cache and is
    // removed.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey(folder + "k.png"), kept);
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    // After removeAllTextures only the test's own retain remains.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST(TextureCache, ImagesAddedUnderAKeyAndConvertedFormats) {
    std::vector<unsigned char> px = {1, 2, 3, 255, 4, 5, 6, 255};
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px.data(), 8, 2, 1, 8));
    TextureCache cache;
    Texture2D* t = cache.addImage(image, "key");
    ASSERT_NE(t, nullptr);
    // Adding under an existing key returns the cached texture; a null image gives null and adds
    // nothing.
    EXPECT_EQ(cache.addImage(image, "key"), t);
    EXPECT_EQ(cache.addImage(nullptr, "other"), nullptr);

    Texture2D rgb;
    ASSERT_TRUE(rgb.initWithImage(image, Texture2D::PixelFormat::RGB888));
    EXPECT_EQ(rgb.getPixelFormat(), Texture2D::PixelFormat::RGB888);
    image->release();

    Texture2D bad;
    unsigned char one = 0;
    // One byte cannot fill a 2 x 2 RGBA8888 texture, which needs 16, so init fails.
    EXPECT_FALSE(bad.initWithData(&one, 1, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_FALSE(bad.initWithImage(nullptr));
}
