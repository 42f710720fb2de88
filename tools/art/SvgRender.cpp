/*
 * Renders an SVG file through librsvg onto a cairo ARGB32 surface of the requested size. The
 * surface's premultiplied pixels are then converted into straight-alpha RGBA bytes, row by row, 4
 * bytes a pixel. writePicture saves such bytes through cocos2d::Image; PackSheet and RenderArt
 * call the two in that order.
 */
#include "SvgRender.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <iostream>

#include "renderer/Image.h"

bool renderSvg(const std::string& path, int width, int height, std::vector<unsigned char>& rgba) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        std::cerr << path << ": " << (error ? error->message : "unreadable") << "\n";
        if (error) g_error_free(error);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The viewport covers the whole surface, so the document is drawn into the full width by
    // height.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Flushed before the surface's memory is read directly below.
    cairo_surface_flush(surface);
    g_object_unref(handle);
    if (!drawn) {
        std::cerr << path << ": " << (error ? error->message : "cannot draw") << "\n";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo keeps premultiplied native-endian ARGB words.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may exceed width*4. Reading whole 32-bit words lets
        // the shifts pick the channels on either byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes premultiplication with rounding: alpha 128 with stored r 64 gives
            // (16320+64)/128 = 128. Alpha 0 and 255 need no change.
            if (a > 0 && a < 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            unsigned char* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out[0] = static_cast<unsigned char>(r);
            out[1] = static_cast<unsigned char>(g);
            out[2] = static_cast<unsigned char>(b);
            out[3] = static_cast<unsigned char>(a);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

bool writePicture(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
    auto* image = new cocos2d::Image();
    // True only for a path ending in ".jpg" with at least one character before it.
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    bool ok = image->initWithRawData(rgba.data(), static_cast<ptrdiff_t>(rgba.size()), width, height, 8, false) &&
              image->saveToFile(path, jpeg);
    image->release();
    if (!ok) std::cerr << "cannot write " << path << "\n";
    return ok;
}
