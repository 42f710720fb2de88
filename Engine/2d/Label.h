#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "renderer/RenderCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class FontAtlas;
class GLProgramState;

// Text drawn from a FreeType glyph atlas: one or more lines, broken at '\n'
// and, when a width is set, between words of Latin text and between
// characters of CJK text. The content size is the dimensions when set, else
// the text's extent. Alignment places the lines inside the content size.
// Labels are made and changed on the main thread.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // The font is a font file when one of that name can be read, else the
    // system font.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // The font file used for system-font labels.
    static const char* const SYSTEM_FONT_FILE;

    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    // A font file, or a system font name (see createWithSystemFont).
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _fontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _fontSize; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // An outline of outlineSize pixels around every glyph, drawn under the text.
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void disableEffect();
    int getOutlineSize() const { return _outlineSize; }

    // 0 for a dimension means "as large as the text".
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width) { setWidth(width); }

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    int getStringNumLines() const { return static_cast<int>(_lineWidths.size()); }
    // Width of each line in pixels, top line first.
    const std::vector<float>& getLineWidths() const { return _lineWidths; }
    float getLineHeight() const;

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    struct PageQuads {
        std::vector<V3F_C4B_T2F_Quad> outline;
        std::vector<V3F_C4B_T2F_Quad> fill;
        std::vector<V3F_C4B_T2F_Quad> drawn;  // outline then fill, coloured
        QuadCommand command;
    };

    FontAtlas* atlas() const;
    void updateContent();
    void addGlyphQuad(char32_t code, bool outline, float penX, float baseline);

    std::string _text;
    std::string _fontName;
    std::string _fontFile;  // resolved
    float _fontSize = 12.0f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    BlendFunc _blendFunc;
    GLProgramState* _programState = nullptr;

    std::vector<float> _lineWidths;
    std::vector<PageQuads> _pages;
};

}  // namespace cocos2d
