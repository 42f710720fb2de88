/*
 * Holds the launch-time screen metrics as globals with desktop defaults. initScreenMetrics derives
 * the text scale and sheet class from the GL view and passes them on to the toolkit.
 */
#include "ScreenMetrics.h"

#include "base/CCDirector.h"
#include "platform/CCGLView.h"

#include "Layout/LayoutMetrics.h"
#include "Util/TextScale.h"

bool retinaFlag = false;
uint8_t platformId = 0;
float baseInterfaceScale = 1.0f;
float textRenderScale = 1.0f;
int imageSizeClass = 2;
float sheetScale = 0.5f;
bool mobileLayoutFlag = false;
bool tabletFlag = false;
bool tabletFlagAlt = false;
bool largeScreenFlag = false;

void initScreenMetrics() {
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    // retinaFlag is only ever set here and is never cleared.
    if (view && view->getRetinaFactor() > 1) retinaFlag = true;
    platformId = 1;
    textRenderScale = baseInterfaceScale * (retinaFlag ? 2.0f : 1.0f);
    // With base scale 1 and a retina view: text scale 2, class 4, sheet scale 1. Any one of the
    // three flags picks the larger sheets.
    if (!retinaFlag && !tabletFlag && !tabletFlagAlt) {
        imageSizeClass = 2;
        sheetScale = 0.5f;
    } else {
        imageSizeClass = 4;
        sheetScale = 1.0f;
    }
    // The toolkit sits below the shell and cannot read these: hand it what it needs.
    UIUtil::setTextRenderScale(textRenderScale);
    LayoutMetrics::setDevice({tabletFlag, mobileLayoutFlag, largeScreenFlag});
}
