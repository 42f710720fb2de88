/*
 * Checks the quest helpers' status table (status text, change request body, progress share) and
 * the English language file, then drives the quest board of a running hub signed in to the test
 * server. The fixture opens the board by posting a hub event and waiting for the spinner to hide,
 * reads row labels by tag, and clicks rows through the window's input path. The board tests cover
 * the listing and layout, starting and pausing by click, a refused change, replies that are
 * consumed or passed on, huge lists, and the cache dropping a hidden board's tree on a clock the
 * test controls.
 */
#include "QuestRequests.h"
#include "SubQuest.h"

#include "OnlineHubFixture.h"

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "GlobalCache.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "NotificationKeys.h"
#include "Text/RollText.h"

#include <rapidjson/document.h>

#include <ctime>
#include <fstream>
#include <iterator>

using namespace cocos2d;
using namespace QuestRequests;

namespace {

// Only id, parent, status and percent are set; every other member keeps QuestItem's default.
QuestItem quest(int32_t id, int32_t parent, uint8_t status, uint8_t percent = 0) {
    QuestItem item;
    item.id = id;
    item.parentId = parent;
    item.status = status;
    item.percent = percent;
    return item;
}

TEST(QuestRequestsTest, TheStatusTableGivesTextAndRequestOfEveryQuest) {
    // Status 0 starts with type=1; running with a parent pauses with type=2 and the parent's ptid,
    // while running without one sends type=1; completed gives an empty body, meaning no request;
    // unknown statuses 3 and 255 read as not started.
    const struct {
        QuestItem quest;
        int text;
        std::string body;
    } cases[] = {
        {quest(7, 0, 0), 0, "type=1&tid=7"},
        {quest(7, 3, 0), kTextPaused, "type=1&tid=7"},
        {quest(7, 3, 1), kTextRunning, "type=2&tid=7&ptid=3"},
        {quest(7, 0, 1), kTextRunning, "type=1&tid=7"},
        {quest(7, 3, 2), kTextCompleted, ""},
        {quest(7, 3, 3), 0, "type=1&tid=7"},
        {quest(7, 3, 255), 0, "type=1&tid=7"},
        // Ids travel unsigned.
        {quest(-2, -1, 1), kTextRunning, "type=2&tid=4294967294&ptid=4294967295"},
    };
    for (const auto& c : cases) {
        // The status and parent are streamed so a failing row can be told apart.
        EXPECT_EQ(statusText(c.quest), c.text) << c.quest.status << "/" << c.quest.parentId;
        EXPECT_EQ(changeBody(c.quest), c.body) << c.quest.status << "/" << c.quest.parentId;
    }
    // Percent 45 gives a share of 0.45; 250 is capped at 1.0 so the bar stays inside its row.
    EXPECT_FLOAT_EQ(progressShare(quest(1, 0, 1, 45)), 0.45f);
    EXPECT_FLOAT_EQ(progressShare(quest(1, 0, 1, 250)), 1.0f) << "never wider than the row";
}

TEST(QuestRequestsTest, EveryStatusTextHasAnEnglishText) {
    // The whole file is read into one string before parsing; a missing file parses to a non-object
    // and fails the assertion below.
    std::ifstream in(std::string(VIRETA_SOURCE_DIR) + "/Resources/lang-en.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document texts;
    texts.Parse(text.c_str());
    ASSERT_TRUE(texts.IsObject());
    // Keys in the language file are the decimal ids, so each id is turned into its string before
    // lookup and must map to a non-empty string.
    for (int id : {kTextRunning, kTextCompleted, kTextPaused}) {
        auto found = texts.FindMember(std::to_string(id).c_str());
        ASSERT_NE(found, texts.MemberEnd()) << id;
        EXPECT_TRUE(found->value.IsString() && found->value.GetStringLength() > 0) << id;
    }
}

// The quest board of a running hub, signed in to the test server, whose
// quests are: 1 not started, 2 running at 40 % under parent 9, 3 paused
// under parent 9, 4 completed.
class QuestBoardTest : public OnlineHubTest {
protected:
    void SetUp() override {
        OnlineHubTest::SetUp();
        board = pane<SubQuest>();
        // A fatal failure here stops the test before its body runs.
        ASSERT_NE(board, nullptr);
    }

    // Opens the board and waits until the list has come (or the spinner went).
    void openBoard() {
        post(HubEvent::kOpenQuest);
        // Both a spinner and its hiding are required, since the spinner may not exist yet right
        // after the event is posted; one more frame is drawn after it hides.
        ASSERT_TRUE(framesUntil([this] { return board->spinner() && !board->spinner()->isVisible(); }));
        frame();
    }

    // The list's items are indexed by a signed size, hence the cast.
    ui::Widget* row(size_t index) const { return board->list()->getItems().at(static_cast<ssize_t>(index)); }
    std::string text(size_t index, int tag) const {
        Node* child = row(index)->getChildByTag(tag);
        // A label is either a RollText, whose text sits in its inner label, or is taken to be a
        // SharpText.
        if (auto* roll = dynamic_cast<RollText*>(child)) return roll->getInner()->getString();
        return static_cast<SharpText*>(child)->getString();
    }
    Node* progress(size_t index) const { return row(index)->getChildByTag(SubQuest::kProgressTag); }

    // Clicks the row and waits until the change is answered as the condition says.
    void clickRow(size_t index, const std::function<bool()>& answered) {
        clickOn(row(index));
        // A time-out records the row index but lets the test go on.
        EXPECT_TRUE(framesUntil(answered, 5)) << "row " << index;
    }
    std::function<bool()> statusBecomes(size_t index, int textId) {
        // Compares with the looked-up text, so the check holds in any loaded language.
        return [this, index, textId] { return text(index, SubQuest::kStatusTag) == I18nManager::lookup(textId); };
    }

    SubQuest* board = nullptr;
};

TEST_F(QuestBoardTest, OpeningSlidesTheBoardInAndListsTheQuestsInTheirStates) {
    ASSERT_TRUE(signIn());
    // The request count is taken before opening, so only requests from this test are counted.
    const int before = server->hits("list20");
    post(HubEvent::kOpenQuest);
    ASSERT_NE(board->_root, nullptr);
    EXPECT_TRUE(board->spinner()->isVisible());
    // The second open comes before the first reply, so the expectation below proves it sends no
    // second request.
    post(HubEvent::kOpenQuest);
    openBoard();
    EXPECT_EQ(server->hits("list20"), before + 1) << "opened twice, asked once";
    EXPECT_TRUE(board->isShown());
    EXPECT_EQ(hub->page(), HubEvent::kOpenQuest);
    const Size v = hub->_visibleSize;
    // The board's left edge should sit one board width from the right of the visible area, within
    // one point.
    EXPECT_NEAR(board->_root->getPositionX(), v.width - board->_root->getContentSize().width, 1);

    ASSERT_EQ(board->list()->getItems().size(), 4u);
    const struct {
        const char* name;
        const char* reward;
        int status;
        bool bar;
    } rows[] = {{"First steps", "Reward:50 gold", 0, false},
                {"Warm hands", "Reward:80 gold", kTextRunning, true},
                {"Night owl", "Reward:A sleepy badge", kTextPaused, false},
                {"Hello world", "Reward:10 gold", kTextCompleted, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(text(i, SubQuest::kNameTag), rows[i].name);
        EXPECT_EQ(text(i, SubQuest::kRewardTag), rows[i].reward);
        EXPECT_EQ(text(i, SubQuest::kStatusTag), rows[i].status ? I18nManager::lookup(rows[i].status) : "") << i;
        EXPECT_EQ(progress(i)->isVisible(), rows[i].bar) << i;
        EXPECT_EQ(row(i)->getActionTag(), static_cast<int>(i));
        // The reward follows the name after a gap of the name's height.
        Node* name = row(i)->getChildByTag(SubQuest::kNameTag);
        // The name's right edge is its x plus its width times its horizontal scale, so a shrunk
        // name is measured as drawn.
        const float nameRight = name->getPositionX() + name->getContentSize().width * name->getScaleX();
        EXPECT_GT(row(i)->getChildByTag(SubQuest::kRewardTag)->getPositionX(), nameRight) << i;
    }
    EXPECT_EQ(text(1, SubQuest::kRequirementTag), "Clear five key charts with a B or better");
    // Row 1 is the quest at 40 %, shown as a bar scaled to 0.4.
    EXPECT_FLOAT_EQ(progress(1)->getScaleX(), 0.4f);
    EXPECT_FALSE(board->arrow()->isVisible()) << "four rows fit";

    // Escape closes the board, the hub's dim goes with it.
    press(EventKeyboard::KeyCode::KEY_ESCAPE);
    settle();
    EXPECT_FALSE(board->isShown());
    EXPECT_FALSE(board->_root->isVisible());
    // The hub returns to its list page once the board has closed.
    EXPECT_EQ(hub->page(), HubEvent::kList);
}

TEST_F(QuestBoardTest, AClickStartsOrPausesTheQuestAndTheReplyChangesItsRow) {
    ASSERT_TRUE(signIn());
    openBoard();
    // Running under parent 9: paused.
    clickRow(1, statusBecomes(1, kTextPaused));
    EXPECT_EQ(server->hits("task:type=2&tid=2&ptid=9"), 1);
    // A paused quest is stored as not started and keeps its parent, which is why it resumes with
    // type=1 below.
    EXPECT_EQ(board->quests()->items[1]->status, kNotStarted);
    // Not started: started, the server gives it parent 9.
    clickRow(0, statusBecomes(0, kTextRunning));
    EXPECT_EQ(server->hits("task:type=1&tid=1"), 1);
    EXPECT_TRUE(progress(0)->isVisible());
    // The start reply carries parent 9, which the row's quest takes over.
    EXPECT_EQ(board->quests()->items[0]->parentId, 9);
    // Paused: resumed.
    clickRow(2, statusBecomes(2, kTextRunning));
    EXPECT_EQ(server->hits("task:type=1&tid=3"), 1);
    // Completed: nothing is sent.
    clickOn(row(3));
    // The queue is checked at once, before a frame could send anything.
    EXPECT_EQ(ViretaClientHttp::getInstance()->queuedCount(), 0u);
    settle();
    EXPECT_EQ(server->hits("task:type=1&tid=4"), 0);
}

TEST_F(QuestBoardTest, ARefusedChangeSaysSoOnceAndLeavesTheQuest) {
    ASSERT_TRUE(signIn());
    openBoard();
    // The server refuses every change with code -3 from here on.
    server->setFault("task_code", -3);
    clickRow(1, [this] { return messageCount("Failed to change quest") > 0; });
    EXPECT_EQ(messageCount("Failed to change quest"), 1);
    EXPECT_EQ(text(1, SubQuest::kStatusTag), I18nManager::lookup(kTextRunning));
    EXPECT_EQ(board->quests()->items[1]->status, kRunning);
}

TEST_F(QuestBoardTest, ChangeRepliesForUnknownQuestsOrAHiddenBoardAreHandledAsTheyShould) {
    ASSERT_TRUE(signIn());
    openBoard();
    ReplyQuestTask change;
    change.id = 99;
    change.ptid = 5;
    change.status = 1;
    ApiRequest request;
    request.type = kApiQuestTask;
    request.code = 0;
    request.reply = &change;
    // The reply's data points at a stack object; it is cleared after use so the request holds no
    // pointer to it afterwards.
    EXPECT_TRUE(board->onServerReply(kApiQuestTask, &request)) << "consumed, though no quest has id 99";
    // No quest may take parent 5 from a reply for an id it does not have.
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(board->quests()->items[i]->parentId, 5);
    // A completed change keeps the row as it was.
    change.id = 2;
    change.status = 2;
    EXPECT_TRUE(board->onServerReply(kApiQuestTask, &request));
    EXPECT_EQ(text(1, SubQuest::kStatusTag), I18nManager::lookup(kTextRunning));
    request.reply = nullptr;
    post(HubEvent::kCloseQuest);
    change.id = 1;
    change.status = 1;
    request.reply = &change;
    // The close event is posted without settling, so the board counts as hidden as soon as the
    // event is handled.
    EXPECT_FALSE(board->onServerReply(kApiQuestTask, &request)) << "left to others while hidden";
    EXPECT_EQ(board->quests()->items[0]->status, kNotStarted);
    request.reply = nullptr;
}

TEST_F(QuestBoardTest, ManyQuestsShowTheArrowAndAHugeListIsCutToTheFirstRows) {
    ASSERT_TRUE(signIn());
    const struct {
        long count;
        size_t rows;
        bool arrow;
    } cases[] = {{0, 0, false}, {7, 7, true}, {20000, SubQuest::kMaxRows, true}};
    for (const auto& c : cases) {
        server->setFault("quest_count", c.count);
        openBoard();
        EXPECT_EQ(board->list()->getItems().size(), c.rows) << c.count;
        EXPECT_EQ(board->arrow()->isVisible(), c.arrow) << c.count;
        ASSERT_NE(board->quests(), nullptr);
        EXPECT_EQ(board->quests()->items.size(), static_cast<size_t>(c.count));
        post(HubEvent::kCloseQuest);
        settle();
    }
}

TEST_F(QuestBoardTest, AHiddenBoardIsDroppedSixtySecondsAfterItWasBuiltAndRebuiltOnTheNextOpening) {
    ASSERT_TRUE(signIn());
    GlobalCache* cache = GlobalCache::getInstance();
    time_t now = time(nullptr);
    // The cache's clock is replaced so purges see the time the test sets.
    cache->clock = [&now] { return now; };
    // Built at 0, closed: kept at 55 s, dropped at 61 s; the quests outlive the tree.
    openBoard();
    post(HubEvent::kCloseQuest);
    settle();
    // With the 60 s limit, 55 s after building keeps the tree and 61 s drops it.
    now += SubQuest::kPurgeSeconds - 5;
    cache->purge();
    EXPECT_NE(board->_root, nullptr) << "not yet";
    now += 6;
    cache->purge();
    EXPECT_EQ(board->_root, nullptr);
    EXPECT_EQ(board->list(), nullptr);
    EXPECT_NE(board->quests(), nullptr);
    // Rebuilt on opening; shown when its time comes, it keeps the tree.
    openBoard();
    EXPECT_EQ(board->list()->getItems().size(), 4u);
    now += SubQuest::kPurgeSeconds + 1;
    cache->purge();
    // A shown board survives the purge even past the limit.
    EXPECT_NE(board->_root, nullptr) << "a shown board keeps its tree";
    post(HubEvent::kCloseQuest);
    settle();
    EXPECT_TRUE(board->isShown() == false && board->_root != nullptr);
    // The real clock is put back, since the replaced one captures a local that ends with this
    // test.
    cache->clock = [] { return time(nullptr); };
}

}  // namespace
