/*
 * Rasterises glyphs with FreeType into page bitmaps and describes each letter's place on its page.
 * get finds or builds one atlas per font file, pixel size and outline width in a static map, which
 * purgeAll empties. init opens the requested face and any fallback faces, and getLetter caches
 * what rasterise produces. rasterise takes the first face that has the glyph or draws a box
 * instead, and place packs the pixels into rows on the last page. getTexture turns a page into a
 * texture on first use and afterwards uploads only the rectangle changed since the previous call.
 */
#include "2d/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

// Padding goes on each side, so a 10-pixel-wide glyph takes 14 columns.
constexpr int kPadding = 2;  // empty pixels around each glyph against filtering bleed

FT_Library library() {
    // FreeType is initialised on the first call only; a failure leaves nullptr, which init checks
    // before doing anything else.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Searched after the primary face, in this order, for glyphs that face lacks; files that fail to
// open are dropped.
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// Font files stay in memory once read: every size of a font shares them.
std::shared_ptr<Data> fontData(const std::string& path) {
    // Keyed by the path as given. Failed reads are not stored, so they are tried again on the next
    // request. FreeType memory faces read this buffer in place, so it must outlive them.
    static std::map<std::string, std::shared_ptr<Data>> files;
    auto it = files.find(path);
    if (it != files.end()) return it->second;
    auto data = std::make_shared<Data>(FileUtils::getInstance()->getDataFromFile(path));
    if (data->isNull()) return nullptr;
    files.emplace(path, data);
    return data;
}

using AtlasKey = std::tuple<std::string, int, int>;

// Looked up by a tuple of references, so that a label finding its atlas every frame copies no name.
std::map<AtlasKey, std::unique_ptr<FontAtlas>, std::less<>>& atlases() {
    // The transparent std::less<> lets find compare a std::tie tuple directly against the stored
    // keys.
    static std::map<AtlasKey, std::unique_ptr<FontAtlas>, std::less<>> all;
    return all;
}

// A hollow box in place of a missing glyph: about half an em wide, the
// height of capitals.
std::vector<unsigned char> boxBitmap(int width, int height) {
    // Only the border pixels are set: a 5 × 7 box lights 2·5 + 2·7 − 4 = 20 of its 35 pixels.
    std::vector<unsigned char> box(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) box[y * width + x] = 255;
        }
    }
    return box;
}

}  // namespace

struct FontAtlas::Face {
    std::shared_ptr<Data> data;  // FreeType reads the font from this buffer
    FT_Face face = nullptr;
    // The body frees the face before the members are destroyed, so data is still alive while
    // FreeType releases it.
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {
// Any failure yields nullptr. A face that opened but cannot take the size is freed when the
// unique_ptr drops it.
std::unique_ptr<FontAtlas::Face> openFace(const std::string& path, int pixelSize) {
    auto face = std::make_unique<FontAtlas::Face>();
    face->data = fontData(path);
    if (!face->data || FT_New_Memory_Face(library(), face->data->getBytes(),
                                          static_cast<FT_Long>(face->data->getSize()), 0, &face->face) != 0) {
        // This is reset so the destructor does not free a handle that FreeType never set.
        face->face = nullptr;
        return nullptr;
    }
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    return face;
}
}  // namespace

FontAtlas::FontAtlas() = default;

FontAtlas* FontAtlas::get(const std::string& fontFile, int pixelSize, int outlineSize) {
    // An empty name or a non-positive size gives nullptr.
    if (fontFile.empty() || pixelSize <= 0) return nullptr;
    // A negative outline counts as 0, so -1 and 0 share one atlas.
    outlineSize = std::max(outlineSize, 0);
    auto& all = atlases();
    auto it = all.find(std::tie(fontFile, pixelSize, outlineSize));
    if (it != all.end()) return it->second.get();
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    // A failed build is not stored, so the next call tries again.
    if (!atlas->init(fontFile, pixelSize, outlineSize)) return nullptr;
    FontAtlas* result = atlas.get();
    all.emplace(AtlasKey{fontFile, pixelSize, outlineSize}, std::move(atlas));
    // The map owns the atlas; the pointer stays valid until purgeAll.
    return result;
}

// Destroys every atlas, leaving all pointers from get dangling.
void FontAtlas::purgeAll() { atlases().clear(); }

FontAtlas::~FontAtlas() {
    for (Page& page : _pages) {
        if (page.texture) page.texture->release();
    }
    if (_stroker) FT_Stroker_Done(static_cast<FT_Stroker>(_stroker));
}

bool FontAtlas::init(const std::string& fontFile, int pixelSize, int outlineSize) {
    if (!library()) return false;
    std::unique_ptr<Face> primary = openFace(fontFile, pixelSize);
    if (!primary) {
        log("Label: cannot load font \"%s\"", fontFile.c_str());
        return false;
    }
    const FT_Size_Metrics& metrics = primary->face->size->metrics;
    // The metrics are 26.6 fixed point: an ascender of 1216 means 19 pixels.
    _ascender = static_cast<float>(metrics.ascender) / 64.0f;
    _lineHeight = static_cast<float>(metrics.height) / 64.0f;
    // A font that reports no line height falls back to the pixel size.
    if (_lineHeight <= 0) _lineHeight = static_cast<float>(pixelSize);
    _faces.push_back(std::move(primary));
    // Compared as a full path, so a fallback that is the primary font itself is not opened twice.
    std::string primaryPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    for (const char* fallback : kFallbackFonts) {
        if (primaryPath == fallback) continue;
        if (std::unique_ptr<Face> face = openFace(fallback, pixelSize)) _faces.push_back(std::move(face));
    }
    _outlineSize = outlineSize;
    if (outlineSize > 0) {
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(library(), &stroker);
        // The radius is in 26.6 units: an outline of 2 pixels becomes 128.
        FT_Stroker_Set(stroker, outlineSize * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        _stroker = stroker;
    }
    return true;
}

const FontLetterDefinition& FontAtlas::getLetter(char32_t code, bool outline) {
    // An outline request on an atlas without outlines is served as a plain glyph.
    outline = outline && _outlineSize > 0;
    // The outline flag takes the low bit: U+0041 keys 0x82 plain and 0x83 outlined.
    uint64_t key = (static_cast<uint64_t>(code) << 1) | (outline ? 1u : 0u);
    auto it = _letters.find(key);
    if (it != _letters.end()) return it->second;
    // Every result is cached, missing-glyph boxes included, so each code is rasterised once per
    // flag.
    return _letters.emplace(key, rasterise(code, outline)).first->second;
}

FontLetterDefinition FontAtlas::rasterise(char32_t code, bool outline) {
    FontLetterDefinition def;
    FT_Face face = nullptr;
    FT_UInt index = 0;
    for (const auto& candidate : _faces) {
        index = FT_Get_Char_Index(candidate->face, code);
        if (index != 0) {
            face = candidate->face;
            break;
        }
    }
    // FT_LOAD_NO_BITMAP forces an outline, which the stroker needs. A glyph found in no face, or
    // one that fails to load, becomes a box sized from the primary face.
    if (!face || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) {
        face = _faces.front()->face;
        // Each missing code is logged only once.
        if (_reportedMissing.insert(code).second)
            log("Label: font %s has no glyph for U+%04X", face->family_name ? face->family_name : "?",
                static_cast<unsigned>(code));
        // With a 20-pixel em the box is 10 × 14; offsetX is 2, the top sits 14 above the baseline,
        // and the advance is 10 + 4 = 14. Boxes are never outlined.
        float em = static_cast<float>(face->size->metrics.y_ppem);
        int w = std::max(3, static_cast<int>(em * 0.5f));
        int h = std::max(3, static_cast<int>(em * 0.7f));
        std::vector<unsigned char> box = boxBitmap(w, h);
        place(box.data(), w, h, w, def);
        def.offsetX = em * 0.1f;
        def.offsetY = static_cast<float>(h);
        def.xAdvance = static_cast<float>(w) + em * 0.2f;
        return def;
    }
    // The advance (640 in 26.6 units is 10 pixels) is read before stroking, so outlines do not
    // widen the spacing.
    def.xAdvance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    FT_Glyph glyph = nullptr;
    // On failure the letter keeps its advance but has no pixels.
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return def;
    // Strokes the outside border only, replacing the glyph.
    if (outline) FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(_stroker), 0, 1);
    // Converts the glyph in place to an 8-bit coverage bitmap. Empty bitmaps, such as a space,
    // keep only their advance.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            place(bitmap.buffer, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch, def);
            // left is measured from the pen position, and top upward from the baseline.
            def.offsetX = static_cast<float>(bitmapGlyph->left);
            def.offsetY = static_cast<float>(bitmapGlyph->top);
        }
    }
    // This frees whichever glyph the conversions left in place.
    FT_Done_Glyph(glyph);
    return def;
}

bool FontAtlas::place(const unsigned char* bitmap, int width, int height, int pitch, FontLetterDefinition& out) {
    // A glyph too big for an empty page is refused, leaving out unchanged.
    if (width + 2 * kPadding > PAGE_SIZE || height + 2 * kPadding > PAGE_SIZE) return false;
    // Shelf packing: when the row has no room, the next row starts below the tallest cell so far.
    // With no pages yet, this branch and the next both run.
    if (_pages.empty() || _penX + width + 2 * kPadding > PAGE_SIZE) {
        _penX = 0;
        _penY += _rowHeight;
        _rowHeight = 0;
    }
    // When the page is full, a zeroed page is started at its top-left corner.
    if (_pages.empty() || _penY + height + 2 * kPadding > PAGE_SIZE) {
        _pages.emplace_back();
        _pages.back().pixels.assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE, 0);
        _penX = _penY = _rowHeight = 0;
    }
    Page& page = _pages.back();
    int x0 = _penX + kPadding, y0 = _penY + kPadding;
    for (int row = 0; row < height; ++row) {
        // A negative pitch means the bottom row is stored first, so the top row is read from the
        // end of the buffer.
        const unsigned char* src = pitch >= 0 ? bitmap + row * pitch : bitmap + (height - 1 - row) * -pitch;
        std::memcpy(&page.pixels[static_cast<size_t>(y0 + row) * PAGE_SIZE + x0], src, static_cast<size_t>(width));
    }
    // Recorded so that getTexture uploads only this area.
    page.dirty.add(x0, y0, width, height);
    out.page = static_cast<int>(_pages.size() - 1);
    // u and v are pixel positions inside the padding, not normalised coordinates.
    out.u = static_cast<float>(x0);
    out.v = static_cast<float>(y0);
    out.width = static_cast<float>(width);
    out.height = static_cast<float>(height);
    // A 10 × 12 glyph uses a 14 × 16 cell: the pen moves 14 and the row is at least 16 tall.
    _penX += width + 2 * kPadding;
    _rowHeight = std::max(_rowHeight, height + 2 * kPadding);
    return true;
}

Texture2D* FontAtlas::getTexture(int page) {
    // An out-of-range page gives nullptr.
    if (page < 0 || static_cast<size_t>(page) >= _pages.size()) return nullptr;
    Page& p = _pages[static_cast<size_t>(page)];
    // The texture is made on first use from the whole page, which clears the dirty rectangle.
    if (!p.texture) {
        p.texture = new Texture2D();
        p.texture->initWithData(p.pixels.data(), static_cast<ptrdiff_t>(p.pixels.size()), Texture2D::PixelFormat::A8,
                                PAGE_SIZE, PAGE_SIZE, Size(PAGE_SIZE, PAGE_SIZE));
        p.texture->setPremultipliedAlpha(true);
        p.dirty = {};
    } else if (!p.dirty.empty()) {
        // Only the rectangle the new glyphs touched.
        const DirtyRect& d = p.dirty;
        // The CPU copy is kept for this: for a dirty rectangle from (4,4) to (18,20), a 14 × 16
        // block is sent, starting at pixel 4·PAGE_SIZE + 4 with a row stride of PAGE_SIZE.
        p.texture->updateWithData(&p.pixels[static_cast<size_t>(d.y0) * PAGE_SIZE + d.x0], d.x0, d.y0, d.x1 - d.x0,
                                  d.y1 - d.y0, PAGE_SIZE);
        p.dirty = {};
    }
    return p.texture;
}

}  // namespace cocos2d
