#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cocos2d {

class Texture2D;

// Where a glyph lies in the atlas and how it is placed on the baseline, in pixels.
struct FontLetterDefinition {
    int page = 0;
    float u = 0.0f;  // left edge in the page
    float v = 0.0f;  // top edge in the page
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;  // from the pen position to the bitmap's left edge
    float offsetY = 0.0f;  // from the baseline up to the bitmap's top edge
    float xAdvance = 0.0f;
};

// Glyphs of one font file at one pixel size (and outline width), rasterised
// by FreeType on first use into single-channel pages of 512 x 512 pixels
// that are kept in memory and copied to their textures before drawing. A
// character the font lacks is taken from the system fonts (DejaVu Sans for
// Latin, Droid Sans Fallback for CJK) when they have it, else drawn as a
// hollow box (logged once per character).
class FontAtlas {
public:
    static constexpr int PAGE_SIZE = 512;

    // The shared atlas of a font file (through FileUtils) at a size; null
    // (logged) when the file cannot be read as a font.
    static FontAtlas* get(const std::string& fontFile, int pixelSize, int outlineSize);
    // Frees every atlas and its textures.
    static void purgeAll();

    ~FontAtlas();
    struct Face;  // one FreeType face at the atlas's size

    // The glyph of a character; outline selects the outline glyph (the
    // atlas's outline size must be above 0).
    const FontLetterDefinition& getLetter(char32_t code, bool outline);
    float getLineHeight() const { return _lineHeight; }
    float getAscender() const { return _ascender; }
    int getOutlineSize() const { return _outlineSize; }
    // The texture of a page with every glyph added so far.
    Texture2D* getTexture(int page);

private:
    FontAtlas();
    bool init(const std::string& fontFile, int pixelSize, int outlineSize);
    FontLetterDefinition rasterise(char32_t code, bool outline);
    // Copies an 8-bit bitmap into the pages; false when it cannot fit a page.
    bool place(const unsigned char* bitmap, int width, int height, int pitch, FontLetterDefinition& out);

    // The pixels changed since the last upload: x0, y0 inclusive, x1, y1 exclusive.
    struct DirtyRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        void add(int x, int y, int w, int h) {
            if (empty()) {
                *this = {x, y, x + w, y + h};
                return;
            }
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + w);
            y1 = std::max(y1, y + h);
        }
    };
    struct Page {
        std::vector<unsigned char> pixels;
        Texture2D* texture = nullptr;
        DirtyRect dirty;
    };

    // The font itself first, then the system fallbacks.
    std::vector<std::unique_ptr<Face>> _faces;
    void* _stroker = nullptr;  // FT_Stroker
    int _outlineSize = 0;
    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
    std::unordered_map<uint64_t, FontLetterDefinition> _letters;
    std::unordered_set<char32_t> _reportedMissing;
    std::vector<Page> _pages;
    int _penX = 0;
    int _penY = 0;
    int _rowHeight = 0;
};

}  // namespace cocos2d
