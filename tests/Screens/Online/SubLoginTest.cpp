#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "SubLogin.h"

#include "ShellFixture.h"
#include "TestServerProcess.h"

#include "GlobalConfigBase.h"
#include "Input/EventDelegate.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ServerConfig.h"
#include "Text/SharpText.h"
#include "ViretaClientHttp.h"
#include "Widgets/Textbox.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace cocos2d;

namespace {

const char* const kTesterDigest = "5f4dcc3b5aa765d61d8327deb882cf99";  // MD5 of "password"

// The drawn login pane on the current stage of a running main stage, pointed
// at the test server; presses and keys go through the window's own input
// path (pointer dispatcher, shared edit box, keyboard listeners).
class SubLoginTest : public ShellTest {
protected:
    void SetUp() override {
        server = &TestServerProcess::shared();
        server->clearFaults();
        setenv(ServerConfig::kOverrideVariable, server->baseUrl().c_str(), 1);
        resetOnlineServices();
        setStored("", "");
        ShellTest::SetUp();
        view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
        ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
        pane = SubLogin::create(current(), [this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        current()->_subStages.push_back(pane);
        Notification::getInstance()->addObserver(this, kNotifyLoginPane, [this](int code, void*) {
            codes.push_back(code);
            return false;
        });
    }

    void TearDown() override {
        Notification::getInstance()->removeObservers(this);
        // The pointer dispatcher listens on this director's event dispatcher:
        // the next test's director needs a new one, as a new game would.
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        ShellTest::TearDown();
        resetOnlineServices();
        unsetenv(ServerConfig::kOverrideVariable);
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

    // Frames until the condition holds (replies arrive through the scheduler).
    bool framesUntil(const std::function<bool()>& condition, double seconds = 10) {
        auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void clickOn(Node* node) {
        Vec2 centre =
            node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        view->onGLFWMouseMoveCallBack(nullptr, centre.x, 720 - centre.y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }

    void clickAt(float x, float y) {
        view->onGLFWMouseMoveCallBack(nullptr, x, 720 - y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }

    void key(int glfwKey) {
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_PRESS, 0);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_RELEASE, 0);
        frame();
    }

    void type(const std::string& text) {
        for (char c : text) view->onGLFWCharCallback(nullptr, static_cast<unsigned char>(c));
        frame();
    }

    Node* control(int tag) {
        Node* box = pane->form().accountBoxShown() ? pane->accountBox() : pane->loginBox();
        return box->getChildByTag(tag);
    }

    std::string shownPassword() const { return pane->passwordBox()->getLabel()->getString(); }

    TestServerProcess* server = nullptr;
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
    for (int i = 0; i < 30; ++i) frame(1.0 / 60);
    EXPECT_TRUE(pane->isMarked(pane->nameBox()));
    for (int i = 0; i < 40; ++i) frame(1.0 / 60);
    EXPECT_FALSE(pane->isMarked(pane->nameBox()));
    EXPECT_EQ(ViretaClientHttp::getInstance()->getState(), ViretaClientHttp::kSignedOut);
}

TEST_F(SubLoginTest, KeysStayWithThePaneWhileShownAndEscapeHidesIt) {
    int reached = 0;
    auto* later = EventListenerKeyboard::create();
    later->onKeyPressed = [&reached](EventKeyboard::KeyCode, Event*) { ++reached; };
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
    const ssize_t children = current()->getChildrenCount();
    pane->onCachePurge();
    EXPECT_EQ(pane->_root, nullptr);
    EXPECT_EQ(current()->getChildrenCount(), children - 1);
    open();
    ASSERT_NE(pane->_root, nullptr);
    EXPECT_TRUE(pane->_root->isVisible());
}

TEST_F(SubLoginTest, LogoutFromTheAccountFormKeepsThePaneOpenOnTheLoginForm) {
    ViretaClientHttp::getInstance()->request(kApiLogin, std::string("name=tester&psw=") + kTesterDigest, nullptr);
    ASSERT_TRUE(framesUntil([] { return ViretaClientHttp::getInstance()->isOnline(); }));
    setStored("tester", kTesterDigest);
    open();
    EXPECT_TRUE(pane->accountBox()->isVisible());
    EXPECT_EQ(pane->statusLabel()->getString(), "Player:tester");
    clickOn(control(kLoginAccount));
    ASSERT_EQ(opened.size(), 1u);
    clickOn(control(kLoginLogout));
    EXPECT_FALSE(ViretaClientHttp::getInstance()->isOnline());
    EXPECT_TRUE(pane->_root->isVisible());
    EXPECT_TRUE(pane->loginBox()->isVisible());
    EXPECT_TRUE(pane->nameBox()->isVisible());
}

}  // namespace
