/*
 * Creates the three text kinds in the configured interface font. The font size is multiplied by
 * the current text render scale and rounded, and each text is then scaled by the inverse. Example:
 * size 14 at scale 2 rasterises at 28 and is shown at 0.5. The scale is read on each call, so
 * texts made before it is set stay at scale 1.
 */
#include "UIUtilText.h"

#include <cmath>
#include <mutex>
#include <string>

#include "GlobalConfigBase.h"
#include "Text/FieldText.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "TextScale.h"

namespace {

std::string interfaceFont() {
    // The font path is read under the shared config lock and returned as a copy, so the lock is
    // not held afterwards.
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    return GlobalConfigBase::getInstance()->fontFile;
}

}  // namespace

namespace UIUtil {

// Example: size 13 at scale 1.5 gives 19.5, which rounds to 20, so the shown size is 20 / 1.5,
// about 13.3.
float renderedFontSize(float size) { return std::round(size * getTextRenderScale()); }

SharpText* createText(float size) {
    SharpText* text = SharpText::create();
    text->setTextVerticalAlignment(cocos2d::TextVAlignment::BOTTOM);
    text->setFontName(interfaceFont());
    text->setFontSize(renderedFontSize(size));
    text->setScale(1.0f / getTextRenderScale());
    return text;
}

RollText* createRollText(float size) {
    RollText* text = RollText::create();
    text->setFontName(interfaceFont(), renderedFontSize(size));
    text->setTextScale(1.0f / getTextRenderScale());
    text->setTextVerticalAlignment(cocos2d::TextVAlignment::BOTTOM);
    return text;
}

FieldText* createFieldText(float size) {
    FieldText* text = FieldText::create();
    text->setFontName(interfaceFont(), renderedFontSize(size));
    text->setTextScale(1.0f / getTextRenderScale());
    return text;
}

}  // namespace UIUtil
