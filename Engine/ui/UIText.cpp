/*
 * Wraps a Label as a widget: the string, font and area setters pass their value to the label and
 * then call adaptToRendererSize, so an adapting text takes the label's size and onSizeChanged
 * re-centres the label. When the owner fixes the size, onSizeChanged makes that size the label's
 * area instead. setString can cut a long text to a byte limit on a character boundary.
 */
#include "ui/UIText.h"

#include "2d/Label.h"
#include "platform/CCFileUtils.h"

namespace cocos2d::ui {

namespace {

// The first bytes of the text up to the limit, ending on a whole UTF-8 character.
std::string cutToBytes(const std::string& text, size_t limit) {
    // Steps back while the byte at end is a UTF-8 continuation byte (10xxxxxx), so the cut lands
    // before a character's first byte; the caller keeps limit below the text's length, so
    // text[end] is in range. For "aé" (bytes 61 C3 A9) with limit 2, byte A9 continues é, end
    // becomes 1 and the result is "a".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

Text* Text::create() { return createAndInit<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createWith<Text>([&](Text* t) { return t->init(text, fontName, fontSize); });
}

Text::Text() = default;

bool Text::init() {
    if (!Widget::init()) return false;
    _label = Label::create();
    _label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_label, -1);
    // Pushes the default size of 10 to the new label.
    setFontSize(_fontSize);
    ignoreContentAdaptWithSize(true);
    return true;
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    setFontName(fontName);
    setFontSize(fontSize);
    setString(text);
    return true;
}

void Text::setString(const std::string& text, int limit) {
    // A limit of 0 or less means no cut; the "..." comes after the cut part, so the shown text can
    // exceed limit bytes.
    if (limit >= 1 && text.size() > static_cast<size_t>(limit)) {
        _label->setString(cutToBytes(text, static_cast<size_t>(limit)) + "...");
    } else {
        _label->setString(text);
    }
    adaptToRendererSize();
}

const std::string& Text::getString() const { return _label->getString(); }

void Text::setFontSize(float size) {
    _fontSize = size;
    _label->setSystemFontSize(size);
    adaptToRendererSize();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    // TTF only when a file of that name exists; an empty name counts as the system font.
    _type = !name.empty() && FileUtils::getInstance()->isFileExist(name) ? Type::TTF : Type::SYSTEM;
    _label->setSystemFontName(name);
    adaptToRendererSize();
}

void Text::setTextAreaSize(const Size& size) {
    _textAreaSize = size;
    _label->setDimensions(size.width, size.height);
    // With adaptation off the area also becomes the owner's size, which adaptToRendererSize then
    // applies.
    if (!_ignoreSize) _customSize = size;
    adaptToRendererSize();
}

const Size& Text::getTextAreaSize() const { return _textAreaSize; }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) { _label->setHorizontalAlignment(alignment); }

TextHAlignment Text::getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) { _label->setVerticalAlignment(alignment); }

TextVAlignment Text::getTextVerticalAlignment() const { return _label->getVerticalAlignment(); }

void Text::setTextColor(const Color4B& color) { _label->setTextColor(color); }

const Color4B& Text::getTextColor() const { return _label->getTextColor(); }

Size Text::getVirtualRendererSize() const { return _label ? _label->getContentSize() : Size::ZERO; }

Node* Text::getVirtualRenderer() { return _label; }

void Text::onSizeChanged() {
    if (!_label) return;
    // An owner-set size is the label's area; otherwise the label sets the size.
    const Size& area = _ignoreSize ? _textAreaSize : _contentSize;
    if (area != _label->getDimensions()) {
        _label->setDimensions(area.width, area.height);
        // The node's setter is called directly so the owner's custom size stays untouched and
        // onSizeChanged is not re-entered.
        if (_ignoreSize) ProtectedNode::setContentSize(_label->getContentSize());
    }
    // The label's anchor is its centre, so this centres it in the widget.
    _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Text::onFlipped() {
    // A negative scale mirrors the label about its centred anchor.
    _label->setScaleX(_flippedX ? -1.0f : 1.0f);
    _label->setScaleY(_flippedY ? -1.0f : 1.0f);
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Text*>(widget);
    if (!model) return;
    Widget::copySpecialProperties(model);
    setFontName(model->_fontName);
    setFontSize(model->_fontSize);
    setTextColor(model->getTextColor());
    setTextAreaSize(model->getTextAreaSize());
    setTextHorizontalAlignment(model->getTextHorizontalAlignment());
    setTextVerticalAlignment(model->getTextVerticalAlignment());
    // Set on the label directly; the adaptToRendererSize that ends copyProperties then sizes the
    // copy.
    _label->setString(model->getString());
}

}  // namespace cocos2d::ui
