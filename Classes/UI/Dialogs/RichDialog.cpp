/*
 * Builds the choice dialog as a full-screen, touch-enabled widget holding a dark panel anchored at
 * the bottom centre. Titles and texts stack downward from a cursor that starts at 80% of the panel
 * height and drops by each item's height. The first button resets the cursor and creates the list
 * that holds every button and takes their touches. A click on a button reaches onItem, which fades
 * the dialog, reports the button's tag through _onResult and removes the dialog.
 */
#include "RichDialog.h"

#include "Layout/LayoutMetrics.h"
#include "Lists/ListSprite.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "Widgets/GeneralButton.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCDirector.h"
#include "ui/UILayout.h"

using namespace cocos2d;

RichDialog* RichDialog::create() {
    auto* dialog = new RichDialog();
    if (!dialog->Widget::init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

RichDialog* RichDialog::createWithSize(const Size& size) {
    RichDialog* dialog = create();
    if (!dialog) return nullptr;
    Size visible = Director::getInstance()->getVisibleSize();
    float width = size.width <= 1e-6f ? visible.width : size.width;
    // The panel width is always 27 font heights; the given width only sets the dialog's x
    // position.
    dialog->init(Size(27 * LayoutMetrics::getInstance()->getValue("NormalFont_H"), size.height));
    dialog->setPosition(width * 0.5f, 0);
    dialog->setAnchorPoint(Vec2(0.5f, 0));
    return dialog;
}

bool RichDialog::init(const Size& panelSize) {
    Size visible = Director::getInstance()->getVisibleSize();
    _fontSize = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    // The widget itself spans the visible screen and is touch-enabled; only the panel is drawn
    // dark.
    setContentSize(visible);
    _dialogSize = panelSize;
    ui::Layout* panel = ui::Layout::create();
    panel->setContentSize(panelSize);
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B::BLACK);
    panel->setBackGroundColorOpacity(220);
    panel->setPosition(Vec2(visible.width * 0.5f, 0));
    panel->setAnchorPoint(Vec2(0.5f, 0));
    addChild(panel);
    _cursorY = 0.8f * panelSize.height;
    _lowButtons = true;
    setTouchEnabled(true);
    return true;
}

void RichDialog::addTitle(const std::string& text, float fontSize) {
    float fs = sizeOr(fontSize);
    SharpText* label = UIUtil::createText(fs);
    label->setString(text);
    label->setPosition(Vec2(_contentSize.width * 0.5f, _cursorY));
    label->setAnchorPoint(Vec2(0.5f, 1.0f));
    addChild(label);
    // The cursor drops by 1.15 font sizes, leaving a small gap below each title.
    _cursorY -= 1.15f * fs;
}

void RichDialog::addText(const std::string& text, float fontSize) {
    float fs = sizeOr(fontSize);
    SharpText* label = UIUtil::createText(fs);
    // The wrap width in the label's own (render-scaled) units.
    float scale = label->getScaleX() != 0.0f ? label->getScaleX() : 1.0f;
    label->setTextAreaSize(Size(0.9f * _dialogSize.width / scale, 0));
    label->setString(text);
    label->setPosition(Vec2(_contentSize.width * 0.5f, _cursorY));
    label->setAnchorPoint(Vec2(0.5f, 1.0f));
    addChild(label);
    // The drop is the label's rendered height plus half a font size. Example: a text 60 high at
    // scale 1 with font 20 moves the cursor down 70.
    _cursorY -= 0.5f * fs + label->getScaleY() * label->getContentSize().height;
}

void RichDialog::addButton(const std::string& text, int id, float fontSize) {
    float fs = sizeOr(fontSize);
    // The first button moves the cursor to 40% of the dialog height, or 90% when _lowButtons is
    // false, and the list's height comes from that. init resets _lowButtons to true, so it must be
    // changed after init and before the first button.
    if (_buttonCount == 0) _cursorY = (_lowButtons ? 0.4f : 0.9f) * _contentSize.height;
    if (!_buttonList) {
        _buttonList = ListSprite::create();
        // The list is created once, at this height; later buttons are only added to it.
        _buttonList->setContentSize(Size(0.85f * _dialogSize.width, _cursorY));
        _buttonList->_onItemClick = [this](int index, Node* item, Vec2& point) { onItem(index, item, point); };
        _buttonList->_spacing = Vec2(0, 0.5f * fs);
        _buttonList->setAnchorPoint(Vec2(0.5f, 0));
        _buttonList->setPosition(Vec2(_contentSize.width * 0.5f, 0));
        addChild(_buttonList);
    }
    GeneralButton* button = GeneralButton::create();
    button->initWithSize(Size(0.85f * _dialogSize.width, 2 * fs), fs);
    button->setText(text);
    // Without an id, the tag is the button's order of addition, so the first button gets 0.
    button->setTag(id == -1 ? _buttonCount : id);
    button->setTouchEnabled(false);  // the list takes the touches
    _buttonList->addChild(button);
    // Re-lays out the list after each addition, with half a font size between buttons.
    _buttonList->refresh(true);
    ++_buttonCount;
}

void RichDialog::onItem(int index, Node* item, Vec2& point) {
    auto* button = dynamic_cast<GeneralButton*>(item);
    // Items that are not buttons are ignored.
    if (!button || _chosen) return;
    _chosen = true;  // one result, even for a second click while fading
    button->setHighlighted(true);
    int id = button->getTag();
    // The result callback runs after the fade and hide but before RemoveSelf, so _onResult
    // receives a dialog that still exists.
    runAction(Sequence::create(FadeOut::create(kFadeSeconds), Hide::create(), CallFunc::create([this, id] {
                                   if (_onResult) _onResult(this, id);
                               }),
                               RemoveSelf::create(), nullptr));
}
