/*
 * Checks Image round trips: rawImage wraps straight RGBA pixels in an Image, which is saved to a
 * fresh folder as PNG or JPEG and read back from the file or from its bytes, while the WebP case
 * is built directly with the WebP encoder. The assertions cover the detected file type, size,
 * render format, premultiplied alpha, colour keying set through _optionFlag and _optionColor
 * before loading, and that malformed input, missing files and empty images make init or save
 * return false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include <webp/encode.h>

#include "TestEnvironment.h"
#include "renderer/Image.h"

using namespace cocos2d;

namespace {

// An image from straight (not premultiplied) RGBA pixels.
Image* rawImage(const std::vector<unsigned char>& rgba, int w, int h) {
    // Allocated with new rather than a factory, so each caller releases it after saving; a depth
    // of 8 means four bytes per pixel, so rgba must hold w * h * 4 bytes.
    auto* image = new Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ptrdiff_t>(rgba.size()), w, h, 8));
    return image;
}

std::vector<unsigned char> solid(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    std::vector<unsigned char> out;
    for (int i = 0; i < w * h; ++i) out.insert(out.end(), {r, g, b, a});
    return out;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Image, PngKeepsAlphaAndPremultipliesOnDecode) {
    // Four pixels: opaque red, green at alpha 128, blue at alpha 0, and opaque (200, 100, 50).
    std::vector<unsigned char> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 200, 100, 50, 255};
    Image* src = rawImage(px, 2, 2);
    std::string path = testenv::freshFolder("png") + "a.png";
    ASSERT_TRUE(src->saveToFile(path, false));
    src->release();

    Image img;
    ASSERT_TRUE(img.initWithImageFile(path));
    EXPECT_EQ(img.getFileType(), Image::Format::PNG);
    EXPECT_EQ(img.getWidth(), 2);
    EXPECT_EQ(img.getHeight(), 2);
    EXPECT_EQ(img.getRenderFormat(), Texture2DPixelFormat::RGBA8888);
    EXPECT_TRUE(img.isPremultipliedAlpha());
    const unsigned char* d = img.getData();
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[3], 255);
    EXPECT_EQ(d[5], 128);  // 255 * 128 / 255
    EXPECT_EQ(d[7], 128);
    EXPECT_EQ(d[8 + 2], 0);  // alpha 0 leaves no colour
    EXPECT_EQ(d[12], 200);
}

TEST(Image, PngToRgbDropsAlpha) {
    Image* src = rawImage(solid(3, 1, 10, 20, 30, 40), 3, 1);
    std::string path = testenv::freshFolder("pngrgb") + "a.png";
    // The true flag drops alpha, so the 40 is lost and colours stay unscaled: 3 pixels of 3 bytes
    // give the 9 below, and green stays 20.
    ASSERT_TRUE(src->saveToFile(path, true));
    src->release();
    Image img;
    ASSERT_TRUE(img.initWithImageFile(path));
    EXPECT_EQ(img.getRenderFormat(), Texture2DPixelFormat::RGB888);
    EXPECT_FALSE(img.hasAlpha());
    EXPECT_EQ(img.getDataLen(), 9);
    EXPECT_EQ(img.getData()[1], 20);
}

TEST(Image, JpegChosenByExtensionInAnyCase) {
    Image* src = rawImage(solid(16, 16, 200, 40, 90, 255), 16, 16);
    // The upper-case extension must still choose the JPEG encoder; the two bytes checked below are
    // the JPEG start marker.
    std::string path = testenv::freshFolder("jpg") + "shot.JPG";
    ASSERT_TRUE(src->saveToFile(path, true));
    src->release();
    std::vector<unsigned char> bytes = readFile(path);
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);

    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes.data(), static_cast<ptrdiff_t>(bytes.size())));
    EXPECT_EQ(img.getFileType(), Image::Format::JPG);
    EXPECT_EQ(img.getRenderFormat(), Texture2DPixelFormat::RGB888);
    EXPECT_NEAR(img.getData()[0], 200, 4);
    EXPECT_NEAR(img.getData()[1], 40, 4);
    EXPECT_NEAR(img.getData()[2], 90, 4);
}

TEST(Image, WebpWithAlphaDecodes) {
    std::vector<unsigned char> px = {10, 20, 30, 255, 40, 50, 60, 0};
    uint8_t* out = nullptr;
    // Encodes 2 x 1 pixels with a row stride of 8 bytes into a buffer that WebPFree releases.
    size_t size = WebPEncodeLosslessRGBA(px.data(), 2, 1, 8, &out);
    ASSERT_GT(size, 0u);
    Image img;
    bool ok = img.initWithImageData(out, static_cast<ptrdiff_t>(size));
    WebPFree(out);
    ASSERT_TRUE(ok);
    EXPECT_EQ(img.getFileType(), Image::Format::WEBP);
    EXPECT_EQ(img.getRenderFormat(), Texture2DPixelFormat::RGBA8888);
    // Lossless coding keeps exact values; pixel 0 is opaque, so premultiplying leaves its red at
    // 10, and pixel 1 keeps alpha 0.
    EXPECT_EQ(img.getData()[0], 10);
    EXPECT_EQ(img.getData()[3], 255);
    EXPECT_EQ(img.getData()[7], 0);
}

TEST(Image, ColourKeyMakesMatchingPixelsTransparent) {
    std::vector<unsigned char> px = {0, 0, 0, 255, 9, 9, 9, 255, 0, 0, 1, 255};
    Image* src = rawImage(px, 3, 1);
    std::string path = testenv::freshFolder("key") + "k.png";
    ASSERT_TRUE(src->saveToFile(path, true));  // stored as RGB without alpha
    src->release();

    Image keyed;
    // Setting _optionFlag to 1 turns keying on, which adds an alpha channel, so the RGB file loads
    // as RGBA8888.
    keyed._optionFlag = 1;
    ASSERT_TRUE(keyed.initWithImageFile(path));
    ASSERT_EQ(keyed.getRenderFormat(), Texture2DPixelFormat::RGBA8888);
    EXPECT_EQ(keyed.getData()[3], 0);
    EXPECT_EQ(keyed.getData()[7], 255);
    EXPECT_EQ(keyed.getData()[11], 255);  // near black is not the key

    Image other;
    other._optionFlag = 1;
    // Moving the key to (9, 9, 9) makes pixel 1 transparent and leaves pixel 0 opaque.
    other._optionColor[0] = 9;
    other._optionColor[1] = 9;
    other._optionColor[2] = 9;
    ASSERT_TRUE(other.initWithImageFile(path));
    EXPECT_EQ(other.getData()[3], 255);
    EXPECT_EQ(other.getData()[7], 0);
    EXPECT_EQ(other.getData()[4], 0);  // premultiplied away

    Image plain;
    ASSERT_TRUE(plain.initWithImageFile(path));
    EXPECT_EQ(plain.getRenderFormat(), Texture2DPixelFormat::RGB888);
}

TEST(Image, BadInputFailsWithoutCrashing) {
    Image* src = rawImage(solid(8, 8, 1, 2, 3, 255), 8, 8);
    std::string folder = testenv::freshFolder("bad");
    // Both supported formats are written so that truncated copies can be read back; an unknown
    // extension and a missing folder make saving fail.
    ASSERT_TRUE(src->saveToFile(folder + "ok.png", true));
    ASSERT_TRUE(src->saveToFile(folder + "ok.jpg", true));
    EXPECT_FALSE(src->saveToFile(folder + "x.bmp", true));
    EXPECT_FALSE(src->saveToFile(folder + "missing/dir/x.png", true));
    src->release();

    for (const char* name : {"ok.png", "ok.jpg"}) {
        std::vector<unsigned char> bytes = readFile(folder + name);
        bytes.resize(bytes.size() / 2);  // truncated
        Image img;
        EXPECT_FALSE(img.initWithImageData(bytes.data(), static_cast<ptrdiff_t>(bytes.size()))) << name;
        EXPECT_EQ(img.getWidth(), 0);
    }
    const unsigned char junk[] = "not an image at all";
    Image img;
    EXPECT_FALSE(img.initWithImageData(junk, sizeof junk));
    EXPECT_FALSE(img.initWithImageData(nullptr, 0));
    EXPECT_FALSE(img.initWithImageFile(folder + "absent.png"));
    unsigned char four[4] = {};
    // At 8 bits a 2 x 2 image needs 16 bytes, so 4 are refused.
    EXPECT_FALSE(img.initWithRawData(four, 4, 2, 2, 8));  // too short for 2 x 2
    EXPECT_FALSE(img.saveToFile(folder + "empty.png"));
}
