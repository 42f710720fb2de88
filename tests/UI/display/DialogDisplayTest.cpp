#include <gtest/gtest.h>

#include "2d/LayerColor.h"
#include "Dialogs/Masks.h"
#include "Dialogs/RichDialog.h"
#include "Images/AsyncImage.h"
#include "Layout/LayoutMetrics.h"
#include "UIDisplayFixture.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

const Color4B kAccent(56, 200, 255, 255);  // the accent of the palette
const Color4B kSurface(36, 44, 64, 255);   // button base
const Color4B kRaised(50, 60, 85, 255);    // button highlight

// A dialog of one button over a dark mask over an accent-coloured screen.
TEST_F(UIDisplay, DialogOverAMask) {
    // The dialog and the mask size themselves by the visible size.
    GLView* view = GLView::createHeadless(Size(W, H));
    Director::getInstance()->setOpenGLView(view);
    SetUp();
    LayoutMetrics::getInstance()->setValue("NormalFont_H", 6);
    makeFrame("in-button0.png", 8, 8, [](int, int) { return kSurface; });
    makeFrame("in-button1.png", 8, 8, [](int, int) { return kRaised; });

    Node* root = Node::create();
    root->addChild(LayerColor::create(kAccent, W, H), -1);
    Mask* mask = Mask::create();
    mask->init(Size(W, H), "", 6);
    root->addChild(mask);
    RichDialog* dialog = RichDialog::create();
    dialog->init(Size(100, 80));
    dialog->addButton("OK", 1, -1);
    dialog->setAnchorPoint(Vec2(0.5f, 0));  // as createWithSize places it
    dialog->setPosition(W / 2.0f, 0);
    root->addChild(dialog);
    drawFrame(root);

    // Black at 200 / 255 over the accent: 55 / 255 of it stays.
    EXPECT_COLOUR(5, 110, Color4B(12, 43, 55, 255)) << "outside the dialog: the mask";
    // The panel (black at 220) over the mask.
    EXPECT_COLOUR(40, 75, Color4B(2, 6, 7, 255)) << "inside the panel, above the button";
    // The button: 85 % of the panel width, 2 font sizes high, at the bottom of the list that reaches 40 % up.
    EXPECT_COLOUR(80, 42, kSurface) << "the button's base";
    LayoutMetrics::destroyInstance();
    Director::getInstance()->setOpenGLView(nullptr);
}

TEST_F(UIDisplay, RoundedImage) {
    std::string path = testenv::freshFolder("rounded") + "square.png";
    Image* image = makeImage(64, 64, [](int, int) { return kAccent; });
    image->saveToFile(path, false);
    image->release();
    AsyncImage* picture = AsyncImage::create();
    picture->setRoundStyle(AsyncImage::kRoundRect, 16);
    picture->setImageFile(path);
    picture->setAnchorPoint(Vec2::ZERO);
    picture->setPosition(40, 20);
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, W, H), -1);
    root->addChild(picture);
    auto* circle = AsyncImage::create();
    circle->setRoundStyle(AsyncImage::kCircle, 0);
    circle->setImageFile(path);
    circle->setAnchorPoint(Vec2::ZERO);
    circle->setPosition(110, 20);
    circle->setScale(0.75f);
    root->addChild(circle);
    drawFrame(root);
    EXPECT_COLOUR(72, 52, kAccent) << "the middle";
    EXPECT_COLOUR(41, 21, kBackground) << "a cut corner";
    EXPECT_COLOUR(72, 21, kAccent) << "the middle of an edge";
    EXPECT_COLOUR(134, 44, kAccent) << "the circle's centre";
    EXPECT_COLOUR(111, 21, kBackground) << "outside the circle";
}

}  // namespace
