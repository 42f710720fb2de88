/*
 * Decodes PNG, JPEG and WebP bytes into tightly packed RGB or RGBA rows, and writes PNG or JPEG
 * files back. Loading runs initWithImageFile, then initWithImageData, which sniffs the format from
 * the leading bytes and hands the buffer to one decoder; each decoder fills _data, the size and
 * _renderFormat. The colour key and premultiplication follow, in that order. Saving picks an
 * encoder by file suffix, and rgbRows supplies packed RGB whenever alpha is dropped. libjpeg's
 * fatal errors jump back to a setjmp in the caller, so a broken file returns false instead of
 * ending the process.
 */
#include "renderer/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {

// Only the name's characters are lower-cased, so the suffix must be given in lower case. For
// example, "Shot.JPG" matches ".jpg".
bool hasSuffix(const std::string& name, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The format is chosen from magic bytes alone, never from the file name. Each test first checks
// that enough bytes exist: 8 for PNG, 3 for JPEG, and 12 for WebP, whose "WEBP" tag sits at offset
// 8 after the RIFF size.
Image::Format sniff(const unsigned char* d, size_t n) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) return Image::Format::PNG;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Image::Format::JPG;
    if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) return Image::Format::WEBP;
    return Image::Format::UNKNOWN;
}

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// error_exit must not return, so it jumps to the setjmp in decodeJpeg or saveJpeg. The cast works
// because mgr is the first member of JpegError.
void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Swallows libjpeg's warning and error messages so that nothing is printed to stderr.
void jpegSilence(j_common_ptr) {}

}  // namespace

Image::Image() = default;

int Image::getBitPerPixel() const { return bytesPerPixel(_renderFormat) * 8; }

bool Image::initWithImageFile(const std::string& path) {
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        log("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    if (!initWithImageData(data.getBytes(), data.getSize())) {
        log("Image: cannot decode \"%s\"", path.c_str());
        return false;
    }
    return true;
}

// State is reset first, so a failed decode leaves an empty 0x0 image. The colour key runs before
// premultiplication because it compares unpremultiplied colours. A keyed pixel's alpha becomes 0,
// and premultiply then turns its RGB into 0 as well. RGB888 results are never premultiplied.
bool Image::initWithImageData(const unsigned char* data, ptrdiff_t dataLen) {
    _data.clear();
    _width = _height = 0;
    _hasPremultipliedAlpha = false;
    if (!data || dataLen <= 0) return false;
    size_t len = static_cast<size_t>(dataLen);
    _fileType = sniff(data, len);
    bool ok = false;
    switch (_fileType) {
        case Format::PNG: ok = decodePng(data, len); break;
        case Format::JPG: ok = decodeJpeg(data, len); break;
        case Format::WEBP: ok = decodeWebp(data, len); break;
        default: break;
    }
    if (!ok || _width <= 0 || _height <= 0) {
        _data.clear();
        _width = _height = 0;
        _renderFormat = Texture2DPixelFormat::AUTO;
        return false;
    }
    if (_optionFlag & 1) applyColorKey();
    if (_renderFormat == Texture2DPixelFormat::RGBA8888) premultiply();
    return true;
}

// Exactly width*height*4 bytes are copied, and any extra input is ignored; a 2x2 picture needs 16
// bytes. The pixels are not premultiplied here: preMulti only records what the caller says they
// already are.
bool Image::initWithRawData(const unsigned char* data, ptrdiff_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti) {
    if (!data || width <= 0 || height <= 0 || bitsPerComponent != 8) return false;
    size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (dataLen < 0 || static_cast<size_t>(dataLen) < need) return false;
    _data.assign(data, data + need);
    _width = width;
    _height = height;
    _fileType = Format::RAW_DATA;
    _renderFormat = Texture2DPixelFormat::RGBA8888;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

bool Image::decodePng(const unsigned char* data, size_t len) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, len)) return false;
    // With the colour-key bit set, RGBA output is forced even for an opaque PNG, so applyColorKey
    // has an alpha byte to clear.
    bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0 || (_optionFlag & 1);
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    _renderFormat = alpha ? Texture2DPixelFormat::RGBA8888 : Texture2DPixelFormat::RGB888;
    // Uses the simplified libpng API. Setting img.format asks libpng to convert the picture (grey,
    // palette and so on) to RGB or RGBA. PNG_IMAGE_SIZE gives the buffer size for that format, and
    // a row stride of 0 means packed rows.
    _data.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, _data.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    _width = static_cast<int>(img.width);
    _height = static_cast<int>(img.height);
    return true;
}

bool Image::decodeJpeg(const unsigned char* data, size_t len) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegSilence;
    // A fatal libjpeg error lands here through jpegErrorExit. The decompressor is destroyed and
    // the call fails.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(len));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Requesting JCS_RGB makes libjpeg convert greyscale and YCbCr to three components, so the
    // stride is always width*3.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    size_t stride = static_cast<size_t>(info.output_width) * 3;
    // The buffer is sized only after jpeg_start_decompress, because the output dimensions are
    // known only then. Each scanline is decoded straight into its row of _data.
    _data.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = _data.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    _width = static_cast<int>(info.output_width);
    _height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    _renderFormat = Texture2DPixelFormat::RGB888;
    return true;
}

bool Image::decodeWebp(const unsigned char* data, size_t len) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, len, &features) != VP8_STATUS_OK) return false;
    // As with PNG, the colour key forces four bytes per pixel.
    bool alpha = features.has_alpha || (_optionFlag & 1);
    int w = features.width, h = features.height;
    if (w <= 0 || h <= 0) return false;
    int bpp = alpha ? 4 : 3;
    _data.resize(static_cast<size_t>(w) * h * bpp);
    int stride = w * bpp;
    // The Into variants decode into _data at the given stride and return null on failure, so no
    // second buffer is allocated.
    uint8_t* out = alpha ? WebPDecodeRGBAInto(data, len, _data.data(), _data.size(), stride)
                         : WebPDecodeRGBInto(data, len, _data.data(), _data.size(), stride);
    if (!out) return false;
    _width = w;
    _height = h;
    _renderFormat = alpha ? Texture2DPixelFormat::RGBA8888 : Texture2DPixelFormat::RGB888;
    return true;
}

void Image::applyColorKey() {
    // Decoders above already produced RGBA when the key is set; a JPEG is
    // widened here.
    if (_renderFormat == Texture2DPixelFormat::RGB888) {
        // Widens packed RGB to RGBA with opaque alpha. For example, 2 pixels take 6 bytes and
        // become 8 bytes.
        std::vector<unsigned char> rgba(_data.size() / 3 * 4);
        for (size_t i = 0, j = 0; i < _data.size(); i += 3, j += 4) {
            rgba[j] = _data[i];
            rgba[j + 1] = _data[i + 1];
            rgba[j + 2] = _data[i + 2];
            rgba[j + 3] = 255;
        }
        _data.swap(rgba);
        _renderFormat = Texture2DPixelFormat::RGBA8888;
    }
    // Each 4-byte pixel whose R, G and B all equal _optionColor gets alpha 0. Its colour bytes
    // stay unchanged until premultiply.
    for (size_t i = 0; i < _data.size(); i += 4) {
        if (_data[i] == _optionColor[0] && _data[i + 1] == _optionColor[1] && _data[i + 2] == _optionColor[2])
            _data[i + 3] = 0;
    }
}

void Image::premultiply() {
    // Rounds to the nearest value. For c=200 and a=128: (25600+127)/255 = 100, while 200*128/255 ≈
    // 100.4. Opaque pixels are skipped because they would not change.
    for (size_t i = 0; i < _data.size(); i += 4) {
        unsigned a = _data[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) _data[i + c] = static_cast<unsigned char>((_data[i + c] * a + 127) / 255);
    }
    _hasPremultipliedAlpha = true;
}

// Produces packed RGB for the encoders. One-byte formats are replicated into grey, and 3- or
// 4-byte formats keep their first three bytes, which drops alpha.
std::vector<unsigned char> Image::rgbRows() const {
    int bpp = bytesPerPixel(_renderFormat);
    size_t count = static_cast<size_t>(_width) * _height;
    std::vector<unsigned char> rgb(count * 3);
    for (size_t p = 0; p < count; ++p) {
        const unsigned char* s = _data.data() + p * bpp;
        if (bpp == 1) {
            rgb[p * 3] = rgb[p * 3 + 1] = rgb[p * 3 + 2] = s[0];
        } else {
            std::memcpy(&rgb[p * 3], s, 3);
        }
    }
    return rgb;
}

// Refuses an empty image. The suffix test ignores case, so ".JPEG" also selects the JPEG encoder.
bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    if (_data.empty() || _width <= 0 || _height <= 0) return false;
    if (hasSuffix(filename, ".jpg") || hasSuffix(filename, ".jpeg")) return saveJpeg(filename);
    if (hasSuffix(filename, ".png")) return savePng(filename, isToRGB);
    log("Image: unsupported file type \"%s\"", filename.c_str());
    return false;
}

bool Image::savePng(const std::string& path, bool toRGB) const {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(_width);
    img.height = static_cast<png_uint_32>(_height);
    // Alpha is written only when the image has it and toRGB is false. With the default
    // isToRGB=true, every PNG is saved as RGB.
    bool alpha = hasAlpha() && !toRGB;
    std::vector<unsigned char> pixels;
    if (alpha) {
        pixels = _data;
        img.format = PNG_FORMAT_RGBA;
    } else {
        pixels = rgbRows();
        img.format = PNG_FORMAT_RGB;
    }
    if (!png_image_write_to_file(&img, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        log("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::string& path) const {
    std::vector<unsigned char> rgb = rgbRows();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegSilence;
    // Error path for the encoder: it destroys the compressor and closes the file before failing.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(_width);
    info.image_height = static_cast<JDIMENSION>(_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Fixed quality of 90. The TRUE argument limits the quantisation tables to baseline JPEG
    // values.
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    size_t stride = static_cast<size_t>(_width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + stride * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // fclose flushes the buffered output, so a write failure at the end still turns into false.
    return std::fclose(file) == 0;
}

}  // namespace cocos2d
