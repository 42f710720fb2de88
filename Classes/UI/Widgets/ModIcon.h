#pragma once
#include <cstdint>
#include <string>

#include "ui/UIImageView.h"

// One play modifier as an icon: selected shows a pressed overlay with a short
// pop; closable dims the icon and shows a close mark.
class ModIcon : public cocos2d::ui::ImageView {
public:
    static ModIcon* create();
    virtual bool setup(const std::string& frameName, int modId, float width);
    void setSelected(bool selected, bool animated);
    void setClosable(bool closable);
    int getModId() const { return _modId; }
    bool isSelected() const { return _selected; }
    cocos2d::ui::ImageView* getOverlay() const { return _overlay; }
    void interceptTouchEvent(TouchEventType event, cocos2d::ui::Widget* sender, cocos2d::Touch* touch) override;

protected:
    cocos2d::ui::Widget* createCloneInstance() override { return create(); }

private:
    uint8_t _modId = 0;
    cocos2d::ui::ImageView* _overlay = nullptr;
    bool _selected = false;
    bool _closable = false;
};

// An image showing one of two sprite frames by an on/off state.
class ToggleImage : public cocos2d::ui::ImageView {
public:
    static ToggleImage* create(const std::string& onFrame, const std::string& offFrame);
    void setOn(bool on);
    bool isOn() const { return _state; }

private:
    std::string _onImage;
    std::string _offImage;
    bool _state = true;
};
