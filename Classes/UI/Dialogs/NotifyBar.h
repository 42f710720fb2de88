#pragma once
#include <string>

#include "ui/UILayout.h"

class SharpText;

// Colour kinds of bottom messages.
enum MessageColour : int { kMessageInfo = 0, kMessageError = 1, kMessageSuccess = 2 };

// The bar of a short message at the bottom of a screen; a text too wide for
// it widens the bar to 1.5 x the width and then shrinks the font.
class NotifyBar : public cocos2d::ui::Layout {
public:
    static NotifyBar* create();
    bool init(const std::string& text, int colourKind, float width);
    using cocos2d::ui::Layout::init;
    SharpText* getLabel() const { return _label; }

private:
    SharpText* _label = nullptr;
};
