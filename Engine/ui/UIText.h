#pragma once
#include <string>

#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

// A text widget: a label in a font file (when a file of that name exists) or
// the system font, with a size, colour and alignments. By default it is as
// large as its text; a text area (width, 0) wraps the text at that width and
// grows in height; a content size set by the owner with content adaptation
// off becomes the label's area.
class Text : public Widget {
public:
    enum class Type { SYSTEM, TTF };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    Text();
    bool init() override;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

    // With a limit of at least 1, a text longer than that many bytes shows its
    // first bytes (up to the limit, never half a character) followed by "...".
    void setString(const std::string& text, int limit = 0);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    Type getType() const { return _type; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onFlipped() override;

    Label* _label = nullptr;
    Size _textAreaSize;
    std::string _fontName;
    float _fontSize = 10.0f;
    Type _type = Type::SYSTEM;
};

}  // namespace ui
}  // namespace cocos2d
