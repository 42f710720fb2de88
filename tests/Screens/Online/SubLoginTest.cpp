/*
 * Checks the drawn login pane on the current stage. SetUp clears the stored name and digest,
 * creates the pane with a link opener that records addresses, adds it to the stage's sub-stages
 * and logs every code posted under kNotifyLoginPane. Tests open the pane by posting code 0 and
 * running a frame, then type, press keys and click through the fixture's helpers. They read focus,
 * visibility, the masked password and the logged codes: a finished sign-in leaves 0, 1, 2, and
 * Escape leaves 0, 1.
 */
#include "SubLogin.h"

#include "OnlinePaneFixture.h"

#include "Text/SharpText.h"
#include "Widgets/Textbox.h"

using namespace cocos2d;

namespace {

const char* const kTesterDigest = "5f933566e6a228758725650790720349";  // MD5 of "password"

// The drawn login pane on the current stage of a running main stage.
class SubLoginTest : public OnlinePaneTest {
protected:
    void SetUp() override {
        // Runs before the base SetUp, so the pane starts with an empty name and no digest unless a
        // test stores them again.
        setStored("", "");
        OnlinePaneTest::SetUp();
        pane = SubLogin::create(current(), [this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Registered as a sub-stage of the current stage, which is what lets the stage hand the
        // pane its events and its cache purges.
        current()->_subStages.push_back(pane);
        Notification::getInstance()->addObserver(this, kNotifyLoginPane, [this](int code, void*) {
            codes.push_back(code);
            return false;
        });
    }

    static void setStored(const std::string& name, const std::string& digest) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userName = name;
        GlobalConfigBase::getInstance()->soundHash = digest;
    }

    void open() {
        Notification::getInstance()->postNotification(kNotifyLoginPane, 0, nullptr);
        frame();
    }

    Node* control(int tag) {
        // Controls are looked up in whichever form is showing, because login and account controls
        // live in different boxes.
        Node* box = pane->form().accountBoxShown() ? pane->accountBox() : pane->loginBox();
        return box->getChildByTag(tag);
    }

    // Reads the label as drawn, so a hidden password shows its mask rather than the typed text.
    std::string shownPassword() const { return pane->passwordBox()->getLabel()->getString(); }

    SubLogin* pane = nullptr;
    std::vector<std::string> opened;
    std::vector<int> codes;
};

TEST_F(SubLoginTest, TypingNameAndPasswordWithTabAndEnterSignsInAndHidesThePane) {
    open();
    ASSERT_NE(pane->_root, nullptr);
    EXPECT_EQ(pane->_root->getParent(), current());
    EXPECT_EQ(pane->_root->getLocalZOrder(), SubLogin::kRootZ);
    EXPECT_TRUE(pane->_root->isVisible());
    EXPECT_TRUE(pane->loginBox()->isVisible());
    EXPECT_FALSE(pane->accountBox()->isVisible());

    clickOn(pane->nameBox());
    ASSERT_TRUE(pane->nameBox()->isFocused());
    type("tester");
    key(GLFW_KEY_TAB);
    EXPECT_TRUE(pane->passwordBox()->isFocused());
    type("password");
    // Eight typed characters show as eight asterisks.
    EXPECT_EQ(shownPassword(), "********");
    key(GLFW_KEY_ENTER);
    EXPECT_TRUE(pane->accountBox()->isVisible());
    EXPECT_EQ(pane->statusLabel()->getString(), "Please wait");

    ASSERT_TRUE(framesUntil([] { return ViretaClientHttp::getInstance()->isOnline(); }));
    EXPECT_TRUE(framesUntil([this] { return codes.size() == 3; }));
    EXPECT_FALSE(pane->_root->isVisible());
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TextboxManager::getInstance()->_focusedTextbox, nullptr);
}

TEST_F(SubLoginTest, EnterInTheNameBoxOnlyMovesTheFocus) {
    open();
    clickOn(pane->nameBox());
    type("tester");
    key(GLFW_KEY_ENTER);
    EXPECT_TRUE(pane->passwordBox()->isFocused());
    EXPECT_TRUE(pane->loginBox()->isVisible());
    key(GLFW_KEY_TAB);
    EXPECT_TRUE(pane->nameBox()->isFocused());
}

TEST_F(SubLoginTest, StoredDigestShowsTheNameAndAMaskedPlaceholderThatTheEyeReveals) {
    setStored("tester", kTesterDigest);
    open();
    EXPECT_EQ(pane->nameBox()->getText(), "tester");
    // A stored digest shows the same eight-asterisk placeholder, and the test expects the eye
    // button to toggle it open and masked again.
    EXPECT_EQ(shownPassword(), "********");
    clickOn(control(kLoginEye));
    EXPECT_EQ(shownPassword(), "password");
    clickOn(control(kLoginEye));
    EXPECT_EQ(shownPassword(), "********");
    clickOn(control(kLoginSubmit));
    EXPECT_TRUE(framesUntil([] { return ViretaClientHttp::getInstance()->isOnline(); }));
}

TEST_F(SubLoginTest, EmptyNameMarksItsFrameForOneSecondAndSendsNothing) {
    open();
    clickOn(control(kLoginSubmit));
    EXPECT_TRUE(pane->isMarked(pane->nameBox()));
    EXPECT_FALSE(pane->isMarked(pane->passwordBox()));
    EXPECT_TRUE(pane->loginBox()->isVisible());
    // 30 frames of 1/60 s are half a second, so the mark is still on; 40 more bring the total to
    // about 1.17 s, and the mark is gone.
    for (int i = 0; i < 30; ++i) frame(1.0 / 60);
    EXPECT_TRUE(pane->isMarked(pane->nameBox()));
    for (int i = 0; i < 40; ++i) frame(1.0 / 60);
    EXPECT_FALSE(pane->isMarked(pane->nameBox()));
    // The client never left the signed-out state, so no request was sent for the empty name.
    EXPECT_EQ(ViretaClientHttp::getInstance()->getState(), ViretaClientHttp::kSignedOut);
}

TEST_F(SubLoginTest, KeysStayWithThePaneWhileShownAndEscapeHidesIt) {
    int reached = 0;
    auto* later = EventListenerKeyboard::create();
    later->onKeyPressed = [&reached](EventKeyboard::KeyCode, Event*) { ++reached; };
    // A listener with fixed priority 1 stands for the game's later key handlers; it must see no
    // keys while the pane is shown.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(later, 1);
    open();
    key(GLFW_KEY_F5);
    EXPECT_EQ(reached, 0);
    key(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(pane->_root->isVisible());
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));
    key(GLFW_KEY_F5);
    EXPECT_EQ(reached, 1);
    director->getEventDispatcher()->removeEventListener(later);
}

TEST_F(SubLoginTest, PressOutsideThePanelHidesItAndPressOnThePanelDoesNot) {
    open();
    // The screen centre lies on the panel, so the click keeps it open; a corner click lands
    // outside and hides it.
    clickAt(640, 360);
    EXPECT_TRUE(pane->_root->isVisible());
    clickAt(20, 20);
    EXPECT_FALSE(pane->_root->isVisible());
    open();
    EXPECT_TRUE(pane->_root->isVisible());
}

TEST_F(SubLoginTest, PurgeDropsAHiddenTreeWhichTheNextOpeningRebuilds) {
    open();
    EXPECT_FALSE(pane->onCachePurge());
    ASSERT_NE(pane->_root, nullptr);
    key(GLFW_KEY_ESCAPE);
    // Counted while the pane is hidden, so the purge below must remove exactly one child, the
    // pane's root.
    const ssize_t children = current()->getChildrenCount();
    pane->onCachePurge();
    EXPECT_EQ(pane->_root, nullptr);
    EXPECT_EQ(current()->getChildrenCount(), children - 1);
    open();
    ASSERT_NE(pane->_root, nullptr);
    EXPECT_TRUE(pane->_root->isVisible());
}

TEST_F(SubLoginTest, LogoutFromTheAccountFormKeepsThePaneOpenOnTheLoginForm) {
    // Signed in before the pane opens, so the pane starts on the account form with the player's
    // name.
    ASSERT_TRUE(signIn());
    setStored("tester", kTesterDigest);
    open();
    EXPECT_TRUE(pane->accountBox()->isVisible());
    EXPECT_EQ(pane->statusLabel()->getString(), "Player:tester");
    // The account button opens one link through the recording opener.
    clickOn(control(kLoginAccount));
    ASSERT_EQ(opened.size(), 1u);
    clickOn(control(kLoginLogout));
    EXPECT_FALSE(ViretaClientHttp::getInstance()->isOnline());
    EXPECT_TRUE(pane->_root->isVisible());
    EXPECT_TRUE(pane->loginBox()->isVisible());
    EXPECT_TRUE(pane->nameBox()->isVisible());
}

}  // namespace
