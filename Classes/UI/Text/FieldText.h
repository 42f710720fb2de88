#pragma once
#include <string>
#include <vector>

#include "ui/UIWidget.h"

class SharpText;

// A multi-line label that breaks its text at character boundaries to a
// maximum width, keeps at most maxLines lines and ends a cut text with "…".
// It lays out at the next draw after a change, never in the setters.
class FieldText : public cocos2d::ui::Widget {
public:
    static FieldText* create();
    ~FieldText() override;
    bool init() override;

    void setFontName(const std::string& fontName, float size);
    void setTextScale(float scale);
    void setTextHorizontalAlignment(cocos2d::TextHAlignment alignment);
    void setTextVerticalAlignment(cocos2d::TextVAlignment alignment);
    void setTextAnchorPoint(const cocos2d::Vec2& anchor);
    void setText(const std::string& text);
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void updateLayout();

    const std::string& getText() const { return _text; }
    const std::vector<std::string>& getLines() const { return _lines; }
    SharpText* getTemplate() const { return _template; }

    float _offsetY = 0.0f;
    float _lineSpacing = 1.2f;
    int _maxLines = 2;
    float _maxWidth = 0.0f;

protected:
    cocos2d::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(cocos2d::ui::Widget* model) override;

private:
    bool _dirty = true;
    SharpText* _template = nullptr;
    std::string _text;
    std::vector<std::string> _lines;
};
