#pragma once
#include <functional>
#include <string>

#include "ui/UIWidget.h"

class ListSprite;

// The choice dialog: a dark panel rising from the bottom centre with an
// optional title, wrapped texts and a list of buttons. A chosen button is
// highlighted, the dialog fades out in 0.1 s, reports the button's id once
// and removes itself.
class RichDialog : public cocos2d::ui::Widget {
public:
    static constexpr float kFadeSeconds = 0.1f;

    static RichDialog* create();
    // A width of 1e-6 or less stands for the visible width.
    static RichDialog* createWithSize(const cocos2d::Size& size);
    bool init(const cocos2d::Size& panelSize);
    using cocos2d::ui::Widget::init;

    // A negative font size means the dialog's font size; an id of -1 the button count.
    void addTitle(const std::string& text, float fontSize);
    void addText(const std::string& text, float fontSize);
    void addButton(const std::string& text, int id, float fontSize);
    void onItem(int index, cocos2d::Node* item, cocos2d::Vec2& point);

    ListSprite* getButtonList() const { return _buttonList; }
    float getCursorY() const { return _cursorY; }
    const cocos2d::Size& getDialogSize() const { return _dialogSize; }

    float _fontSize = 0.0f;
    bool _lowButtons = true;
    std::function<void(RichDialog*, int)> _onResult;

private:
    float sizeOr(float fontSize) const { return fontSize < 0 ? _fontSize : fontSize; }

    cocos2d::Size _dialogSize;
    float _cursorY = 0.0f;
    int _buttonCount = 0;
    bool _chosen = false;
    ListSprite* _buttonList = nullptr;
};
