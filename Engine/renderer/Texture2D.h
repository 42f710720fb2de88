#pragma once
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "base/Ref.h"
#include "math/Size.h"
#include "renderer/PixelFormat.h"

namespace cocos2d {

class Image;

// A picture for drawing. Its size and format are known at once; the GL
// texture is made at the first getName() with a current context, from the
// pixels kept until then. A picture larger than the context allows is
// replaced by a placeholder (logged).
class Texture2D : public Ref {
public:
    using PixelFormat = Texture2DPixelFormat;

    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    // Converts the image to format (RGBA8888 or RGB888; AUTO keeps the image's).
    bool initWithImage(Image* image, PixelFormat format);
    // Raw pixels, rows top to bottom, without padding. contentSize in points.
    bool initWithData(const void* data, ptrdiff_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Replaces a region of the pixels (same format, rows top to bottom). The
    // rows of data are rowLength pixels apart (0: width, tightly packed).
    void updateWithData(const void* data, int offsetX, int offsetY, int width, int height, int rowLength = 0);

    void setTexParameters(const TexParams& params);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // The GL texture name, uploading the pixels first; 0 without a context.
    GLuint getName();
    // True once the GL texture exists.
    bool isUploaded() const { return _name != 0; }

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    // Size in points (pixels divided by the content scale factor at creation).
    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    // 2 x 2 RGBA pixels, a magenta and black checker, shown for pictures that
    // failed to load or do not fit the GL limit.
    static const unsigned char PLACEHOLDER_PIXELS[16];
    void setPremultipliedAlpha(bool value) { _hasPremultipliedAlpha = value; }

private:
    void upload();
    void applyTexParams();

    std::vector<unsigned char> _pixels;  // kept until the upload
    GLuint _name = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    PixelFormat _pixelFormat = PixelFormat::AUTO;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    TexParams _params{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
};

}  // namespace cocos2d
