/*
 * Tests dialogs and masks in a running 1280 x 720 scene with the NormalFont_H metric set to 20,
 * which RichDialog sizes derive from. RichDialog tests check its layout numbers and result flow: a
 * chosen button reports its id through _onResult only after the closing fade, only once, and the
 * dialog then removes itself. Mask tests check input blocking: NotifyMask swallows keys while
 * present, IntroMask keeps touch off for its first frames, and a plain Mask closes on touch only
 * once touch is enabled. NotifyBar tests check its width and font shrinking for long text.
 */
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "Dialogs/Masks.h"
#include "Dialogs/NotifyBar.h"
#include "Dialogs/RichDialog.h"
#include "Layout/LayoutMetrics.h"
#include "Lists/ListSprite.h"
#include "Text/SharpText.h"
#include "Widgets/GeneralButton.h"

using namespace cocos2d;

namespace {

// A running 1280 x 720 scene; "NormalFont_H" is 20 (no layout files: set by hand).
class DialogsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        LayoutMetrics::getInstance()->setValue("NormalFont_H", 20);
    }
    void TearDown() override {
        // Destroying the metrics singleton keeps the hand-set value from reaching later tests.
        LayoutMetrics::destroyInstance();
        SceneTest::TearDown();
    }
};

TEST_F(DialogsTest, ButtonsReportTheirIdsOnce) {
    RichDialog* dialog = RichDialog::createWithSize(Size(0, 300));
    // A zero width becomes 27 font heights, 27 x 20 = 540, and the dialog is placed at the
    // horizontal centre, x 640, y 0.
    EXPECT_EQ(dialog->getDialogSize(), Size(27 * 20, 300));
    EXPECT_EQ(dialog->getPosition(), Vec2(640, 0));
    dialog->addTitle("Pause", -1);
    // The cursor after the title sits at 80% of the height less 1.15 font heights: 240 - 23 = 217.
    EXPECT_FLOAT_EQ(dialog->getCursorY(), 0.8f * 300 - 1.15f * 20);
    // An id of -1 takes the button's position in the list, so Resume gets tag 0 and Retry tag 1,
    // while Quit keeps its explicit 7.
    dialog->addButton("Resume", -1, -1);
    dialog->addButton("Retry", -1, -1);
    dialog->addButton("Quit", 7, -1);
    ListSprite* list = dialog->getButtonList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItem(0)->getTag(), 0);
    EXPECT_EQ(list->getItem(1)->getTag(), 1);
    EXPECT_EQ(list->getItem(2)->getTag(), 7);
    EXPECT_FLOAT_EQ(list->getContentSize().height, 0.4f * 720) << "low buttons reach 40% of the height";
    std::vector<int> results;
    dialog->_onResult = [&](RichDialog*, int id) { results.push_back(id); };
    dialog->retain();
    scene->addChild(dialog);
    frame();
    Vec2 point(5, 5);
    // Two picks before the fade ends: only the first, id 1, is reported and the second is dropped.
    dialog->onItem(1, list->getItem(1), point);
    dialog->onItem(2, list->getItem(2), point);
    EXPECT_TRUE(results.empty()) << "after the fade";
    // Twelve frames of 0.02 s, 0.24 s in all, let the fade finish.
    for (int i = 0; i < 12; ++i) frame(0.02);
    EXPECT_EQ(results, (std::vector<int>{1}));
    EXPECT_EQ(dialog->getParent(), nullptr) << "removed";
    dialog->release();
}

TEST_F(DialogsTest, ButtonsOnlyDialogStartsItsListHigher) {
    RichDialog* dialog = RichDialog::createWithSize(Size(0, 300));
    // Without _lowButtons the list gets 90% of the 720 height instead of 40%.
    dialog->_lowButtons = false;
    dialog->addButton("A", -1, -1);
    EXPECT_FLOAT_EQ(dialog->getButtonList()->getContentSize().height, 0.9f * 720);
}

TEST_F(DialogsTest, ClickOnAButtonRowChoosesIt) {
    RichDialog* dialog = RichDialog::createWithSize(Size(0, 300));
    dialog->addButton("Only", 4, -1);
    int result = -1;
    dialog->_onResult = [&](RichDialog*, int id) { result = id; };
    scene->addChild(dialog);
    frame();
    Node* button = dialog->getButtonList()->getItem(0);
    // Clicks the world centre of the button row, so the choice goes through the touch path rather
    // than a direct onItem call.
    Vec2 centre =
        button->convertToWorldSpace(Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    click(centre.x, centre.y);
    for (int i = 0; i < 12; ++i) frame(0.02);
    EXPECT_EQ(result, 4);
}

TEST_F(DialogsTest, NotifyMaskTakesKeysAndClosesOnTouch) {
    NotifyMask* mask = NotifyMask::create();
    mask->init(30, "Saved", 100, "", 0);
    int closed = -1;
    mask->_onClose = [&](int code) { closed = code; };
    mask->retain();
    scene->addChild(mask);
    frame();
    auto* keys = EventListenerKeyboard::create();
    int reached = 0;
    keys->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++reached; };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    // A listener at fixed priority 1 gets no key while the mask is in the scene.
    view->onGLFWKeyCallback(nullptr, GLFW_KEY_A, 0, GLFW_PRESS, 0);
    EXPECT_EQ(reached, 0);
    click(640, 360);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(mask->getParent(), nullptr);
    mask->release();  // the mask is gone
    view->onGLFWKeyCallback(nullptr, GLFW_KEY_B, 0, GLFW_PRESS, 0);
    EXPECT_EQ(reached, 1) << "keys pass again once the mask is gone";
    director->getEventDispatcher()->removeEventListener(keys);
}

TEST_F(DialogsTest, PictureHeightByType) {
    EXPECT_FLOAT_EQ(NotifyMask::pictureHeight(100, 0), 100);
    // Type 0 keeps the given height, and kNotifyLargePicture gives 1.5 times it even when combined
    // with kNotifyFittedPicture. kNotifyFittedPicture alone gives 70% of the 720 screen height,
    // 504.
    EXPECT_FLOAT_EQ(NotifyMask::pictureHeight(100, kNotifyLargePicture), 150);
    EXPECT_FLOAT_EQ(NotifyMask::pictureHeight(100, kNotifyLargePicture | kNotifyFittedPicture), 150);
    EXPECT_FLOAT_EQ(NotifyMask::pictureHeight(100, kNotifyFittedPicture), 0.7f * 720);
}

TEST_F(DialogsTest, IntroMaskIgnoresEarlyTouches) {
    IntroMask* intro = IntroMask::create();
    intro->initWithImage(Size(1280, 720), "absent.png", 20);
    intro->setTouchEnabled(true);
    scene->addChild(intro);
    EXPECT_FALSE(intro->isTouchEnabled());
    // Touch stays off through 70 frames of 0.02 s, 1.4 s, even though it was requested, and is on
    // after 80 frames, 1.6 s.
    for (int i = 0; i < 70; ++i) frame(0.02);
    EXPECT_FALSE(intro->isTouchEnabled());
    for (int i = 0; i < 10; ++i) frame(0.02);
    EXPECT_TRUE(intro->isTouchEnabled());
}

TEST_F(DialogsTest, PlainMaskClosesOnlyOnceTouchIsOn) {
    Mask* mask = Mask::create();
    mask->init(Size(1280, 720), "Press a key", 20);
    mask->retain();
    scene->addChild(mask);
    frame();
    click(640, 360);
    // The first click lands before touch is on and leaves the mask in place.
    EXPECT_EQ(mask->getParent(), scene);
    mask->setTouchEnabled(true);
    frame();
    click(640, 360);
    EXPECT_EQ(mask->getParent(), nullptr);
    mask->release();
}

TEST_F(DialogsTest, NotifyBarWidensThenShrinksItsFont) {
    NotifyBar* narrow = NotifyBar::create();
    narrow->init("ok", kMessageError, 640);
    // A short error message keeps the given width 640 with height 30 and takes the error colour.
    EXPECT_EQ(narrow->getContentSize(), Size(640, 30));
    EXPECT_EQ(narrow->getBackGroundColor(), Color3B(239, 102, 102));
    NotifyBar* wide = NotifyBar::create();
    std::string longText(400, 'W');
    wide->init(longText, kMessageInfo, 100);
    // 400 characters widen the 100-wide bar to 150, and the font still drops below the metric's
    // 20.
    EXPECT_FLOAT_EQ(wide->getContentSize().width, 150);
    EXPECT_LT(wide->getLabel()->getFontSize(), 20);
}

}  // namespace
