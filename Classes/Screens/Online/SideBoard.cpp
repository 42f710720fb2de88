/*
 * Builds the empty frame of a right-side board from layout metrics. The root is hidden and
 * touch-enabled, sized to the board width and to the visible height minus the top bar and six
 * paddings. Its bottom-left corner sits three paddings up at the visible area's right edge, and it
 * holds a nine-slice background.
 */
#include "SideBoard.h"

#include "Layout/LayoutMetrics.h"
#include "Util/UIUtilWidgets.h"
#include "ui/UIImageView.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

ui::Widget* createSideBoard(const Size& visible) {
    LayoutMetrics* layout = LayoutMetrics::getInstance();
    const float padding = layout->getFloat("Padding");
    // With a visible height of 720, a top bar of 100 and a padding of 10, the board is 720 - 100 -
    // 60 = 560 high.
    const Size size(layout->getFloat("Song_Board_W"), visible.height - layout->getFloat("Song_TopH") - 6 * padding);

    auto* root = ui::Widget::create();
    root->setContentSize(size);
    root->setAnchorPoint(Vec2::ZERO);
    root->setPosition(Vec2(visible.width, 3 * padding));
    root->setTouchEnabled(true);
    root->setVisible(false);

    auto* background = UIUtil::createScale9Image("ui-bg-right.png", layout->getRect("UI_BgRight_Rect", 1));
    background->ignoreContentAdaptWithSize(false);
    // Interface pictures are drawn at half their pixel size.
    background->setScale(0.5f);
    // Doubling the content size cancels the half scale, so the drawn background covers exactly the
    // root's size.
    background->setContentSize(Size(2 * size.width, 2 * size.height));
    background->setAnchorPoint(Vec2::ZERO);
    root->addChild(background);
    return root;
}
