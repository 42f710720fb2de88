/*
 * Checks text boxes that share one edit box through a manager: focusing a box makes it the edit
 * box's delegate and shows the edit box, and focusing another blurs the first. The fixture gives
 * the manager a hidden 1 x 1 edit box on a running scene and makes two 100-wide boxes, retained
 * past the autorelease pool, with a key callback only on a. TearDown resets the manager and drops
 * its edit box before releasing the boxes.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Text/SharpText.h"
#include "Widgets/Textbox.h"
#include "extension/CCEditBox.h"

using namespace cocos2d;
using KeyCode = EventKeyboard::KeyCode;

namespace {

// Two boxes 100 wide on a running scene, with the shared edit box the main stage would make.
class TextboxTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        Scene* scene = Scene::create();
        run(scene);
        editBox = extension::EditBox::create(Size(1, 1));
        editBox->setVisible(false);
        scene->addChild(editBox);
        TextboxManager::getInstance()->_editBox = editBox;
        for (Textbox*& box : {std::ref(a), std::ref(b)}) {
            box = Textbox::create();
            box->setContentSize(Size(100, 30));
            box->initWithFontSize(20);
            box->retain();
            scene->addChild(box);
        }
        // Only a logs keys, so when b takes focus the manager holds no callback.
        a->_keyCallback = [this](Textbox* box, KeyCode code) { calls.push_back({box, code}); };
    }
    void TearDown() override {
        TextboxManager::getInstance()->reset();
        TextboxManager::getInstance()->_editBox = nullptr;
        a->release();
        b->release();
        HeadlessDirector::TearDown();
    }
    extension::EditBox* editBox = nullptr;
    Textbox* a = nullptr;
    Textbox* b = nullptr;
    std::vector<std::pair<Textbox*, KeyCode>> calls;
};

TEST_F(TextboxTest, FocusMovesTheSharedEditBoxBetweenBoxes) {
    a->focus();
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(editBox->getDelegate(), a);
    EXPECT_TRUE(editBox->isVisible());
    b->focus();
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(TextboxManager::getInstance()->_focusedTextbox, b);
    EXPECT_EQ(editBox->getDelegate(), b);
    EXPECT_FALSE(TextboxManager::getInstance()->_keyCallback) << "a's callback went with its blur; b has none";
}

TEST_F(TextboxTest, LongTextsScrollWhileFocused) {
    std::string longText(60, 'W');
    a->setText(longText);
    EXPECT_FLOAT_EQ(a->getLabel()->getPositionX(), 0.0f) << "unfocused: the start shows";
    a->focus();
    a->setText(longText);
    float w = a->getLabel()->getContentSize().width * a->getLabel()->getScaleX();
    // Focused, the label shifts left by its excess width so its right end meets the box edge at
    // 100.
    EXPECT_FLOAT_EQ(a->getLabel()->getPositionX(), 100 - w) << "focused: the end touches the right border";
}

TEST_F(TextboxTest, PasswordShowsOneStarPerByte) {
    a->setPasswordMode(true);
    a->setText("secret");
    // Stars follow the byte count: six bytes give six stars, and a two-byte character gives two.
    EXPECT_EQ(a->getLabel()->getString(), "******");
    a->setText("\xC3\xA9");
    EXPECT_EQ(a->getLabel()->getString(), "**");
    EXPECT_EQ(a->getText(), "\xC3\xA9");
}

TEST_F(TextboxTest, KeysReachTheCallbackBeforeTheBlur) {
    a->focus();
    calls.clear();
    a->onKey(editBox, KeyCode::KEY_TAB);
    EXPECT_TRUE(a->isFocused()) << "Tab only reaches the callback";
    a->onKey(editBox, KeyCode::KEY_KP_ENTER);
    // Tab and keypad Enter both reached the callback; Enter blurs only after its call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, KeyCode::KEY_KP_ENTER);
    EXPECT_FALSE(a->isFocused());
    a->focus();
    a->onKey(editBox, KeyCode::KEY_ESCAPE);
    EXPECT_FALSE(a->isFocused());
}

TEST_F(TextboxTest, DestroyingTheFocusedBoxLeavesNoFocus) {
    // c is never retained, so clearing the current pool destroys it while focused, and the manager
    // must not keep its pointer.
    Textbox* c = Textbox::create();
    c->setContentSize(Size(100, 30));
    c->initWithFontSize(20);
    c->focus();
    PoolManager::getInstance()->getCurrentPool()->clear();  // its last reference goes
    EXPECT_EQ(TextboxManager::getInstance()->_focusedTextbox, nullptr);
}

}  // namespace

#include "Script/UISBuilder.h"
#include "UISTestSupport.h"
#include "Util/UIUtilWidgets.h"

namespace {

TEST_F(TextboxTest, FactoryAndScriptMakeBoxes) {
    Textbox* made = UIUtil::createTextbox(Size(200, 40), 20);
    EXPECT_EQ(made->getContentSize(), Size(200, 40));
    EXPECT_TRUE(made->isClippingEnabled());
    UIS uis;
    std::istringstream in("field\n type=105\n size=300x,30x\n length=18x\n text=\"hello\n color=#ff0000\n");
    uis.parse(in, "");
    auto* box = dynamic_cast<Textbox*>(UISBuilder::createNode(uis.findNode("field")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), "hello");
    // Both values of the script's size line carry the x unit and give 300 x 30.
    EXPECT_EQ(box->getContentSize(), Size(300, 30));
}

}  // namespace
