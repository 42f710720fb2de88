/*
 * Tests the chart review pane and the request helpers behind it. Plain tests check the request
 * bodies and how reply codes pick a message text. The fixture writes the review script and English
 * texts into a fresh resource package and builds the pane on the running stage. The pane gets a
 * URL opener that only records addresses, and every API reply type is logged. Each fixture test
 * opens the pane by posting its notification, clicks controls and pumps frames until the test
 * server's reply lands, reading messages from bars on the stage and from the message queue.
 */
#include "ReviewRequests.h"
#include "SubChartReview.h"

#include "AudioTestSupport.h"
#include "OnlinePaneFixture.h"

#include "AESUtil.h"
#include "Dialogs/NotifyBar.h"
#include "I18nManager.h"
#include "MessageCenter.h"
#include "SubmissionSecrets.h"
#include "TestEnvironment.h"
#include "Text/SharpText.h"
#include "Util.h"

#include "ui/UIText.h"

#include <fstream>
#include <iterator>

using namespace cocos2d;
using namespace ReviewRequests;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReviewRequestsTest, TheSignedTextCarriesPointsComboAndSixDigitsOfAccuracy) {
    EXPECT_EQ(signedText(900000, 512, 98.5f), "s=900000&c=512&a=98.5");
    // Accuracy keeps six significant digits, so 99.123456 prints as 99.1235, while 98.5 prints
    // with no trailing zeros.
    EXPECT_EQ(signedText(0, 0, 99.123456f), "s=0&c=0&a=99.1235");
    EXPECT_EQ(goldBody("0123456789abcdef0123456789abcdef", 11), "hash=0123456789abcdef0123456789abcdef&cid=11");
}

TEST(ReviewRequestsTest, RatingBodiesCarryTheEncipheredTextItsLengthAndTheFlags) {
    const std::string text = signedText(900000, 512, 98.5f);
    const struct {
        int rating;
        const char* flags;
    } cases[] = {{kLike, "&dlk=0&lk=1"},
                 {kDislike, "&lk=0&dlk=1"},
                 {kWithdrawLike, "&lk=0&dlk=0"},
                 {kWithdrawDislike, "&lk=0&dlk=0"}};
    for (const auto& c : cases) {
        const std::string body = ratingBody(21, text, c.rating);
        ASSERT_EQ(body.rfind("cid=21&score=", 0), 0u) << body;
        const std::string tail = "&n=" + std::to_string(text.size()) + c.flags;
        ASSERT_GE(body.size(), tail.size());
        EXPECT_EQ(body.substr(body.size() - tail.size()), tail) << c.rating;
        // "cid=21&score=" is 13 characters, so the enciphered text is everything between index 13
        // and the start of the "&n=<length>" tail with its flags.
        const std::string encoded = body.substr(13, body.size() - 13 - tail.size());
        // The cipher text must be base64 in the URL alphabet on a single line, so none of '+',
        // '/', space or newline may appear.
        EXPECT_EQ(encoded.find_first_of("+/ \n"), std::string::npos) << encoded;
        // The cipher is deterministic: the same text under the service's key gives the same bytes.
        auto cipher = AESUtil::getInstance()->encrypt(text, SubmissionSecrets::revealKey());
        ASSERT_NE(cipher, nullptr);
        // The arguments ask for '=' padding, '-' and '_' in place of '+' and '/', and a line
        // length far too long to ever break.
        EXPECT_EQ(encoded, Util::base64Encode(cipher->data(), cipher->length(), '=', 1u << 30, '-', '_', ""));
    }
}

TEST(ReviewRequestsTest, ReplyCodesChooseTheMessage) {
    const struct {
        int code, gold, rating;
    } cases[] = {{-3, kTextNotEnoughGold, kTextCannotReview},
                 {-2, kTextSessionLost, kTextCannotReview},
                 {-1, kTextNetwork, kTextNetwork},
                 {kApiTransferFailed, 0, 0},
                 {kApiOffline, 0, 0},
                 {kApiNotJson, 0, kTextNetwork},
                 {7, 0, kTextNetwork}};
    for (const auto& c : cases) {
        // Code -3 gives gold the not-enough-gold text but ratings only cannot-review. Transfer
        // failures and offline replies map to 0 for both. An unknown code such as 7 or a non-JSON
        // reply gives ratings the network text and gold none.
        EXPECT_EQ(goldErrorText(c.code), c.gold) << c.code;
        EXPECT_EQ(ratingErrorText(c.code), c.rating) << c.code;
    }
}

// The pane over a probe stage of a running main stage, its script in the
// default resource package, against the test server.
class ChartReviewTest : public OnlinePaneTest {
protected:
    void SetUp() override {
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // The script and English texts come from the source tree and are copied into this test's
        // own folder, so each test reads a fresh package.
        const std::string resources = std::string(VIRETA_SOURCE_DIR) + "/Resources/";
        loadResourcePackage(folder, {{"script_review.vui", readFile(resources + "script_review.vui")},
                                     {"lang-en.json", readFile(resources + "lang-en.json")}});
        OnlinePaneTest::SetUp();
        I18nManager::getInstance()->load();
        texture = new Texture2D();
        // The five result icons share one empty 96 by 96 texture, enough for their sprite frames
        // to be found by name without image files.
        for (const char* name :
             {"result-good0.png", "result-good1.png", "result-bad0.png", "result-bad1.png", "result-gold.png"})
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 96, 96)),
                                                            name);
        // The opener records each address and reports success, so the discussion test can compare
        // the exact address.
        pane = new SubChartReview([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // The pane is given the same points, combo, accuracy and hash as the request tests above.
        pane->init(current(), 900000, 512, 98.5f, "0123456789abcdef0123456789abcdef");
        current()->_subStages.push_back(pane);
        // Every API reply type is recorded so a test can wait for a particular request to finish
        // with replied().
        Notification::getInstance()->addObserver(this, kNotifyApiReply, [this](int type, void*) {
            replies.push_back(type);
            return false;
        });
    }

    // The control of the script with that action.
    static Node* control(Node* parent, int action) {
        // Depth-first search: a node matches only when its tag equals the action and its event tag
        // is the pane's, so other nodes reusing the same tag are skipped.
        for (Node* child : parent->getChildren()) {
            if (child->getTag() == action && child->getEventTag() == SubChartReview::kEventTag) return child;
            if (Node* inside = control(child, action)) return inside;
        }
        return nullptr;
    }

    bool replied(int type) { return std::find(replies.begin(), replies.end(), type) != replies.end(); }

    void TearDown() override {
        while (VtMsgPack* left = MessageCenter::getInstance()->pop()) delete left;
        OnlinePaneTest::TearDown();
        // The sprite frames go before the shared texture they point at is released.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        PackingUtil::destroyInstance();
    }

    void open() {
        Notification::getInstance()->postNotification(SubChartReview::kNotification, 0, nullptr);
        // Twenty frames let the opening finish before a test looks at the root.
        for (int i = 0; i < 20; ++i) frame();
    }

    // The texts of the message bars on the stage and of the messages still
    // queued behind them (the server's welcome notice holds the queue).
    std::vector<std::string> messages() {
        // Queued messages are moved into posted, so texts drained by one call still count in every
        // later call.
        while (VtMsgPack* queued = MessageCenter::getInstance()->pop()) {
            posted.push_back(queued->text);
            delete queued;
        }
        std::vector<std::string> texts = posted;
        for (Node* child : current()->getChildren())
            if (auto* bar = dynamic_cast<NotifyBar*>(child)) texts.push_back(bar->getLabel()->getString());
        return texts;
    }

    bool hasMessage(int textId) {
        auto texts = messages();
        return std::find(texts.begin(), texts.end(), I18nManager::lookup(textId)) != texts.end();
    }

    // Whether the message comes up within 20 s of game time (bars queue behind each other).
    bool messageShown(int textId) {
        // Each pass drains the queue again, so a message waiting behind the welcome notice is
        // found once it reaches the queue or a bar.
        for (int i = 0; i < 200; ++i) {
            if (hasMessage(textId)) return true;
            frame(0.1);
        }
        return false;
    }

    std::string folder;
    Texture2D* texture = nullptr;
    SubChartReview* pane = nullptr;
    std::vector<std::string> opened;
    std::vector<int> replies;
    std::vector<std::string> posted;
};

TEST_F(ChartReviewTest, WithoutTheChartsOnlineIdThePaneSaysSoAndStaysHidden) {
    // The pane starts with no chart id, so opening builds no root and only says it cannot review.
    open();
    EXPECT_EQ(pane->_root, nullptr);
    EXPECT_TRUE(hasMessage(kTextCannotReview));
    // With the id set, the same notification builds and shows the pane with its icons.
    pane->_chartId = 11;
    open();
    ASSERT_NE(pane->_root, nullptr);
    EXPECT_TRUE(pane->_root->isVisible());
    ASSERT_NE(pane->likeIcon(), nullptr);
    ASSERT_NE(pane->goldText(), nullptr);
}

TEST_F(ChartReviewTest, GoldTotalsSetTheTextAndTurnTheIconOffAbove999) {
    pane->_chartId = 11;
    const struct {
        int count;
        std::string text;
        int action;
    } cases[] = {{0, I18nManager::lookup(kTextNoGold), SubChartReview::kGold},
                 {999, "999", SubChartReview::kGold},
                 {1000, "1000", SubChartReview::kNone}};
    // Zero shows the no-gold text, 999 keeps the gold action on the icon, and 1000 sets it to
    // kNone.
    for (const auto& c : cases) {
        pane->setReviewState(false, false, c.count);
        EXPECT_EQ(pane->goldText()->getString(), c.text);
        EXPECT_EQ(pane->goldIcon()->getTag(), c.action) << c.count;
    }
    ASSERT_TRUE(signIn());
    // The fault makes the test server report a total of 1000, which the reply applies just as
    // setReviewState does.
    server->setFault("donate_total", 1000);
    pane->setReviewState(false, false, 5);
    open();
    clickOn(pane->goldIcon());
    EXPECT_TRUE(framesUntil([&] { return pane->goldText()->getString() == "1000"; }));
    EXPECT_EQ(pane->goldIcon()->getTag(), SubChartReview::kNone);
}

TEST_F(ChartReviewTest, FailedGoldShowsItsMessageAndKeepsTheCount) {
    ASSERT_TRUE(signIn());
    pane->_chartId = 11;
    pane->setReviewState(false, false, 5);
    open();
    // Code -3 maps through goldErrorText to the not-enough-gold text, and the shown count must
    // stay at its earlier 5.
    server->setFault("donate_code", -3);
    const int before = server->hits("donate");
    replies.clear();
    clickOn(pane->goldIcon());
    ASSERT_TRUE(framesUntil([&] { return replied(kApiDonate); }));
    EXPECT_EQ(server->hits("donate"), before + 1);
    EXPECT_TRUE(messageShown(kTextNotEnoughGold));
    EXPECT_EQ(pane->goldText()->getString(), "5");
}

TEST_F(ChartReviewTest, ALikeIsAnsweredOnceAndFurtherRatingsAreRefused) {
    ASSERT_TRUE(signIn());
    pane->_chartId = 11;
    pane->setReviewState(false, false, 0);
    open();
    const int before = server->hits("like");
    clickOn(pane->likeIcon());
    ASSERT_TRUE(framesUntil([&] { return pane->reviewDone(); }));
    // After the like, the icon carries kWithdrawLike. The dislike icon keeps kDislike, yet a click
    // on it is refused with the cannot-review text and the server sees no second request.
    EXPECT_EQ(pane->likeIcon()->getTag(), kWithdrawLike);
    EXPECT_EQ(pane->dislikeIcon()->getTag(), kDislike);
    EXPECT_EQ(pane->goldText()->getString(), "2");
    clickOn(pane->dislikeIcon());
    EXPECT_TRUE(messageShown(kTextCannotReview));
    EXPECT_EQ(server->hits("like"), before + 1);
}

TEST_F(ChartReviewTest, TheDiscussionPageCarriesChartUserAndSession) {
    ASSERT_TRUE(signIn());
    {
        // The user id lives in shared config, which is written and read under configMutex.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userId = 42;
    }
    pane->_chartId = 11;
    open();
    Node* talk = control(pane->_root, SubChartReview::kDiscussion);
    ASSERT_NE(talk, nullptr);
    clickOn(talk);
    ASSERT_EQ(opened.size(), 1u);
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        token = GlobalConfigBase::getInstance()->getToken();
    }
    // The address joins the web server's base with the chart id, user id and session token.
    EXPECT_EQ(opened[0], ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "talk/chart?cid=11&uid=42&key=" + token);
}

TEST_F(ChartReviewTest, ClosingHidesThePaneAndTheWaitingSpinnerButRepliesStillCount) {
    ASSERT_TRUE(signIn());
    pane->_chartId = 11;
    pane->setReviewState(false, false, 0);
    open();
    clickOn(pane->likeIcon());
    // closeIfShown reports true only while the pane is shown, so after twenty frames the second
    // call finds it hidden.
    EXPECT_TRUE(pane->closeIfShown());
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(pane->_root->isVisible());
    EXPECT_FALSE(pane->closeIfShown());
    // The like reply that arrives after closing still updates the icons.
    ASSERT_TRUE(framesUntil([&] { return pane->reviewDone(); }));
    EXPECT_EQ(pane->likeIcon()->getTag(), kWithdrawLike);
}

TEST_F(ChartReviewTest, AnUnreachableServerIsSaidOnceAndThePaneStaysUsable) {
    // Dropping ServerConfig makes the next getInstance read the override. The client is given that
    // base and a session by hand, since no sign-in could succeed.
    setenv(ServerConfig::kOverrideVariable, "http://127.0.0.1:9/", 1);
    ServerConfig::destroyInstance();
    ViretaClientHttp* client = ViretaClientHttp::getInstance();
    client->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    client->setSession("session", 42);
    pane->_chartId = 11;
    pane->setReviewState(false, false, 5);
    open();
    clickOn(pane->likeIcon());
    ASSERT_TRUE(framesUntil([&] { return replied(kApiChartLike); }, 30));
    const auto texts = messages();
    // The network text appears exactly once, counting bars and queued messages together.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), I18nManager::lookup(kTextNetwork)), 1)
        << "the stage says it, once";
    EXPECT_FALSE(pane->reviewDone());
    EXPECT_EQ(pane->likeIcon()->getTag(), kLike) << "the icons keep their state";
    EXPECT_EQ(pane->goldText()->getString(), "5");
    EXPECT_TRUE(pane->isShown());
}

}  // namespace
