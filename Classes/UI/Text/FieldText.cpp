/*
 * A widget that shows text as one child label per line, built from a retained SharpText template.
 * The setters change the template or the inputs and mark the field dirty, and the next visit runs
 * updateLayout. That breaks the text with breakTextLines, measuring candidates on a clone of the
 * template, then adds one template clone per line and sizes the widget to fit them. Clones take
 * their template settings through copySpecialProperties.
 */
#include "FieldText.h"

#include "SharpText.h"
#include "TextBreaker.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

// The template's font: a font file when one of that name exists, else a system font of that name.
void setFont(ui::Text* text, const std::string& name, float size) {
    text->setFontName(name);
    text->setFontSize(size);
}

}  // namespace

FieldText* FieldText::create() {
    auto* field = new FieldText();
    // A failed init deletes the object before autorelease, so the caller gets null instead of a
    // half-built field.
    if (!field->init()) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

FieldText::~FieldText() {
    // The template is never a child, so only the retain from init holds it.
    if (_template) _template->release();
}

bool FieldText::init() {
    if (!Widget::init()) return false;
    // The template is retained, not added, so it never draws; it only supplies settings and is
    // cloned for each line.
    _template = SharpText::create();
    if (!_template) return false;
    _template->retain();
    // Top-center anchor: lines step downward from the template's position.
    _template->setAnchorPoint(Vec2(0.5f, 1.0f));
    return true;
}

ui::Widget* FieldText::createCloneInstance() { return FieldText::create(); }

void FieldText::copySpecialProperties(ui::Widget* model) {
    auto* other = dynamic_cast<FieldText*>(model);
    // A model that is not a FieldText, or has no template, copies nothing.
    if (!other || !other->_template) return;
    _template->setScale(other->_template->getScaleX(), other->_template->getScaleY());
    setFont(_template, other->_template->getFontName(), other->_template->getFontSize());
    _template->setTextHorizontalAlignment(other->_template->getTextHorizontalAlignment());
    _template->setTextVerticalAlignment(other->_template->getTextVerticalAlignment());
    _maxLines = other->_maxLines;
    _maxWidth = other->_maxWidth;
    _dirty = true;
}

void FieldText::setFontName(const std::string& fontName, float size) {
    setFont(_template, fontName, size);
    _dirty = true;
}

void FieldText::setTextScale(float scale) {
    _template->setScale(scale);
    _dirty = true;
}

void FieldText::setTextHorizontalAlignment(TextHAlignment alignment) {
    _template->setTextHorizontalAlignment(alignment);
    _dirty = true;
}

void FieldText::setTextVerticalAlignment(TextVAlignment alignment) {
    _template->setTextVerticalAlignment(alignment);
    _dirty = true;
}

// This does not mark the field dirty; existing lines keep their anchor until the next relayout.
void FieldText::setTextAnchorPoint(const Vec2& anchor) { _template->setAnchorPoint(anchor); }

void FieldText::setText(const std::string& text) {
    // Old lines go at once; new ones appear at the next visit.
    removeAllChildren();
    _lines.clear();
    _text = text;
    _dirty = true;
}

void FieldText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Layout waits until drawing, so several setters in a row cost one relayout.
    if (_dirty) updateLayout();
    Widget::visit(renderer, parentTransform, parentFlags);
}

void FieldText::updateLayout() {
    if (!_template) return;
    _dirty = false;
    // Empty text adds no lines, since setText already removed the children.
    if (_text.empty()) return;
    removeAllChildren();
    ui::Widget* measurer = _template->clone();
    auto measure = [measurer](const std::string& line) {
        static_cast<ui::Text*>(measurer)->setString(line);
        return static_cast<ui::Text*>(measurer)->getContentSize().width * measurer->getScaleX();
    };
    _lines = breakTextLines(_text, _maxLines, _maxWidth, measure);
    // Example: scale 1, font size 20 and spacing 1.2 give a step of 24.
    float step = _template->getScaleY() * _template->getFontSize() * _lineSpacing;
    float shift = 0.0f;
    size_t n = _lines.size();
    if (n > 1) {
        // With three lines of step 24, center alignment shifts the first line up by 24 and bottom
        // alignment by 48; top keeps 0.
        if (_template->getTextVerticalAlignment() == TextVAlignment::CENTER) shift = (n - 1) * step / 2;
        if (_template->getTextVerticalAlignment() == TextVAlignment::BOTTOM) shift = (n - 1) * step;
    }
    float width = 0.0f, height = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        auto* line = static_cast<ui::Text*>(_template->clone());
        line->setString(_lines[i]);
        // Each line sits one step below the one before, starting from the template position plus
        // _offsetY and the shift.
        line->setPosition(_template->getPositionX(), _template->getPositionY() + _offsetY + shift - i * step);
        addChild(line);
        width = std::max(width, line->getContentSize().width * line->getScaleX());
        // The width is the widest scaled line and the height is the sum of scaled line heights,
        // not the line count times the step.
        height += line->getContentSize().height * line->getScaleY();
    }
    // The size follows the lines without a size-change notification.
    Node::setContentSize(Size(width, height));
}
