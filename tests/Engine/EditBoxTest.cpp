/*
 * Drives an edit box through the headless view's GLFW key and character callbacks, as a keyboard
 * would, and checks both the box's text and what it reports to its delegate. The fixture puts the
 * box on a running scene and records each delegate call as a string. It also registers a stage
 * keyboard listener at fixed priority 1 to see which keys get past the box. Tests start editing
 * with touchDownAction() or openKeyboard() before typing. Teardown closes the keyboard and removes
 * the stage listener before the fixture's own teardown.
 */
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "extension/CCEditBox.h"

#include "HeadlessDirector.h"

using namespace cocos2d;
using cocos2d::extension::EditBox;
using Key = EventKeyboard::KeyCode;

namespace {

// Records what the box tells its delegate.
struct Recorder : extension::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    void onKey(EditBox*, EventKeyboard::KeyCode key) override {
        calls.push_back("key " + std::to_string(static_cast<int>(key)));
    }
};

// A box on a running scene, typed into through the headless window's GLFW
// handlers as a user's keyboard would.
class EditBoxTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        scene = Scene::create();
        box = EditBox::create(Size(300, 40));
        box->setDelegate(&recorder);
        scene->addChild(box);
        listener = EventListenerKeyboard::create();
        // Records every key that reaches the stage; while the box is editing this list should stay
        // empty.
        listener->onKeyPressed = [this](Key key, Event*) { stageKeys.push_back(static_cast<int>(key)); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        run(scene);
    }
    void TearDown() override {
        // Ends any editing session before the fixture tears down the director and scene.
        box->closeKeyboard();
        // The listener has a fixed priority and no node, so it stays registered until removed
        // here.
        director->getEventDispatcher()->removeEventListener(listener);
        HeadlessDirector::TearDown();
    }

    void type(const std::string& text) {
        // Iterating as unsigned char keeps bytes above 127 from becoming negative code points.
        for (unsigned char c : text) view->onGLFWCharCallback(nullptr, c);
    }
    void press(int glfwKey, int mods = 0) {
        // Each press is followed by a release, so one call is one full keystroke.
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_PRESS, mods);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_RELEASE, mods);
    }

    Scene* scene = nullptr;
    EditBox* box = nullptr;
    Recorder recorder;
    EventListenerKeyboard* listener = nullptr;
    std::vector<int> stageKeys;
};

TEST_F(EditBoxTest, TypedTextReachesTheBoxAndNotTheStage) {
    // A touch on the box starts editing, which the delegate sees as "begin"; each typed character
    // then reports the whole text so far.
    box->touchDownAction();
    type("abc");
    EXPECT_STREQ(box->getText(), "abc");
    press(GLFW_KEY_A);
    EXPECT_TRUE(stageKeys.empty());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed a", "changed ab", "changed abc"}));
    // After closing, the same key reaches the stage, and the delegate's last two calls are "end"
    // then "return".
    box->closeKeyboard();
    press(GLFW_KEY_A);
    EXPECT_EQ(stageKeys.size(), 1u);
    EXPECT_EQ(recorder.calls.back(), "return");
    EXPECT_EQ(recorder.calls[recorder.calls.size() - 2], "end");
}

TEST_F(EditBoxTest, EnterTabAndEscapeGoToTheDelegateAndEditingGoesOn) {
    box->openKeyboard();
    recorder.calls.clear();
    press(GLFW_KEY_ENTER);
    press(GLFW_KEY_TAB);
    press(GLFW_KEY_ESCAPE);
    // Enter gives both "return" and key 32; Tab and Escape give keys 8 and 6, the codes
    // GLViewInputTest maps them to. Editing goes on and nothing reaches the stage.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"return", "key 32", "key 8", "key 6"}));
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(stageKeys.empty());
}

TEST_F(EditBoxTest, CaretKeysAndDeletionEditAtTheCaret) {
    box->openKeyboard();
    type("hello");
    // Two Left presses put the caret between "hel" and "lo", so X lands there. Backspace then
    // removes X and Delete removes the l after the caret.
    press(GLFW_KEY_LEFT);
    press(GLFW_KEY_LEFT);
    type("X");
    EXPECT_STREQ(box->getText(), "helXlo");
    press(GLFW_KEY_BACKSPACE);
    press(GLFW_KEY_DELETE);
    EXPECT_STREQ(box->getText(), "helo");
    press(GLFW_KEY_HOME);
    type(">");
    press(GLFW_KEY_END);
    type("<");
    EXPECT_STREQ(box->getText(), ">helo<");
    press(GLFW_KEY_HOME);
    // At the start of the text Backspace has nothing to delete.
    press(GLFW_KEY_BACKSPACE);
    EXPECT_STREQ(box->getText(), ">helo<");
}

TEST_F(EditBoxTest, ControlKeysSelectCopyCutAndPaste) {
    box->openKeyboard();
    type("secret words");
    // Ctrl+A selects all 12 characters of "secret words".
    press(GLFW_KEY_A, GLFW_MOD_CONTROL);
    EXPECT_EQ(box->getSelectionStart(), 0u);
    EXPECT_EQ(box->getSelectionEnd(), 12u);
    press(GLFW_KEY_C, GLFW_MOD_CONTROL);
    EXPECT_EQ(view->getClipboardString(), "secret words");
    // Cut empties the box but leaves the clipboard filled, so two pastes give the text twice.
    press(GLFW_KEY_X, GLFW_MOD_CONTROL);
    EXPECT_STREQ(box->getText(), "");
    press(GLFW_KEY_V, GLFW_MOD_CONTROL);
    press(GLFW_KEY_V, GLFW_MOD_CONTROL);
    EXPECT_STREQ(box->getText(), "secret wordssecret words");
    // Ctrl with Shift is no shortcut.
    press(GLFW_KEY_A, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
    EXPECT_EQ(box->getSelectionEnd(), box->getSelectionStart());
    // Shift and the arrows select; typing replaces the selection.
    press(GLFW_KEY_LEFT, GLFW_MOD_SHIFT);
    press(GLFW_KEY_LEFT, GLFW_MOD_SHIFT);
    // The two Shift+Left presses selected the final "ds", which "!" replaces.
    type("!");
    EXPECT_STREQ(box->getText(), "secret wordssecret wor!");
}

TEST_F(EditBoxTest, PastedLineBreaksAndTheLengthLimitAreKept) {
    box->setMaxLength(5);
    box->openKeyboard();
    view->setClipboardString("ab\ncd\tefgh");
    // Line feed and tab are dropped from the pasted text, leaving "abcdefgh", which the limit of 5
    // cuts to "abcde"; a further typed character is refused at the limit.
    press(GLFW_KEY_V, GLFW_MOD_CONTROL);
    EXPECT_STREQ(box->getText(), "abcde");
    type("z");
    EXPECT_STREQ(box->getText(), "abcde");
}

TEST_F(EditBoxTest, PasswordIsMaskedAndNeverCopied) {
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->openKeyboard();
    view->setClipboardString("before");
    type("pw");
    // In password mode, select-all and copy leave the clipboard holding "before".
    press(GLFW_KEY_A, GLFW_MOD_CONTROL);
    press(GLFW_KEY_C, GLFW_MOD_CONTROL);
    EXPECT_EQ(view->getClipboardString(), "before");
    EXPECT_TRUE(box->isPasswordMode());
    // SENSITIVE also counts as password mode; a non-secret flag turns it off, and the text
    // survives each change.
    box->setInputFlag(EditBox::InputFlag::SENSITIVE);
    EXPECT_TRUE(box->isPasswordMode());
    box->setInputFlag(EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS);
    EXPECT_FALSE(box->isPasswordMode());
    EXPECT_STREQ(box->getText(), "pw");
}

TEST_F(EditBoxTest, MultiByteTextIsEditedByCharacter) {
    box->openKeyboard();
    view->onGLFWCharCallback(nullptr, 0x65e5);  // 日
    view->onGLFWCharCallback(nullptr, 0x672c);  // 本
    // Backspace removes the whole second character and leaves only the first one's three UTF-8
    // bytes; the cursor counts characters, so it is 1, not 3.
    press(GLFW_KEY_BACKSPACE);
    EXPECT_STREQ(box->getText(), "\xe6\x97\xa5");
    EXPECT_EQ(box->getCursorPosition(), 1u);
}

}  // namespace
