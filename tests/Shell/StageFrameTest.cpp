/*
 * Tests the frame parts every stage shows: message bars and dialog masks fed from the message
 * queue, the cursor, the confirm dialog, the frame-rate counter and the hidden edit box that text
 * boxes borrow. Time moves only through frames(), and input arrives through the view's GLFW
 * callbacks. Results are read from the current probe stage's children, its recorded calls and its
 * members such as _popup, _dialog, _cursor and _fpsCounter.
 */
#include "Dialogs/Masks.h"
#include "Dialogs/RichDialog.h"
#include "Lists/ListSprite.h"
#include "StageFrameFixture.h"
#include "SubPopup.h"
#include "Widgets/Cursor.h"
#include "Widgets/NumberSprite.h"
#include "Widgets/Textbox.h"
#include "extension/CCEditBox.h"

using namespace cocos2d;

namespace {

using Calls = std::vector<std::string>;

TEST_F(StageFrameTest, BarMessagesSlideInOneAfterTheOther) {
    // Each bar: 0.2 s in, 1 s shown, 0.2 s out; the second waits for the first.
    current()->showMessage("first", kMessageError, 1.0f);
    // The second message waits in the queue, so only one bar exists at first.
    current()->showMessage("second", kMessageSuccess, 1.0f);
    auto bars = overlays<NotifyBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(barText(bars[0]), "first");
    EXPECT_EQ(bars[0]->getLocalZOrder(), SubPopup::kPopupZ);
    EXPECT_EQ(bars[0]->getBackGroundColor(), Color3B(239, 102, 102));
    const float h = bars[0]->getContentSize().height;
    EXPECT_FLOAT_EQ(h, 30.0f);
    // x 640 is half the 1280 width, and y -h puts the whole bar just out of sight.
    EXPECT_EQ(bars[0]->getPosition(), Vec2(640, -h)) << "starts just below the bottom edge";
    // 0.3 s covers the 0.2 s slide-in.
    frames(0.3f);
    EXPECT_NEAR(bars[0]->getPositionY(), 0.0f, 1e-3) << "slid in";
    // About 1.3 s have passed, short of the first bar's 1.4 s (0.2 in, 1 shown, 0.2 out), so it is
    // still on screen.
    frames(1.0f);
    ASSERT_EQ(overlays<NotifyBar>().size(), 1u);
    EXPECT_EQ(barText(overlays<NotifyBar>()[0]), "first");
    // By about 1.5 s the first bar is gone and the second has taken its place.
    frames(0.2f);
    bars = overlays<NotifyBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(barText(bars[0]), "second");
    // Another 1.5 s is more than the second bar's 1.4 s, so the queue ends with nothing shown and
    // the popup idle.
    frames(1.5f);
    EXPECT_TRUE(overlays<NotifyBar>().empty());
    EXPECT_FALSE(current()->_popup->isBusy());
}

// A message type made of flags, with the number of bars and masks it should produce.
struct TypeCase {
    uint32_t type;
    size_t bars;
    size_t masks;
    // Lets gtest print a failing case by its type number.
    friend void PrintTo(const TypeCase& c, std::ostream* os) { *os << "type " << c.type; }
};

class MessageTypes : public StageFrameTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(MessageTypes, OnlyExactBarsSlideAndDialogTypesOpenAMask) {
    post(GetParam().type, "note");
    EXPECT_EQ(overlays<NotifyBar>().size(), GetParam().bars);
    EXPECT_EQ(overlays<NotifyMask>().size(), GetParam().masks);
    EXPECT_EQ(MessageCenter::getInstance()->pendingCount(), 0u) << "taken off the queue either way";
}

// A bar alone slides in. A bar combined with the dialog flag opens a mask and no bar. Dialog with
// rings opens a mask. Rings alone and history-only show nothing.
INSTANTIATE_TEST_SUITE_P(StageFrameTest, MessageTypes,
                         ::testing::Values(TypeCase{kMessageBar, 1, 0}, TypeCase{kMessageBar | kMessageDialog, 0, 1},
                                           TypeCase{kMessageDialog | kMessageRings, 0, 1},
                                           TypeCase{kMessageRings, 0, 0}, TypeCase{kMessageHistoryOnly, 0, 0}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             // Each case is named after its numeric type.
                             return "Type" + std::to_string(info.param.type);
                         });

TEST_F(StageFrameTest, ADialogMessageHoldsTheNextUntilItIsTouched) {
    post(kMessageDialog, "Server notice");
    post(kMessageBar, "after");
    ASSERT_EQ(overlays<NotifyMask>().size(), 1u);
    EXPECT_TRUE(overlays<NotifyBar>().empty());
    frames(2.0f);
    EXPECT_TRUE(overlays<NotifyBar>().empty()) << "the dialog stays until touched";
    // The click at the centre of the 1280×720 view touches the mask, which closes it and lets the
    // queued bar through.
    click(640, 360);
    EXPECT_TRUE(overlays<NotifyMask>().empty());
    ASSERT_EQ(overlays<NotifyBar>().size(), 1u);
    EXPECT_EQ(barText(overlays<NotifyBar>()[0]), "after");
}

TEST_F(StageFrameTest, APausedQueueKeepsItsMessagesUntilAPollAfterwards) {
    MessageCenter::getInstance()->paused = true;
    current()->showMessage("later", kMessageInfo, 1.0f);
    EXPECT_TRUE(overlays<NotifyBar>().empty());
    EXPECT_EQ(MessageCenter::getInstance()->pendingCount(), 1u);
    MessageCenter::getInstance()->paused = false;
    frames(0.5f);
    EXPECT_TRUE(overlays<NotifyBar>().empty()) << "the layer does not poll every frame";
    // An explicit poll takes the waiting message off the queue.
    current()->_popup->poll();
    ASSERT_EQ(overlays<NotifyBar>().size(), 1u);
    EXPECT_EQ(barText(overlays<NotifyBar>()[0]), "later");
}

TEST_F(StageFrameTest, AMessageStillQueuedWhenAStageIsLeftShowsOnTheNext) {
    // "one" goes on screen at once on the first stage and "two" waits behind it, so "two" is what
    // the next stage shows after its first frame.
    current()->showMessage("one", kMessageInfo, 1.0f);
    current()->showMessage("two", kMessageInfo, 1.0f);
    main->switchTo(kStageResult);
    frame();
    auto bars = overlays<NotifyBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(barText(bars[0]), "two");
}

TEST_F(StageFrameTest, TheCursorFollowsTheMouseInsideTheStageOnly) {
    Cursor* cursor = current()->_cursor;
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getParent(), current());
    EXPECT_EQ(cursor->getLocalZOrder(), Stage::kCursorZ);
    // The cursor is excluded from event tagging and drawn at the cursor z-order.
    EXPECT_EQ(cursor->getEventTag(), kTagExcluded);
    moveMouse(300, 200);
    // Both cursor images follow the pointer.
    EXPECT_EQ(cursor->getImage(0)->getPosition(), Vec2(300, 200));
    EXPECT_EQ(cursor->getImage(1)->getPosition(), Vec2(300, 200));
    // Points left of the stage (x -20) and above it (y 900 > 720) are both outside, so the cursor
    // keeps its last place.
    moveMouse(-20, 200);
    moveMouse(300, 900);
    EXPECT_EQ(cursor->getImage(0)->getPosition(), Vec2(300, 200)) << "outside the stage nothing moves";
}

TEST_F(StageFrameTest, TheConfirmDialogReportsItsButtonToTheStage) {
    current()->showConfirmDialog("Leave the game?", 9);
    auto* dialog = dynamic_cast<RichDialog*>(current()->_dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), current());
    EXPECT_EQ(dialog->getLocalZOrder(), Stage::kDialogZ);
    EXPECT_EQ(dialog->getTag(), 9);
    // Anchored at the bottom centre: x 640 is half the width and y 0 is the bottom edge.
    EXPECT_EQ(dialog->getPosition(), Vec2(640, 0));
    EXPECT_EQ(dialog->getAnchorPoint(), Vec2(0.5f, 0.0f));
    // The width is 27 font heights, 27 × 20 = 540, and the height is the full 720.
    EXPECT_EQ(dialog->getDialogSize(), Size(27 * 20, 720));
    ListSprite* buttons = dialog->getButtonList();
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->getItemCount(), 2);
    // Button tags 0 and 1 are the indices later passed to onDialogClosed.
    EXPECT_EQ(buttons->getItem(0)->getTag(), 0);
    EXPECT_EQ(buttons->getItem(1)->getTag(), 1);
    Vec2 point(5, 5);
    dialog->onItem(1, buttons->getItem(1), point);
    // 0.3 s in 0.02 s steps gives the dialog time to close before the checks.
    frames(0.3f, 0.02f);
    EXPECT_EQ(ProbeStage::calls, Calls{"dialog 1"});
    EXPECT_EQ(current()->_dialog, nullptr);
    EXPECT_TRUE(overlays<RichDialog>().empty());
}

TEST_F(StageFrameTest, AClickOnAButtonAnswersTheConfirmDialog) {
    // The buttons hang from 40 % of the height: Yes from 288 down to 248, No 10 below it.
    const struct {
        float y;
        const char* answer;
    } clicks[] = {{268, "dialog 0"}, {218, "dialog 1"}};
    for (const auto& c : clicks) {
        ProbeStage::calls.clear();
        current()->showConfirmDialog("Quit?", 2);
        // A frame passes so the dialog is in place before the click arrives.
        frame();
        click(640, c.y);
        frames(0.3f, 0.02f);
        EXPECT_EQ(ProbeStage::calls, Calls{c.answer});
        EXPECT_TRUE(overlays<RichDialog>().empty());
    }
}

TEST_F(StageFrameTest, EscapeClosesTheOpenDialogAndOtherwiseDoesNothing) {
    // With no dialog open, Escape leaves _dialog empty.
    current()->onKeyPressed(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
    EXPECT_EQ(current()->_dialog, nullptr);
    current()->showConfirmDialog("Delete?", 1);
    ASSERT_EQ(overlays<RichDialog>().size(), 1u);
    current()->onKeyPressed(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
    EXPECT_EQ(current()->_dialog, nullptr);
    EXPECT_TRUE(overlays<RichDialog>().empty());
}

TEST_F(StageFrameTest, TheFrameRateCounterFollowsTheSetting) {
    EXPECT_EQ(current()->_fpsCounter, nullptr) << "never made while the setting is off";
    setShowFps(true);
    // The director measures the frame rate, so getFrameRate returns a value the counter can show.
    director->_measureFps = true;
    current()->refreshFps();
    DynamicNumberSprite* counter = current()->_fpsCounter;
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->getLocalZOrder(), Stage::kFpsZ);
    EXPECT_EQ(counter->getPosition(), Vec2::ZERO);
    // Sixty frames of 1/60 s each give the counter a full second of measurements.
    frames(1.0f, 1.0f / 60);
    EXPECT_EQ(counter->getTarget(), static_cast<int>(director->getFrameRate()));
    EXPECT_GT(counter->getTarget(), 0);
    setShowFps(false);
    current()->refreshFps();
    // Turning the setting off hides the counter without deleting it.
    EXPECT_FALSE(counter->isVisible());
    EXPECT_EQ(current()->_fpsCounter, counter) << "hidden, kept for the next time";
}

TEST_F(StageFrameTest, TheMainStageLendsOneHiddenEditBoxToTheTextBoxes) {
    extension::EditBox* shared = main->getSharedEditBox();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(TextboxManager::getInstance()->_editBox, shared);
    EXPECT_EQ(shared->getParent(), main);
    EXPECT_FALSE(shared->isVisible());
    // A hidden 1×1 box belonging to the main stage, shared through TextboxManager.
    EXPECT_EQ(shared->getContentSize(), Size(1, 1));
}

TEST_F(StageFrameTest, LeavingAStageEmptiesTheTextBoxKeyCallback) {
    TextboxManager::getInstance()->_keyCallback = [](Textbox*, EventKeyboard::KeyCode) {};
    main->switchTo(kStageResult);
    // The switch clears the manager's key callback, so a callback from the old stage is not called
    // on the next one.
    EXPECT_FALSE(TextboxManager::getInstance()->_keyCallback);
}

TEST_F(StageFrameTest, TypedKeysGoToTheFocusedBoxAndNotToTheStage) {
    current()->setKeyboardEnabled(true);
    Textbox* box = Textbox::create();
    box->setContentSize(Size(300, 40));
    box->initWithFontSize(20);
    current()->addChild(box);
    Calls boxKeys;
    box->_keyCallback = [&](Textbox*, EventKeyboard::KeyCode code) {
        boxKeys.push_back(std::to_string(static_cast<int>(code)));
    };
    box->focus();
    ASSERT_TRUE(box->isFocused());
    key(GLFW_KEY_A);
    // The key press alone adds no text; the "a" comes from the character callback.
    view->onGLFWCharCallback(nullptr, 'a');
    key(GLFW_KEY_ESCAPE);
    EXPECT_EQ(box->getText(), "a");
    EXPECT_FALSE(box->isFocused()) << "Escape blurs the box";
    EXPECT_TRUE(ProbeStage::calls.empty()) << "the stage saw none of the typed keys";
    EXPECT_EQ(boxKeys, (Calls{"0", "6"})) << "the typed letter, then Escape";
    key(GLFW_KEY_A);
    // Once the box has lost focus, a key press reaches the stage's onKeyPressed again and is
    // logged.
    EXPECT_EQ(ProbeStage::calls, Calls{"key 121"}) << "the stage has its keys back";
}

}  // namespace
