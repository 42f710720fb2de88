/*
 * Builds a coloured message bar 1.5 NormalFont_H heights tall, with its text centred. create runs
 * only the base Layout init; init then sets the colour, adds the label and widens the bar when the
 * text does not fit.
 */
#include "NotifyBar.h"

#include <cmath>

#include "Layout/LayoutMetrics.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"

using namespace cocos2d;

NotifyBar* NotifyBar::create() {
    auto* bar = new NotifyBar();
    if (!bar->Layout::init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool NotifyBar::init(const std::string& text, int colourKind, float width) {
    float f = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    setBackGroundColorType(BackGroundColorType::SOLID);
    setContentSize(Size(width, 1.5f * f));
    // Any other colour kind leaves the layout's default background colour.
    switch (colourKind) {
        case kMessageInfo: setBackGroundColor(Color3B::BLACK); break;
        case kMessageError: setBackGroundColor(Color3B(239, 102, 102)); break;
        case kMessageSuccess: setBackGroundColor(Color3B(65, 144, 231)); break;
        default: break;
    }
    _label = UIUtil::createText(f);
    _label->setString(text);
    _label->setPosition(width * 0.5f, 0.75f * f);
    _label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_label);
    float w = _label->getScaledSize().width;
    if (w > width) {
        setContentSize(Size(1.5f * width, 1.5f * f));
        _label->setPositionX(0.75f * width);
        // Shrinks the font by the ratio of the text width to the widened bar, then rounds.
        // Example: width 400 and text 900 wide at font 30 give round(30 / (900 / 600)) = 20.
        if (w > 1.5f * width) _label->setFontSize(std::round(_label->getFontSize() / (w / (1.5f * width))));
    }
    return true;
}
