/*
 * Drives the hub's online song list and its top bar against the test server. Each test signs in,
 * opens the online page with a hub event, and steps frames until the list is no longer waiting for
 * a reply. Cards are read back through their child tags. The server's per-endpoint hit counts and
 * switchable faults show when a query went out and how bad replies are handled. step() collects
 * every text told to the player, from new notify bars and from the held message queue, so tests
 * can require a failure to be said exactly once. The mode filter and search word are read from the
 * catalogue through OnlineChartManager.
 */
#include "SubOnlineList.h"
#include "SubTopbarOnline.h"

#include "HubStageFixture.h"
#include "TestServerProcess.h"

#include "GlobalConfigBase.h"
#include "Heartbeat.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Images/AsyncImage.h"
#include "Input/EventDelegate.h"
#include "MessageCenter.h"
#include "Notification.h"
#include "OnlineChartLoader.h"
#include "OnlineLayer.h"
#include "ServerConfig.h"
#include "SongCoverImage.h"
#include "SongRollList.h"
#include "ViretaClientHttp.h"
#include "Dialogs/NotifyBar.h"
#include "Dialogs/RichDialog.h"
#include "Text/FieldText.h"
#include "Text/SharpText.h"
#include "Widgets/ModIcon.h"
#include "Widgets/Textbox.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

using namespace cocos2d;

namespace {

// Text ids passed to I18nManager::lookup in timesSaid: one for an empty song list, one for a
// failed list query.
constexpr int kTextNoSongs = 8121;
constexpr int kTextListFailed = 8122;

// The hub signed in to the test server with the online list and its top bar;
// covers come through the game's picture transfers.
class OnlineListTest : public HubStageTest {
protected:
    void SetUp() override {
        server = &useCleanTestServer();
        // A fresh chart loader, so no catalogue state carries over from an earlier test.
        OnlineChartLoaderCore::destroyInstance();
        // Picture loads wait for heartbeat tickets: a fresh heartbeat on this test's scheduler.
        Heartbeat::destroyInstance();
        HubStageTest::SetUp();
        OnlineLayer::join();
        // The game makes its cache folder at start.
        std::filesystem::create_directories(GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder));
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            // The one-time notice is a case of its own.
            GlobalConfigBase::getInstance()->introMask |= SubTopbarOnline::kNoticeShown;
        }
        open();
        // Both panes must exist once the hub is open; the tests use them without further checks.
        list = pane<SubOnlineList>();
        bar = pane<SubTopbarOnline>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(bar, nullptr);
        // Records the data pointer of each kOpenDownload event; tests compare it with catalogue
        // rows.
        Notification::getInstance()->addObserver(this, HubEvent::kKey, [this](int code, void* data) {
            if (code == HubEvent::kOpenDownload) chosen.push_back(data);
            return false;
        });
    }

    void TearDown() override {
        // Observers are removed first, since the registered lambda captures this fixture.
        Notification::getInstance()->removeObservers(this);
        while (VtMsgPack* left = MessageCenter::getInstance()->pop()) delete left;
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        HubStageTest::TearDown();
        // Picture transfers go back to a default-constructed set for the next test.
        AsyncImage::setTransfers(ImageTransfers());
        resetOnlineServices();
        unsetenv(ServerConfig::kOverrideVariable);
    }

    bool signIn() {
        ViretaClientHttp* client = ViretaClientHttp::getInstance();
        // The client is pointed at the test server's API before the login request. The no-server
        // test skips signIn and sets its own address.
        client->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
        client->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99", nullptr);
        return framesUntil([client] { return client->isOnline(); });
    }

    // Frames of a 60 Hz game until the condition holds (replies arrive
    // through the scheduler); the texts of message bars are noted on the way.
    bool framesUntil(const std::function<bool()>& condition, double seconds = 10) {
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            // The limit is wall time, not frames: a condition that never holds returns false after
            // the given seconds, so the caller's ASSERT fails instead of hanging.
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            step();
            // The short sleep gives background transfers time to progress between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void step() {
        const auto before = std::chrono::steady_clock::now();
        frame();
        // The slowest single frame so far, in seconds; the no-server test requires it to stay
        // under 0.25.
        longestFrame =
            std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        // Messages for the player: bars on the hub, and those still queued
        // (behind the server's welcome notice).
        std::set<Node*> present;
        // A bar is noted only on the first frame it appears, so a bar shown for many frames counts
        // once. shownBars is then replaced by this frame's set.
        for (Node* child : hub->getChildren())
            if (auto* bar = dynamic_cast<NotifyBar*>(child)) {
                present.insert(bar);
                if (!shownBars.count(bar)) said.push_back(bar->getLabel()->getString());
            }
        shownBars = present;
        // The held queue is drained too, so messages that never became bars are still counted.
        while (VtMsgPack* message = MessageCenter::getInstance()->pop()) {
            said.push_back(message->text);
            delete message;
        }
    }

    void settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) step();
    }

    // How often the player was told the text.
    int timesSaid(int textId) const {
        // Compares with the looked-up text, so the count follows the current language table.
        return static_cast<int>(std::count(said.begin(), said.end(), I18nManager::lookup(textId)));
    }

    // Opens the online page and waits for the catalogue's answer.
    bool openOnline() {
        post(HubEvent::kOnlineList);
        return framesUntil([this] { return !list->isAwaitingReply(); });
    }

    bool reload() {
        // Refreshes through the hub, then waits the same way as openOnline.
        hub->refreshOnlineList();
        return framesUntil([this] { return !list->isAwaitingReply(); });
    }

    // The visible cards of the laid-out rows, by flat index.
    std::map<int, ui::Widget*> visibleCards() const {
        std::map<int, ui::Widget*> cards;
        // Slots run over each row's full width. The last row's unused slots give null or hidden
        // cards and are skipped: with 10 songs and 4 per row there are 12 slots and keys 0 to 9.
        for (int k = 0; k < list->rowCount() * list->cellsPerRow(); ++k)
            if (ui::Widget* card = list->cardAt(k); card && card->isVisible()) cards[k] = card;
        return cards;
    }

    // Tags 1, 2 and 4 select the cover, title and new label. The casts do no checking.
    static std::string title(ui::Widget* card) { return static_cast<FieldText*>(card->getChildByTag(2))->getText(); }
    static SongCoverImage* cover(ui::Widget* card) { return static_cast<SongCoverImage*>(card->getChildByTag(1)); }
    static bool isNew(ui::Widget* card) { return card->getChildByTag(4)->isVisible(); }

    // A press on a control of the top bar, as the pointer dispatcher hands it over.
    void press(Node* node) {
        // Calls the bar's touch handler directly with a press, without the window's input path,
        // then steps a frame.
        bar->onTouch(kPointerPress, node);
        step();
    }

    // A tap on a card, as the song list hands it over: in its row's space.
    void tap(ui::Widget* card) {
        auto* row = static_cast<ui::Widget*>(card->getParent());
        // The point is the card's position raised by half its height, in the parent row's space;
        // the row's tag goes as the first argument.
        Vec2 point = card->getPosition() + Vec2(0, card->getContentSize().height / 2);
        list->onCellTap(row->getTag(), row, point);
        step();
    }

    // Types into the focused search field and ends with the key.
    void search(const std::string& text, int glfwKey = GLFW_KEY_ENTER) {
        // The field is pressed first so it has focus for the Enter or Escape sent through the
        // window's key callback.
        press(bar->searchField());
        bar->searchField()->setText(text);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_PRESS, 0);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, GLFW_RELEASE, 0);
        step();
    }

    ModIcon* modeIcon(int mode) const {
        // Icons are stored from the last mode down: with 6 modes, mode 0 is at index 5 and mode 5
        // at index 0.
        return bar->modeIcons()[static_cast<size_t>(SubTopbarOnline::kModeCount - 1 - mode)];
    }

    static std::string word() {
        // The query is read through a short-lived OnlineChartManager, which reaches the catalogue
        // with ->.
        OnlineChartManager catalogue;
        return catalogue->word;
    }
    static int mode() {
        OnlineChartManager catalogue;
        return catalogue->mode;
    }

    TestServerProcess* server = nullptr;
    SubOnlineList* list = nullptr;
    SubTopbarOnline* bar = nullptr;
    std::vector<void*> chosen;
    // Every text told to the player, in order, from bars and from the queue.
    std::vector<std::string> said;
    // Bars present on the previous frame, so step() notes only new ones.
    std::set<Node*> shownBars;
    double longestFrame = 0;
};

TEST_F(OnlineListTest, TheFirstOpeningQueriesOnceAndFillsCardsWithTheirCovers) {
    ASSERT_TRUE(signIn());
    // The list widget is built on the first opening only.
    EXPECT_EQ(list->list(), nullptr) << "built on the first opening only";
    // hits("list1") counts requests to the list endpoint so far; the first opening must add
    // exactly one.
    const int before = server->hits("list1");
    ASSERT_TRUE(openOnline());
    settle();
    EXPECT_EQ(server->hits("list1"), before + 1);
    EXPECT_TRUE(list->isShown());
    EXPECT_FALSE(hub->listPane()->list()->isVisible()) << "the local list hides under the online one";
    ASSERT_GT(list->cellsPerRow(), 0);
    // Rows are the ceiling of 10 / cellsPerRow: with 4 per row, (10 + 3) / 4 = 3.
    EXPECT_EQ(list->rowCount(), (10 + list->cellsPerRow() - 1) / list->cellsPerRow());
    std::map<int, ui::Widget*> cards = visibleCards();
    ASSERT_EQ(cards.size(), 10u);
    EXPECT_EQ(title(cards[0]), "Online Song 1");
    EXPECT_EQ(title(cards[9]), "Online Song 10");
    // Card 0 asks for the server's cover of song 1. Once it is cached, the texture must be the
    // 128-wide server picture.
    const std::string url = server->baseUrl() + "cover/1.png";
    EXPECT_EQ(cover(cards[0])->getCurrentUrl(), url);
    ASSERT_TRUE(framesUntil([&] { return AsyncImage::isCached(url); }));
    settle();
    EXPECT_TRUE(cover(cards[0])->isVisible());
    ASSERT_NE(cover(cards[0])->getTexture(), nullptr);
    EXPECT_EQ(cover(cards[0])->getTexture()->getContentSize().width, 128) << "the server's cover, not the placeholder";

    // Leaving stores the newest stable stamp; a later opening shows the same rows without a query.
    post(HubEvent::kBackToLocal);
    settle();
    EXPECT_FALSE(list->isShown());
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        EXPECT_EQ(GlobalConfigBase::getInstance()->int1, 2000000 - 100);
    }
    post(HubEvent::kOnlineList);
    settle();
    EXPECT_TRUE(list->isShown());
    // Reopening sends no new request: the count is still before + 1.
    EXPECT_EQ(server->hits("list1"), before + 1);
    EXPECT_EQ(visibleCards().size(), 10u);
}

TEST_F(OnlineListTest, CardsNewerThanTheStampSeenLastCarryTheNewLabel) {
    ASSERT_TRUE(signIn());
    // int1 is set to each seen stamp before a reload. 0 gives no labels, 2000000 - 300 labels
    // cards 0 and 1, and 2000000 - 100 labels none.
    struct Case {
        int seen;
        std::set<int> fresh;  // flat indices with the label
    } const cases[] = {
        {0, {}},
        {2000000 - 300, {0, 1}},
        {2000000 - 100, {}},
    };
    ASSERT_TRUE(openOnline());
    for (const Case& c : cases) {
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase::getInstance()->int1 = c.seen;
        }
        ASSERT_TRUE(reload());
        settle(5);
        std::set<int> fresh;
        for (const auto& [k, card] : visibleCards())
            if (isNew(card)) fresh.insert(k);
        EXPECT_EQ(fresh, c.fresh) << c.seen;
    }
}

TEST_F(OnlineListTest, TheTopBarSetsTheModeFilterAndSearchWord) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(openOnline());
    settle();
    EXPECT_TRUE(bar->isShown());
    ASSERT_EQ(bar->modeIcons().size(), 6u);
    // Icons sit left to right by mode, the reverse of their storage order.
    EXPECT_LT(modeIcon(0)->getPositionX(), modeIcon(5)->getPositionX()) << "modes 0 to 5 read from left to right";
    auto selected = [this] {
        std::vector<int> on;
        for (ModIcon* icon : bar->modeIcons())
            if (icon->isSelected()) on.push_back(icon->getModId());
        return on;
    };

    // Presses on the mode icons: one selection at most; the selected one clears it.
    struct Press {
        // Pressing an unselected icon sets its mode as the filter. Pressing the selected one
        // clears it, and the filter becomes 6 with nothing selected.
        int icon;
        int filter;
        std::vector<int> selected;
    } const presses[] = {{2, 2, {2}}, {4, 4, {4}}, {4, 6, {}}, {0, 0, {0}}};
    for (const Press& p : presses) {
        press(modeIcon(p.icon));
        EXPECT_EQ(mode(), p.filter) << p.icon;
        EXPECT_EQ(selected(), p.selected) << p.icon;
        // Each press changes the query, so the next press waits for that reply.
        ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    }
    // Mode 0 holds songs 6, 12, 18 and 24 of the server.
    std::map<int, ui::Widget*> cards = visibleCards();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(title(cards[0]), "Online Song 6");

    // Typing alone does not search; Enter does, under the current filter.
    const int hits = server->hits("list1");
    press(bar->searchField());
    bar->searchField()->setText("Song 1");
    settle(3);
    EXPECT_EQ(word(), "");
    // Enter searches under the current filter 0 and sends one request.
    search("Song 1");
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    EXPECT_EQ(word(), "Song 1");
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(server->hits("list1"), hits + 1);
    cards = visibleCards();
    ASSERT_EQ(cards.size(), 2u) << "songs 12 and 18";
    EXPECT_EQ(title(cards[0]), "Online Song 12");

    // Escape clears a search; on an empty field it sends nothing.
    search("Song 1", GLFW_KEY_ESCAPE);
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    EXPECT_EQ(word(), "");
    EXPECT_EQ(bar->searchField()->getText(), "");
    // Escape cleared the word and the field and sent one more request.
    EXPECT_EQ(server->hits("list1"), hits + 2);
    search("", GLFW_KEY_ESCAPE);
    settle();
    // Escape on an empty field adds no request.
    EXPECT_EQ(server->hits("list1"), hits + 2);
    // Enter on an empty field searches with the empty word (the same query again costs no request).
    press(modeIcon(0));
    search("");
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    EXPECT_EQ(mode(), 6);
    EXPECT_EQ(visibleCards().size(), 10u);
}

TEST_F(OnlineListTest, AnOutsideSearchIsForgottenOnLeavingATypedOneIsKept) {
    ASSERT_TRUE(signIn());
    int id = 7;
    // Opening with a pointer to an id searches "c7" and marks the search as coming from outside.
    post(HubEvent::kOnlineList, &id);
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    settle();
    EXPECT_EQ(word(), "c7");
    EXPECT_EQ(bar->searchField()->getText(), "c7");
    EXPECT_TRUE(bar->outsideSearch());
    int other = 9;
    post(HubEvent::kOnlineList, &other);
    EXPECT_EQ(word(), "c7") << "an opening while shown changes nothing";
    // Leaving clears an outside search, both the word and the field.
    post(HubEvent::kBackToLocal);
    settle();
    EXPECT_EQ(word(), "");
    EXPECT_EQ(bar->searchField()->getText(), "");

    post(HubEvent::kOnlineList);
    settle();
    EXPECT_FALSE(bar->outsideSearch());
    // A typed search survives leaving and reopening.
    search("Song 2");
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    post(HubEvent::kBackToLocal);
    settle();
    post(HubEvent::kOnlineList);
    settle();
    EXPECT_EQ(word(), "Song 2");
    EXPECT_EQ(bar->searchField()->getText(), "Song 2");
}

TEST_F(OnlineListTest, TheNoticeComesOnTheFirstOpeningOnly) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // Clearing the bit lets this test see the one-time notice.
        GlobalConfigBase::getInstance()->introMask &= ~SubTopbarOnline::kNoticeShown;
    }
    auto notices = [this] {
        int count = 0;
        // Notices are counted as RichDialog children of the hub.
        for (Node* child : hub->getChildren()) count += dynamic_cast<RichDialog*>(child) != nullptr;
        return count;
    };
    const int before = notices();
    post(HubEvent::kOnlineList);
    settle();
    EXPECT_EQ(notices(), before + 1);
    post(HubEvent::kBackToLocal);
    settle();
    post(HubEvent::kOnlineList);
    settle();
    // The second opening adds no dialog.
    EXPECT_EQ(notices(), before + 1);
}

TEST_F(OnlineListTest, ATappedCardOpensItsChartPaneAndTheListWaitsLocked) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(openOnline());
    settle();
    ui::Widget* card = visibleCards()[1];
    ASSERT_NE(card, nullptr);
    tap(card);
    ASSERT_EQ(chosen.size(), 1u);
    auto* entry = static_cast<OnlineSongMeta*>(chosen[0]);
    {
        OnlineChartManager catalogue;
        // The event carries the catalogue's own row 1 pointer.
        EXPECT_EQ(entry, catalogue->getRow(1));
    }
    EXPECT_EQ(entry->song->title, "Online Song 2");
    EXPECT_EQ(hub->page(), HubEvent::kOpenDownload);
    settle();
    // While the chart pane is open the list is locked and moved to a negative x.
    EXPECT_TRUE(list->list()->_locked);
    EXPECT_LT(list->list()->getPositionX(), 0) << "slid aside";
    // While the chart pane holds the entry the query stays as it is.
    const int hits = server->hits("list1");
    // Mode presses and searches are ignored while locked: the filter stays 6, the word stays empty
    // and no request is sent.
    press(modeIcon(3));
    search("Song 3");
    settle();
    EXPECT_EQ(mode(), 6);
    EXPECT_EQ(word(), "");
    EXPECT_EQ(server->hits("list1"), hits);

    // Closing the chart pane unlocks the list, returns the page to the online list and restores
    // the tapped card's opacity.
    post(HubEvent::kCloseDownload);
    settle();
    EXPECT_FALSE(list->list()->_locked);
    EXPECT_EQ(hub->page(), HubEvent::kOnlineList);
    EXPECT_EQ(card->getOpacity(), 255);
}

TEST_F(OnlineListTest, EmptyAndFailedRepliesSayItOnceAndThePaneStaysUsable) {
    ASSERT_TRUE(signIn());
    // The empty-songs fault must say kTextNoSongs; the other four must say kTextListFailed.
    struct Case {
        const char* fault;
        long value;
        int text;
    } const cases[] = {
        {"songs_empty", 1, kTextNoSongs},      {"songs_code", -1, kTextListFailed},
        {"songs_object", 1, kTextListFailed},  {"api_status", 500, kTextListFailed},
        {"api_malformed", 1, kTextListFailed},
    };
    ASSERT_TRUE(openOnline());
    for (const Case& c : cases) {
        server->clearFaults();
        // A normal query runs first. The faulted query then uses the fault name as its word, so
        // each case is a new search.
        search("");
        ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
        // said is cleared only after the recovery query, so only texts from the faulted reply are
        // counted.
        said.clear();
        server->setFault(c.fault, c.value);
        search(c.fault);
        ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); })) << c.fault;
        // 200 more frames give a repeated message time to appear. Exactly one text must be said,
        // and the list must be left empty.
        for (int i = 0; i < 200; ++i) step();
        EXPECT_EQ(timesSaid(c.text), 1) << c.fault;
        EXPECT_EQ(said.size(), 1u) << c.fault;
        EXPECT_EQ(list->rowCount(), 0) << c.fault;
    }
    server->clearFaults();
    search("");
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    EXPECT_EQ(visibleCards().size(), 10u);
}

TEST_F(OnlineListTest, HostileRepliesShowPlaceholdersAndNeverCrash) {
    ASSERT_TRUE(signIn());
    // songs is the catalogue size each fault must produce, from 2 rows up to 5000 for songs_huge.
    struct Case {
        const char* fault;
        long value;
        int songs;
    } const cases[] = {
        {"songs_huge", 5000, 5000},  {"songs_missing", 1, 3},  // rows without an id are one song, id 0
        {"songs_wrong_types", 1, 3}, {"songs_bad_utf8", 1, 2}, {"cover_broken", 1, 10},
    };
    ASSERT_TRUE(openOnline());
    for (const Case& c : cases) {
        server->clearFaults();
        server->setFault(c.fault, c.value);
        // cover_broken searches the empty word, so the ordinary 10 songs come back; the other
        // faults search by their own name.
        search(c.fault == std::string("cover_broken") ? "" : c.fault);
        // A 30-second limit allows for the 5000-song reply.
        ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }, 30)) << c.fault;
        {
            OnlineChartManager catalogue;
            EXPECT_EQ(catalogue->getRowCount(), static_cast<size_t>(c.songs)) << c.fault;
        }
        settle(60);
        for (int i = 0; i < 20; ++i) {
            // Twenty scrolls of -37 lay out rows past the first screen, so those cards are checked
            // too.
            list->list()->scrollBy(-37);
            step();
        }
        std::map<int, ui::Widget*> cards = visibleCards();
        ASSERT_FALSE(cards.empty()) << c.fault;
        for (const auto& [k, card] : cards) {
            EXPECT_NE(card->getUserData(), nullptr);
            EXPECT_TRUE(cover(card)->isVisible()) << c.fault << " card " << k << ": a cover or its placeholder";
        }
        chosen.clear();
        // A tap on the first card must still choose exactly one entry. The chart pane is then
        // closed for the next case.
        tap(cards.begin()->second);
        EXPECT_EQ(chosen.size(), 1u) << c.fault;
        post(HubEvent::kCloseDownload);
        settle();
    }
}

TEST_F(OnlineListTest, ACoverThatDoesNotDecodeLeavesThePlaceholder) {
    ASSERT_TRUE(signIn());
    server->setFault("cover_broken");
    ASSERT_TRUE(openOnline());
    const std::string url = server->baseUrl() + "cover/2.png";
    // Removing the cached file makes the cover be fetched again under the fault.
    std::filesystem::remove(AsyncImage::cacheFile(url));
    ASSERT_TRUE(framesUntil([&] { return AsyncImage::isCached(url); }));
    settle(60);
    ui::Widget* card = visibleCards()[1];
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(cover(card)->getCurrentUrl(), url);
    EXPECT_TRUE(cover(card)->isVisible());
    Texture2D* shown = cover(card)->getTexture();
    // The placeholder is either no texture or one that is not 128 wide, the server cover's width.
    EXPECT_TRUE(!shown || shown->getContentSize().width != 128) << "the placeholder, not a picture";
}

TEST_F(OnlineListTest, WithoutAServerThePaneSaysSoOnceAndNoFrameWaits) {
    // A port that was free a moment ago: nothing listens there.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the kernel pick a free loopback port. getsockname reads it back, and
    // closing the socket leaves it without a listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    ViretaClientHttp* client = ViretaClientHttp::getInstance();
    client->setBaseUrl("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    // A 32-character session with user 42 makes the client act signed in without a login request.
    client->setSession(std::string(32, 'a'), 42);

    // Only frames from this opening on count toward longestFrame.
    longestFrame = 0;
    ASSERT_TRUE(openOnline());
    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(timesSaid(kTextListFailed), 1);
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_LT(longestFrame, 0.25) << "the requests run off the main thread";

    // Signed out, the list says that instead, at once.
    client->logout();
    said.clear();
    ASSERT_TRUE(reload());
    for (int i = 0; i < 200; ++i) step();
    // Signed out, a reload says text id 1000 once and nothing else.
    EXPECT_EQ(timesSaid(1000), 1);
    EXPECT_EQ(said.size(), 1u);
}

TEST_F(OnlineListTest, ARepliedQueryThatANewerOneReplacedIsNotMixedIn) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(openOnline());
    // Each list reply is delayed 300 ms, so the second search is sent before the first one
    // answers.
    server->setFault("slow_ms", 300);
    search("Song 1");
    search("Song 2");
    ASSERT_TRUE(framesUntil([this] { return !list->isAwaitingReply(); }));
    settle(60);
    std::map<int, ui::Widget*> cards = visibleCards();
    // Only the second query's results are shown.
    ASSERT_EQ(cards.size(), 7u) << "songs 2 and 20 to 25";
    for (const auto& [k, card] : cards) EXPECT_NE(title(card).find("Song 2"), std::string::npos) << title(card);
}

}  // namespace
