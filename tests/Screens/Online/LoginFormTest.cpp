/*
 * Drives the login pane of LoginForm through its buttons, text boxes and keys, and checks what it
 * shows, what it stores in the global configuration and which pane codes it posts. Each test
 * starts from cleared account values and a fresh form whose link opener only records URLs. An
 * observer records every code posted under kNotifyLoginPane, including the 0 that open() posts
 * itself. Replies either come from real requests, awaited through the fixture's finished list, or
 * are handed in directly by deliverReply, so that results the server never sends can be tried.
 */
#include "LoginForm.h"

#include "OnlineFixture.h"

#include "GlobalConfigBase.h"
#include "MD5Generator.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

const char* const kTesterDigest = "5f933566e6a228758725650790720349";  // MD5 of "password"

// Hex MD5 of the text, used to build expected stored digests such as the remembered one in the
// digest test.
std::string md5(const std::string& text) { return MD5Generator::getInstance()->digestString(text).toHex(); }

// A login pane against the shared test server, with the configuration's
// account values cleared and every key-5 post and opened link recorded.
class LoginFormTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // The account values are cleared before the form exists, so no test starts with a
        // prefilled name or digest unless it calls setStored itself.
        setStored("", "", 0);
        // The opener records the URL and reports success instead of opening anything; the page
        // test reads this list.
        form = std::make_unique<LoginForm>([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Records every pane code in order. The expectations show 0 for each open(), 1 after a
        // hide and 2 after a successful sign-in reply.
        Notification::getInstance()->addObserver(this, kNotifyLoginPane, [this](int code, void*) {
            paneCodes.push_back(code);
            return false;
        });
    }

    void TearDown() override {
        // The form is destroyed first, while the fixture's online services still exist.
        form.reset();
        OnlineFixture::TearDown();
    }

    static void setStored(const std::string& name, const std::string& digest, int userId) {
        // All three values are set under one hold of the recursive config lock.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        auto* config = GlobalConfigBase::getInstance();
        config->userName = name;
        config->soundHash = digest;
        config->userId = userId;
    }

    static std::string storedName() {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->userName;
    }

    static std::string storedDigest() {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->soundHash;
    }

    // Opening goes through a code-0 post on the pane's notification, so each open() also adds a 0
    // to paneCodes.
    void open() { Notification::getInstance()->postNotification(kNotifyLoginPane, 0, nullptr); }

    // Submits through the Login button and waits for the login reply.
    int submitAndWait() {
        // Counting from the current size lets this be called several times in one test: each call
        // waits for exactly one more finished reply.
        size_t before = finished.size();
        form->press(kLoginSubmit);
        // This is EXPECT rather than ASSERT because the helper returns a value; on a timeout the
        // code of an earlier reply is returned instead.
        EXPECT_TRUE(waitForReplies(before + 1));
        // With no reply at all it returns 1, a nonzero code, so expectations of 0 fail rather than
        // reading an empty vector.
        return finished.empty() ? 1 : finished.back().code;
    }

    // A finished login record handed to the pane as the API client would.
    void deliverReply(int result) {
        // The record is posted as kNotifyApiReply with kApiLogin as the code, bypassing the
        // network, so the reply tests can feed results such as -3 or 5.
        ApiRequest request;
        request.type = kApiLogin;
        request.code = result;
        Notification::getInstance()->postNotification(kNotifyApiReply, kApiLogin, &request);
    }

    std::unique_ptr<LoginForm> form;
    std::vector<std::string> opened;
    std::vector<int> paneCodes;
};

TEST_F(LoginFormTest, TypedNameAndPasswordSignInHideThePaneAndReportSuccess) {
    open();
    ASSERT_TRUE(form->isShown());
    EXPECT_FALSE(form->accountBoxShown());
    form->setNameText("tester");
    form->setPasswordText("password");
    // Submitting shows the account box with "Please wait" at once.
    form->press(kLoginSubmit);
    EXPECT_TRUE(form->accountBoxShown());
    EXPECT_EQ(form->statusText(), "Please wait");
    // Stored before any reply arrives.
    EXPECT_EQ(storedName(), "tester");
    EXPECT_EQ(storedDigest(), kTesterDigest);
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(finished[0].code, 0);
    EXPECT_TRUE(ViretaClientHttp::getInstance()->isOnline());
    EXPECT_FALSE(form->isShown());
    // 0 from open(), 1 from the hide on success, and 2 for the successful sign-in.
    EXPECT_EQ(paneCodes, (std::vector<int>{0, 1, 2}));
}

TEST_F(LoginFormTest, OpeningWhileSignedInShowsThePlayerAndOpeningTwiceChangesNothing) {
    signIn();
    // userId 42 and the stored name make an opening while online show the player line instead of
    // the fields.
    setStored("tester", kTesterDigest, 42);
    open();
    EXPECT_TRUE(form->accountBoxShown());
    EXPECT_EQ(form->statusText(), "Player:tester");
    // After the eye press, a second open neither hides the account box nor masks the password
    // again.
    form->press(kLoginEye);
    open();
    EXPECT_TRUE(form->accountBoxShown());
    EXPECT_FALSE(form->passwordMasked());
    // Neither opening made the form post a code; both 0s come from open().
    EXPECT_EQ(paneCodes, (std::vector<int>{0, 0}));
}

TEST_F(LoginFormTest, StoredDigestPrefillsAMaskedPlaceholderThatSignsIn) {
    setStored("tester", kTesterDigest, 0);
    open();
    EXPECT_EQ(form->nameText(), "tester");
    // The placeholder text is shown masked. With rememberedPassword set, submitting it sends the
    // stored digest rather than a hash of the visible text.
    EXPECT_EQ(form->passwordText(), "password");
    EXPECT_TRUE(form->passwordMasked());
    EXPECT_TRUE(form->rememberedPassword());
    // The server accepts only the digest of the test account's password.
    EXPECT_EQ(submitAndWait(), 0);
    EXPECT_EQ(storedDigest(), kTesterDigest);
}

TEST_F(LoginFormTest, PasswordDigestFollowsTheRememberedFlagAndFailedReplies) {
    // "password" matches the placeholder, so with the flag set the stored md5("old secret") goes
    // out and the server refuses it; "new secret" is hashed as typed. Both replies fail.
    const std::string stored = md5("old secret");
    struct Case {
        const char* typed;
        std::string sent;
    } cases[] = {
        {"password", stored},
        {"new secret", md5("new secret")},
    };
    for (const Case& c : cases) {
        setStored("tester", stored, 0);
        // Hiding first makes open() prefill again from the stored values.
        form->hide();
        open();
        form->setPasswordText(c.typed);
        // The submitted digest is stored with the request, before the reply.
        EXPECT_NE(submitAndWait(), 0) << c.typed;
        EXPECT_EQ(storedDigest(), c.sent) << c.typed;
    }
    // The last failure cleared the flag: the placeholder is now hashed as typed.
    EXPECT_FALSE(form->rememberedPassword());
    form->setPasswordText("password");
    // Now "password" is hashed to kTesterDigest, which the server accepts.
    EXPECT_EQ(submitAndWait(), 0);
    EXPECT_EQ(storedDigest(), kTesterDigest);
}

TEST_F(LoginFormTest, EmptyFieldsAreMarkedAndNothingIsSent) {
    open();
    form->setPasswordText("password");
    form->press(kLoginSubmit);
    // With the name empty and the password set, the name box is marked and an error effect starts.
    EXPECT_EQ(form->wrongField(), LoginField::kName);
    EXPECT_TRUE(form->takeErrorStarted());
    // clearError resets the mark, so the second check sees only the password mark.
    form->clearError();
    form->setNameText("tester");
    form->setPasswordText("");
    form->press(kLoginSubmit);
    EXPECT_EQ(form->wrongField(), LoginField::kPassword);
    EXPECT_FALSE(form->accountBoxShown());
    // A short pump gives any stray request time to come back. None does, and no name is stored.
    pumpFor(0.2);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(storedName(), "");
}

TEST_F(LoginFormTest, ReplyResultsDecideTheFormTheMarkAndTheRememberedFlag) {
    // Only -3 marks the password box, and only 5 leaves the remembered flag set. Every case hides
    // the account box and leaves the form shown.
    struct Case {
        int result;
        LoginField mark;
        bool keepsFlag;
    } cases[] = {
        {-3, LoginField::kPassword, false},        {-1, LoginField::kNone, false},
        {kApiCancelled, LoginField::kNone, false}, {kApiNotJson, LoginField::kNone, false},
        {kApiOffline, LoginField::kNone, false},   {5, LoginField::kNone, true},
    };
    for (const Case& c : cases) {
        // Each case restores the stored digest and reopens, so the flag is set again before the
        // reply, as the ASSERT checks.
        setStored("tester", kTesterDigest, 0);
        form->hide();
        form->clearError();
        open();
        ASSERT_TRUE(form->rememberedPassword());
        deliverReply(c.result);
        EXPECT_FALSE(form->accountBoxShown()) << c.result;
        EXPECT_EQ(form->wrongField(), c.mark) << c.result;
        EXPECT_EQ(form->rememberedPassword(), c.keepsFlag) << c.result;
        EXPECT_TRUE(form->isShown()) << c.result;
    }
    // No failed reply led to the success code 2.
    EXPECT_EQ(std::count(paneCodes.begin(), paneCodes.end(), 2), 0);
}

TEST_F(LoginFormTest, ReplyWithoutATreeIsIgnored) {
    // Before the first open there is no built tree, and this reply adds nothing to paneCodes.
    deliverReply(0);
    open();
    form->hide();
    // Purging a hidden form drops its tree, so the second reply is ignored too. Only open's 0 and
    // the hide's 1 are recorded.
    form->purge();
    EXPECT_FALSE(form->isBuilt());
    deliverReply(0);
    EXPECT_EQ(paneCodes, (std::vector<int>{0, 1}));
}

TEST_F(LoginFormTest, PurgeKeepsAShownTree) {
    open();
    form->purge();
    EXPECT_TRUE(form->isBuilt());
    EXPECT_TRUE(form->isShown());
}

TEST_F(LoginFormTest, TabEnterAndEscapeMoveTheFocusSubmitAndHide) {
    open();
    // Tab moves the focus between the two boxes both ways; a text-changed key leaves the focus
    // alone.
    form->onTextboxKey(LoginField::kName, kLoginKeyTab);
    EXPECT_EQ(form->focus(), LoginField::kPassword);
    form->onTextboxKey(LoginField::kPassword, kLoginKeyTab);
    EXPECT_EQ(form->focus(), LoginField::kName);
    form->onTextboxKey(LoginField::kName, kLoginKeyTextChanged);
    EXPECT_EQ(form->focus(), LoginField::kName);
    // Both Enter keys in the name box only move the focus, even with both fields filled.
    for (int enter : {kLoginKeyEnter, kLoginKeyPadEnter}) {
        form->setNameText("tester");
        form->setPasswordText("password");
        form->onTextboxKey(LoginField::kName, enter);
        EXPECT_EQ(form->focus(), LoginField::kPassword);
        EXPECT_FALSE(form->accountBoxShown()) << "Enter in the name box only moves the focus";
    }
    // Enter in the password box submits.
    form->onTextboxKey(LoginField::kPassword, kLoginKeyPadEnter);
    EXPECT_TRUE(form->accountBoxShown());
    EXPECT_EQ(form->statusText(), "Please wait");
    ASSERT_TRUE(waitForReplies(1));

    open();
    // Escape in a box hides the pane.
    form->onTextboxKey(LoginField::kName, kLoginKeyEscape);
    EXPECT_FALSE(form->isShown());
}

TEST_F(LoginFormTest, KeyboardIsKeptFromOtherListenersOnlyWhileShown) {
    // onKeyPressed keeps the key (returns true) only while the form is shown. The Escape that
    // hides is still kept; the next one is not.
    EXPECT_FALSE(form->onKeyPressed(kLoginKeyTab));
    open();
    EXPECT_TRUE(form->onKeyPressed(kLoginKeyTab));
    EXPECT_TRUE(form->isShown());
    EXPECT_TRUE(form->onKeyPressed(kLoginKeyEscape));
    EXPECT_FALSE(form->isShown());
    EXPECT_FALSE(form->onKeyPressed(kLoginKeyEscape));
    EXPECT_EQ(paneCodes, (std::vector<int>{0, 1}));
}

TEST_F(LoginFormTest, EyeIconTogglesThePasswordDisplay) {
    open();
    EXPECT_TRUE(form->passwordMasked());
    form->press(kLoginEye);
    EXPECT_FALSE(form->passwordMasked());
    form->press(kLoginEye);
    EXPECT_TRUE(form->passwordMasked());
}

TEST_F(LoginFormTest, PagesOpenOnTheWebServerAndAccountOnlyWhenSignedIn) {
    open();
    // Register opens regardless of sign-in. Account opens nothing while signed out, which leaves
    // one URL.
    form->press(kLoginRegister);
    form->press(kLoginAccount);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "accounts/register");
    signIn();
    setStored("tester", kTesterDigest, 42);
    form->press(kLoginAccount);
    ASSERT_EQ(opened.size(), 2u);
    // The account page path ends with the stored userId, 42 here.
    EXPECT_EQ(opened[1], ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "accounts/user/42");
}

TEST_F(LoginFormTest, LogoutKeepsTheNameForgetsTheDigestAndStaysOpen) {
    form->press(kLoginLogout);  // signed out: nothing happens
    signIn();
    setStored("tester", kTesterDigest, 42);
    open();
    form->press(kLoginLogout);
    // Logout turns the client offline at once and clears only the digest, leaving the name and the
    // shown form; its logout request finishes later.
    EXPECT_FALSE(ViretaClientHttp::getInstance()->isOnline());
    EXPECT_FALSE(form->accountBoxShown());
    EXPECT_TRUE(form->isShown());
    EXPECT_EQ(storedName(), "tester");
    EXPECT_EQ(storedDigest(), "");
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(finished[0].type, kApiLogout);

    form->hide();
    // With no digest left, reopening keeps the typed text and does not set the remembered flag.
    form->setPasswordText("typed");
    open();
    EXPECT_EQ(form->nameText(), "tester");
    EXPECT_EQ(form->passwordText(), "typed");
    EXPECT_FALSE(form->rememberedPassword());
}

TEST_F(LoginFormTest, UnreachableServerReturnsToTheFormAndStaysUsable) {
    setenv(ServerConfig::kOverrideVariable, "http://127.0.0.1:9/", 1);
    // ServerConfig is destroyed so that the next getInstance is built with the override variable.
    // The client's base URL is set again from it.
    ServerConfig::destroyInstance();
    ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    setStored("tester", kTesterDigest, 0);
    open();
    form->press(kLoginSubmit);
    // The wait limit is raised for the failed transfer.
    ASSERT_TRUE(waitForReplies(1, 30));
    EXPECT_EQ(finished[0].code, kApiTransferFailed);
    EXPECT_FALSE(form->accountBoxShown());
    EXPECT_FALSE(form->rememberedPassword());
    EXPECT_TRUE(form->isShown());
    // After the failure the text boxes still take keys.
    form->onTextboxKey(LoginField::kName, kLoginKeyTab);
    EXPECT_EQ(form->focus(), LoginField::kPassword);
}

}  // namespace
