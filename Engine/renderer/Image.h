#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "renderer/PixelFormat.h"

namespace cocos2d {

// Decoded pixels in memory: PNG, JPEG and WebP in, PNG and JPEG out. Rows run
// top to bottom without padding. Pictures with alpha are kept premultiplied,
// the way textures blend them.
class Image : public Ref {
public:
    enum class Format { JPG, PNG, WEBP, RAW_DATA, UNKNOWN };

    Image();

    // Decodes a file (through FileUtils, so packaged resources are found).
    bool initWithImageFile(const std::string& path);
    // Decodes an encoded picture held in memory; the format is sniffed.
    bool initWithImageData(const unsigned char* data, ptrdiff_t dataLen);
    // Takes raw RGBA (bitsPerComponent 8) pixels of width x height.
    bool initWithRawData(const unsigned char* data, ptrdiff_t dataLen, int width, int height, int bitsPerComponent,
                         bool preMulti = false);

    // Writes a PNG, or a JPEG when the name ends in ".jpg"/".jpeg" (any case).
    // isToRGB drops the alpha channel of a PNG; a JPEG never has one.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() { return _data.data(); }
    const unsigned char* getData() const { return _data.data(); }
    ptrdiff_t getDataLen() const { return static_cast<ptrdiff_t>(_data.size()); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    Texture2DPixelFormat getRenderFormat() const { return _renderFormat; }
    bool hasAlpha() const { return _renderFormat == Texture2DPixelFormat::RGBA8888; }
    bool isPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    int getBitPerPixel() const;

    // Option bits set before decoding. Bit 1: pixels whose colour equals
    // _optionColor (R, G, B) become fully transparent, so a picture drawn on
    // a black (or other) key shows through.
    unsigned char _optionFlag = 0;
    unsigned char _optionColor[3] = {0, 0, 0};

private:
    bool decodePng(const unsigned char* data, size_t len);
    bool decodeJpeg(const unsigned char* data, size_t len);
    bool decodeWebp(const unsigned char* data, size_t len);
    void premultiply();
    void applyColorKey();
    bool savePng(const std::string& path, bool toRGB) const;
    bool saveJpeg(const std::string& path) const;
    std::vector<unsigned char> rgbRows() const;

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    Texture2DPixelFormat _renderFormat = Texture2DPixelFormat::AUTO;
    bool _hasPremultipliedAlpha = false;
};

}  // namespace cocos2d
