/*
 * Turns a UTF-8 string into textured quads grouped by glyph-atlas page. Each setter here stores
 * its value and calls updateContent. updateContent takes the shared FontAtlas for the resolved
 * font file, rounded size and outline size, breaks the text into lines, sets the content size and
 * rebuilds the uncoloured outline and fill quads of each page. draw colours copies of those quads
 * every frame and queues one QuadCommand per non-empty page, so colour and opacity changes need no
 * rebuild.
 */
#include "2d/Label.h"

#include <algorithm>
#include <cmath>

#include "2d/FontAtlas.h"
#include "2d/TextLayout.h"
#include "platform/CCFileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

const char* const Label::SYSTEM_FONT_FILE = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

namespace {

// Each setter below rebuilds the layout; the text comes last, so the earlier rebuilds only lay out
// the still-empty string.
Label* makeLabel(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlignment, vAlignment);
    label->setString(text);
    return label;
}

// Integer premultiplication: alpha is the colour's alpha scaled by opacity, then each channel is
// scaled by the tint and by that alpha. Example: red 200, alpha 255, tint red 255, opacity 128
// gives a = 128 and red 200 * 255 / 255 * 128 / 255 = 100.
Color4B premultiplied(const Color4B& c, const Color3B& tint, uint8_t opacity) {
    unsigned a = c.a * opacity / 255;
    return Color4B(static_cast<uint8_t>(c.r * tint.r / 255 * a / 255),
                   static_cast<uint8_t>(c.g * tint.g / 255 * a / 255),
                   static_cast<uint8_t>(c.b * tint.b / 255 * a / 255), static_cast<uint8_t>(a));
}

}  // namespace

Label* Label::create() { return makeLabel("", "", 12.0f, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return makeLabel(text, fontFilePath, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return makeLabel(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

Label::Label() {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    CC_SAFE_RETAIN(_programState);
    _fontFile = SYSTEM_FONT_FILE;
}

Label::~Label() { CC_SAFE_RELEASE(_programState); }

void Label::setString(const std::string& text) {
    _text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& font) {
    _fontName = font;
    FileUtils* files = FileUtils::getInstance();
    // _fontName keeps what the caller gave; only _fontFile is resolved, to the system font when
    // the name is empty or no such file exists.
    _fontFile = !font.empty() && files->isFileExist(font) ? font : SYSTEM_FONT_FILE;
    updateContent();
}

void Label::setSystemFontSize(float fontSize) {
    _fontSize = fontSize;
    updateContent();
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _outlineColor = outlineColor;
    // A negative size is stored as 0, which adds no outline quads and no outline margin.
    _outlineSize = std::max(outlineSize, 0);
    updateContent();
}

void Label::disableEffect() {
    _outlineSize = 0;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, which sizes that axis to the text.
    _dimensions = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

FontAtlas* Label::atlas() const {
    // Sizes round to the nearest pixel, halves away from zero: 12.4 gives 12, 12.5 gives 13. The
    // result is null only when the system font cannot be loaded either.
    int pixels = static_cast<int>(std::lround(_fontSize));
    FontAtlas* found = FontAtlas::get(_fontFile, pixels, _outlineSize);
    return found ? found : FontAtlas::get(SYSTEM_FONT_FILE, pixels, _outlineSize);
}

float Label::getLineHeight() const {
    FontAtlas* a = atlas();
    return a ? a->getLineHeight() : 0.0f;
}

void Label::updateContent() {
    for (PageQuads& page : _pages) {
        page.outline.clear();
        page.fill.clear();
    }
    _lineWidths.clear();
    FontAtlas* font = atlas();
    if (!font) {
        setContentSize(_dimensions);
        return;
    }
    float outline = static_cast<float>(_outlineSize);
    // The wrap width leaves room for the outline on both sides and is at least 1, or 0 when no
    // width is set. Example: width 100 and outline 2 give 96; width 3 and outline 2 give 1.
    float wrap = _dimensions.width > 0 ? std::max(_dimensions.width - 2 * outline, 1.0f) : 0.0f;
    std::vector<TextLine> lines =
        breakLines(utf8ToUtf32(_text), wrap, [font](char32_t c) { return font->getLetter(c, false).xAdvance; });
    // An empty string has no lines whatever breakLines returns for it, so its line count and text
    // height are 0.
    if (_text.empty()) lines.clear();
    float lineHeight = font->getLineHeight();
    float widest = 0.0f;
    for (const TextLine& line : lines) {
        _lineWidths.push_back(line.width);
        widest = std::max(widest, line.width);
    }
    float textHeight = lineHeight * static_cast<float>(lines.size());
    Size size(_dimensions.width > 0 ? _dimensions.width : std::ceil(widest) + 2 * outline,
              _dimensions.height > 0 ? _dimensions.height : std::ceil(textHeight) + 2 * outline);
    setContentSize(size);

    // Coordinates grow upward, so top is the y of the first line's top edge. TOP puts it under the
    // upper outline margin, BOTTOM rests the block on the lower margin, CENTER centres it: height
    // 40 with two lines of 15 gives top 35.
    float top = size.height - outline;
    if (_vAlignment == TextVAlignment::CENTER) top = (size.height + textHeight) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) top = textHeight + outline;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float left = outline;
        if (_hAlignment == TextHAlignment::CENTER) left = (size.width - line.width) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) left = size.width - outline - line.width;
        float baseline = std::round(top - font->getAscender() - lineHeight * static_cast<float>(i));
        for (size_t k = 0; k < line.text.size(); ++k) {
            float pen = std::round(left + line.x[k]);
            // The outline quad is queued before the fill quad, and draw keeps that order so the
            // fill lies on top.
            if (_outlineSize > 0) addGlyphQuad(line.text[k], true, pen, baseline);
            addGlyphQuad(line.text[k], false, pen, baseline);
        }
    }
}

// Asking for the letter can rasterise it into the atlas, possibly on a new page, so _pages grows
// to cover that page index.
void Label::addGlyphQuad(char32_t code, bool outline, float penX, float baseline) {
    const FontLetterDefinition& def = atlas()->getLetter(code, outline);
    if (def.width <= 0 || def.height <= 0) return;
    if (static_cast<size_t>(def.page) >= _pages.size()) _pages.resize(static_cast<size_t>(def.page) + 1);
    const float page = static_cast<float>(FontAtlas::PAGE_SIZE);
    // offsetY runs from the baseline up to the bitmap's top, so y2 is the top edge and y1 the
    // bottom.
    float x1 = penX + def.offsetX, y2 = baseline + def.offsetY;
    float x2 = x1 + def.width, y1 = y2 - def.height;
    // Page pixels become texture coordinates over PAGE_SIZE: u 256 and width 16 give 0.5 to
    // 0.53125. v counts from the page top, so the top vertices take v1.
    float u1 = def.u / page, v1 = def.v / page, u2 = (def.u + def.width) / page, v2 = (def.v + def.height) / page;
    V3F_C4B_T2F_Quad q;
    q.tl.vertices = Vec3(x1, y2, 0);
    q.tl.texCoords = {u1, v1};
    q.bl.vertices = Vec3(x1, y1, 0);
    q.bl.texCoords = {u1, v2};
    q.tr.vertices = Vec3(x2, y2, 0);
    q.tr.texCoords = {u2, v1};
    q.br.vertices = Vec3(x2, y1, 0);
    q.br.texCoords = {u2, v2};
    (outline ? _pages[def.page].outline : _pages[def.page].fill).push_back(q);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_displayedOpacity == 0 || !renderer->checkVisibility(transform, _contentSize)) return;
    FontAtlas* font = atlas();
    if (!font) return;
    Color4B fill = premultiplied(_textColor, _displayedColor, _displayedOpacity);
    Color4B line = premultiplied(_outlineColor, _displayedColor, _displayedOpacity);
    for (size_t p = 0; p < _pages.size(); ++p) {
        PageQuads& page = _pages[p];
        // drawn is refilled every frame because its colours follow the current displayed colour
        // and opacity; it is a member because the queued command points at its data.
        page.drawn.clear();
        for (const auto& [quads, color] : {std::pair{&page.outline, line}, std::pair{&page.fill, fill}}) {
            for (V3F_C4B_T2F_Quad q : *quads) {
                q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = color;
                page.drawn.push_back(q);
            }
        }
        if (page.drawn.empty()) continue;
        page.command.init(_globalZOrder, font->getTexture(static_cast<int>(p)), _programState, _blendFunc,
                          page.drawn.data(), page.drawn.size(), transform);
        renderer->addCommand(&page.command);
    }
}

}  // namespace cocos2d
