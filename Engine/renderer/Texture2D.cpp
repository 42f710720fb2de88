/*
 * Builds textures from decoded images or raw bytes. The pixels are checked for size and copied at
 * once, then turned into a GL texture, either right away when a context is current or at the first
 * getName() call. Images in RGB888 or RGBA8888 can first be converted between those two formats.
 * After the upload the CPU copy is dropped, so later region updates go straight to GL; before it,
 * they patch the kept copy. Filter and wrap settings live in _params and are applied on each
 * upload.
 */
#include "renderer/Texture2D.h"

#include <cstring>

#include "base/CCConsole.h"
#include "renderer/GLState.h"
#include "renderer/Image.h"

namespace cocos2d {

namespace {

struct GLFormat {
    GLint internal;
    GLenum format;
};

// A8 and I8 both store one red channel, and upload() tells them apart by swizzle. Every other
// format falls back to 8-bit RGBA.
GLFormat glFormatOf(Texture2DPixelFormat format) {
    switch (format) {
        case Texture2DPixelFormat::RGB888: return {GL_RGB8, GL_RGB};
        case Texture2DPixelFormat::A8:
        case Texture2DPixelFormat::I8: return {GL_R8, GL_RED};
        default: return {GL_RGBA8, GL_RGBA};
    }
}

// Copies red, green and blue of each pixel. When the target has four bytes and the source three,
// alpha is filled with 255; going from four bytes to three drops alpha.
std::vector<unsigned char> convert(const Image& image, Texture2DPixelFormat to) {
    const unsigned char* src = image.getData();
    size_t count = static_cast<size_t>(image.getWidth()) * image.getHeight();
    int from = bytesPerPixel(image.getRenderFormat());
    int bpp = bytesPerPixel(to);
    std::vector<unsigned char> out(count * bpp);
    for (size_t p = 0; p < count; ++p) {
        const unsigned char* s = src + p * from;
        unsigned char* d = out.data() + p * bpp;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if (bpp == 4) d[3] = from == 4 ? s[3] : 255;
    }
    return out;
}

}  // namespace

const unsigned char Texture2D::PLACEHOLDER_PIXELS[16] = {255, 0, 255, 255, 0,   0, 0,   255,
                                                         0,   0, 0,   255, 255, 0, 255, 255};

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    if (_name && GL::isContextCurrent()) GL::deleteTexture(_name);
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, PixelFormat::AUTO); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    PixelFormat source = image->getRenderFormat();
    Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    bool ok;
    // Converts only when the requested format and the image's format are both RGBA8888 or RGB888
    // and differ, e.g. an RGB888 image asked for as RGBA8888. Any other request, such as A8, keeps
    // the image's own format.
    if (format == PixelFormat::AUTO || format == source ||
        (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888) ||
        (source != PixelFormat::RGBA8888 && source != PixelFormat::RGB888)) {
        ok = initWithData(image->getData(), image->getDataLen(), source, image->getWidth(), image->getHeight(), size);
    } else {
        std::vector<unsigned char> pixels = convert(*image, format);
        ok = initWithData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), format, image->getWidth(),
                          image->getHeight(), size);
    }
    // Set after initWithData, which resets the flag to false.
    if (ok) _hasPremultipliedAlpha = image->isPremultipliedAlpha();
    return ok;
}

bool Texture2D::initWithData(const void* data, ptrdiff_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
    int bpp = bytesPerPixel(pixelFormat);
    if (!data || bpp == 0 || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // Example: a 4 x 2 RGBA8888 picture needs 32 bytes. A longer buffer is accepted, and only its
    // first 32 bytes are kept.
    size_t need = static_cast<size_t>(pixelsWide) * pixelsHigh * bpp;
    if (dataLen < 0 || static_cast<size_t>(dataLen) < need) return false;
    // A re-init drops any earlier GL texture, so that the new pixels are uploaded.
    if (_name && GL::isContextCurrent()) GL::deleteTexture(_name);
    _name = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    _pixels.assign(bytes, bytes + need);
    _pixelFormat = pixelFormat;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = contentSize;
    _hasPremultipliedAlpha = false;
    // Uploaded now when a context is current (loading), so that the first draw does not wait for it.
    if (GL::isContextCurrent()) upload();
    return true;
}

void Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height, int rowLength) {
    int bpp = bytesPerPixel(_pixelFormat);
    // The region must lie wholly inside the texture, and a non-zero rowLength must be at least
    // width. Other requests are ignored without a log.
    if (!data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 || offsetX + width > _pixelsWide ||
        offsetY + height > _pixelsHigh || (rowLength != 0 && rowLength < width))
        return;
    if (_name) {
        GL::bindTexture2D(_name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, glFormatOf(_pixelFormat).format,
                        GL_UNSIGNED_BYTE, data);
        // Reset right away, so that later uploads, which assume tight rows, are not affected.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return;
    }
    const auto* src = static_cast<const unsigned char*>(data);
    size_t rowBytes = static_cast<size_t>(width) * bpp;
    // Before the upload, the kept copy is patched instead. Example: width 3 with rowLength 5 in
    // RGBA copies 12 bytes per row and steps 20 bytes through data.
    size_t srcStride = static_cast<size_t>(rowLength != 0 ? rowLength : width) * bpp;
    for (int row = 0; row < height; ++row) {
        unsigned char* dst = _pixels.data() + ((static_cast<size_t>(offsetY) + row) * _pixelsWide + offsetX) * bpp;
        std::memcpy(dst, src + row * srcStride, rowBytes);
    }
}

void Texture2D::setTexParameters(const TexParams& params) {
    _params = params;
    // Without a GL texture the values are only stored; upload() applies them.
    if (_name) applyTexParams();
}

void Texture2D::setAntiAliasTexParameters() { setTexParameters({GL_LINEAR, GL_LINEAR, _params.wrapS, _params.wrapT}); }

void Texture2D::setAliasTexParameters() { setTexParameters({GL_NEAREST, GL_NEAREST, _params.wrapS, _params.wrapT}); }

void Texture2D::applyTexParams() {
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

GLuint Texture2D::getName() {
    // Nothing is uploaded without kept pixels or a current context, and 0 is returned then.
    if (!_name && !_pixels.empty() && GL::isContextCurrent()) upload();
    return _name;
}

void Texture2D::upload() {
    int limit = GL::maxTextureSize();
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A picture that is too large becomes a 2 x 2 placeholder with nearest filtering, so the
    // checker stays sharp. The reported pixel size stays the original one.
    if (_pixelsWide > limit || _pixelsHigh > limit) {
        log("Texture2D: %d x %d pixels exceed the limit of %d; showing a placeholder", _pixelsWide, _pixelsHigh, limit);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, PLACEHOLDER_PIXELS);
        _params.minFilter = _params.magFilter = GL_NEAREST;
    } else {
        GLFormat f = glFormatOf(_pixelFormat);
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, _pixelsWide, _pixelsHigh, 0, f.format, GL_UNSIGNED_BYTE,
                     _pixels.data());
        // Single-channel textures read as coverage (A8: white with that
        // alpha, premultiplied) or grey (I8: opaque).
        if (_pixelFormat == PixelFormat::A8) {
            const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else if (_pixelFormat == PixelFormat::I8) {
            const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
    }
    applyTexParams();
    // The CPU copy is freed in both branches; from here on only GL holds the pixels.
    _pixels.clear();
    _pixels.shrink_to_fit();
}

}  // namespace cocos2d
