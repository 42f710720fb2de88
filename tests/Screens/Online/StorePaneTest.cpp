/*
 * Drives the hub's store pane in a headless game against a local test server. Each test signs in,
 * has the server's catalogue load its first song page, and posts the hub event that opens the pane
 * for a song. It then clicks chart rows through the GLFW mouse callbacks while stepping frames.
 * The frames and framesUntil helpers call watch after every frame, which records each row's state
 * into seen, so a test can check passing states that one later look could miss. Named server
 * faults reshape the replies for a test and are cleared in TearDown, together with singletons that
 * would otherwise carry songs, schedulers or error bars into the next test.
 */
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "SubDownload.h"

#include "HubStageFixture.h"
#include "TestServerProcess.h"

#include "ChartSet.h"
#include "GlobalCache.h"
#include "HubPage.h"
#include "Heartbeat.h"
#include "I18nManager.h"
#include "MessageCenter.h"
#include "Input/EventDelegate.h"
#include "OnlineChartLoader.h"
#include "OnlineLayer.h"
#include "Images/AsyncImage.h"
#include "PlayInfo.h"
#include "Readers/ReaderText.h"
#include "ServerConfig.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "ViretaClientHttp.h"
#include "VtChart.h"

#include "ui/UIListView.h"

#include <chrono>
#include <functional>
#include <set>
#include <thread>

using namespace cocos2d;

namespace {

// Song id whose store pane several tests open; the server lists it with the title "Online Song 2"
// and, with the charts_full fault, the four rows of FullRow.
constexpr int kSong = 2;
constexpr uint32_t kAudioGuideAsked = 0x200;
// Rows of the test server's full chart list of a song (the mode-7 row never shows).
enum FullRow : size_t { kEasy = 0, kHard = 1, kPreviewOnly = 2, kWithdrawn = 3, kRowCount = 4 };

// The hub's store pane on a headless game, against the test server, signed in.
class StorePane : public HubStageTest {
protected:
    void SetUp() override {
        // Kept as a pointer so TearDown can clear whatever faults a test set on the shared server.
        server = &useCleanTestServer();
        // A catalogue left by an earlier test knows its songs and its old scheduler.
        OnlineChartLoaderCore::destroyInstance();
        HubStageTest::SetUp();
        // Clicks land where the window's pixels say.
        view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
        // Picture loads tick on this test's scheduler.
        Heartbeat::destroyInstance();
        addSong("local", "Local Song", 1);
        {
            // The first-run question of the audio guide would cover the hub.
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase::getInstance()->introMask |= kAudioGuideAsked;
        }
        open();
        // Client requests go to the API address the server config reports; the no-server test
        // later swaps it for an address nobody answers.
        ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
        store = pane<SubDownload>();
        ASSERT_NE(store, nullptr);
        // Links the pane would open are recorded in opened instead of reaching the platform, and
        // returning true reports each one as opened.
        store->setLinkOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    void TearDown() override {
        // Faults are cleared first, so a fault left by a failing test never reaches the next one;
        // picture transfers go back to a default ImageTransfers.
        server->clearFaults();
        AsyncImage::setTransfers(ImageTransfers{});
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        HubStageTest::TearDown();
        OnlineChartLoaderCore::destroyInstance();
        // Error bars of this test would cover the next test's hub.
        MessageCenter::destroyInstance();
        resetOnlineServices();
        // The server override variable is removed last, after the singletons that might read it
        // are torn down.
        unsetenv(ServerConfig::kOverrideVariable);
    }

    // Steps frames until the condition holds, and returns false once more than the given seconds
    // of wall time (15 by default) have passed. The condition is tested before each frame, so one
    // that already holds returns true without running a frame. The 2 ms sleep gives background
    // work time between frames.
    bool framesUntil(const std::function<bool()>& condition, double seconds = 15) {
        auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            frame();
            watch();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Runs exactly count frames with no wall-clock limit and records row states after each one.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
            watch();
        }
    }

    // Every state each row has shown, frame by frame.
    void watch() {
        // seen is never cleared and is keyed by row index, so a pane reopened for another song
        // adds its states to the same sets.
        for (size_t i = 0; i < store->rowCount(); ++i) seen[i].insert(store->row(i)->state);
    }

    void signIn() {
        // Sends the login with no callback and waits for the client to report itself online; the
        // ASSERT inside returns only from this helper, so the calling test carries on after a
        // failure.
        ViretaClientHttp::getInstance()->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99",
                                                 nullptr);
        ASSERT_TRUE(framesUntil([] { return ViretaClientHttp::getInstance()->isOnline(); }));
    }

    // The catalogue's entry of the song, from the server's first song page.
    OnlineSongMeta* songEntry(int sid) {
        {
            OnlineChartManager manager;
            // The handle lives only for this block: the query for the first song page is sent,
            // then the rows are polled with a new handle on each frame.
            manager->querySongs();
        }
        EXPECT_TRUE(framesUntil([] {
            OnlineChartManager manager;
            return manager->getRowCount() > 0;
        }));
        OnlineChartManager manager;
        // Returns the first row whose song id matches, or nullptr when the first page does not
        // list the song.
        for (size_t i = 0; i < manager->getRowCount(); ++i)
            if (manager->getRow(i)->song->id == sid) return manager->getRow(i);
        return nullptr;
    }

    // Opens the pane for the song and waits for its chart rows or its notice.
    void openStore(int sid) {
        OnlineSongMeta* entry = songEntry(sid);
        ASSERT_NE(entry, nullptr);
        // Posting kOpenDownload with the catalogue's entry opens the pane. The wait ends on either
        // chart rows or the notice, and 15 more frames let the pane settle.
        post(HubEvent::kOpenDownload, entry);
        ASSERT_TRUE(framesUntil([this] { return store->rowCount() > 0 || store->notice()->isVisible(); }));
        frames(15);
    }

    void closeStore() {
        // 20 frames let the pane finish hiding before the next open or check.
        post(HubEvent::kCloseDownload);
        frames(20);
    }

    // The tests read item(i) as the widget of store->row(i): list items come in row order.
    ui::Widget* item(size_t index) const { return store->list()->getItem(static_cast<ssize_t>(index)); }
    std::string itemText(size_t index, int tag) const {
        // The cast is unchecked, so the tag must name a SharpText child of the row.
        return static_cast<SharpText*>(item(index)->getChildByTag(tag))->getString();
    }
    std::string paneText(int tag) const {
        // Pane-wide labels and buttons are children of the list's parent, not of a row.
        return static_cast<SharpText*>(store->list()->getParent()->getChildByTag(tag))->getString();
    }

    void clickOn(Node* node) {
        // Clicks the centre of the node: it is converted to world space and flipped to window
        // space as 720 minus y, since GLFW counts y from the top and SetUp fixed the design size
        // at 1280 by 720. A node centred at world (980, 396) is clicked at window (980, 324).
        Vec2 centre =
            node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        view->onGLFWMouseMoveCallBack(nullptr, centre.x, 720 - centre.y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        // One frame after press and release lets the click take effect, and watch records the
        // state it made.
        frame();
        watch();
    }
    void clickRow(size_t index) { clickOn(item(index)); }

    StoreRowState state(size_t index) const { return store->row(index)->state; }
    bool ended(size_t index) const {
        StoreRowState s = state(index);
        // Only held and failed count as ended, so waiting on an unavailable or untouched row runs
        // until framesUntil times out.
        return s == StoreRowState::kHeld || s == StoreRowState::kFailed;
    }

    static bool held(int sid, int cid) {
        ChartManager library;
        // True once the local library has the chart, which the tests take as the sign that the
        // download was imported.
        return library->findChart(static_cast<uint32_t>(sid), static_cast<uint32_t>(cid)) != nullptr;
    }

    TestServerProcess* server = nullptr;
    SubDownload* store = nullptr;
    std::vector<std::string> opened;
    std::map<size_t, std::set<StoreRowState>> seen;
};

TEST_F(StorePane, ShowsTheSongAndItsChartRowsInEveryState) {
    signIn();
    server->setFault("charts_full");
    // The charts_full fault makes the server list every row kind named in FullRow for this song.
    openStore(kSong);
    EXPECT_EQ(hub->page(), HubEvent::kOpenDownload);
    EXPECT_TRUE(store->isShown());
    EXPECT_TRUE(hub->dimLayer()->isVisible());
    EXPECT_EQ(store->songId(), kSong);
    auto* title = static_cast<RollText*>(store->list()->getParent()->getChildByTag(SubDownload::kTitle));
    EXPECT_EQ(title->getInner()->getString(), "Online Song 2");
    EXPECT_EQ(paneText(SubDownload::kArtist), "Test Artist");
    EXPECT_EQ(paneText(SubDownload::kTempo), "BPM:120.5   Length:1:30");
    EXPECT_EQ(paneText(SubDownload::kSongId), "Song ID: 2");
    EXPECT_FALSE(store->spinner()->isVisible());

    ASSERT_EQ(store->rowCount(), static_cast<size_t>(kRowCount)) << "the row of mode 7 never shows";
    // A row's tag is its chart id (21 for the easy row); the preview-only row below has tag 0.
    EXPECT_EQ(item(kEasy)->getTag(), 21);
    EXPECT_EQ(itemText(kEasy, SubDownload::kVersion), "Online 2");
    // Size texts follow storeSizeText: 100 bytes stay in bytes, and "Hot" carries the count the
    // server gave.
    EXPECT_EQ(itemText(kEasy, SubDownload::kSize), "100b / Hot:3");
    EXPECT_EQ(itemText(kHard, SubDownload::kSize), "2.0Mb / Hot:12");
    EXPECT_EQ(itemText(kWithdrawn, SubDownload::kSize), "1.0Kb / Hot:1");
    EXPECT_EQ(state(kEasy), StoreRowState::kNotHeld);
    EXPECT_EQ(state(kPreviewOnly), StoreRowState::kUnavailable);
    EXPECT_EQ(item(kPreviewOnly)->getTag(), 0);
    EXPECT_FALSE(item(kPreviewOnly)->getChildByTag(SubDownload::kDownloadIcon)->isVisible());
    EXPECT_TRUE(item(kEasy)->getChildByTag(SubDownload::kDownloadIcon)->isVisible());
    EXPECT_TRUE(store->arrow()->isVisible()) << "four rows do not fit the list";

    // Download queries are counted first. The preview-only click must add none, and the withdrawn
    // row's click adds exactly one, which the server fails.
    const int queries = server->hits("download");
    clickRow(kPreviewOnly);
    EXPECT_EQ(state(kPreviewOnly), StoreRowState::kUnavailable);
    clickRow(kWithdrawn);
    EXPECT_EQ(state(kWithdrawn), StoreRowState::kWaiting);
    ASSERT_TRUE(framesUntil([this] { return ended(kWithdrawn); }));
    EXPECT_EQ(state(kWithdrawn), StoreRowState::kFailed);
    EXPECT_EQ(itemText(kWithdrawn, SubDownload::kRowState), "Download failed");
    EXPECT_EQ(server->hits("download"), queries + 1) << "the row that cannot be downloaded asks nothing";

    // Another song while the pane is open changes nothing.
    OnlineSongMeta* other = songEntry(5);
    post(HubEvent::kOpenDownload, other);
    frames(5);
    EXPECT_EQ(store->songId(), kSong);
    EXPECT_EQ(store->rowCount(), static_cast<size_t>(kRowCount));

    // Closing returns the hub to the online list and hides the list's parent node, not just a
    // flag.
    closeStore();
    EXPECT_FALSE(store->isShown());
    EXPECT_FALSE(store->list()->getParent()->isVisible());
    EXPECT_EQ(hub->page(), HubEvent::kOnlineList);
}

TEST_F(StorePane, TwoDownloadsAtOnceEndInTheLibraryAndTheChartPlaysFromTheHub) {
    signIn();
    server->setFault("charts_full");
    openStore(kSong);
    ASSERT_EQ(store->rowCount(), static_cast<size_t>(kRowCount));
    // The two clicks are one frame apart, so the second download starts while the first is still
    // running.
    clickRow(kEasy);
    clickRow(kHard);
    EXPECT_TRUE(store->row(kEasy)->isBusy());
    EXPECT_TRUE(store->row(kHard)->isBusy());
    ASSERT_TRUE(framesUntil([this] { return ended(kEasy) && ended(kHard); }));
    for (size_t row : {kEasy, kHard}) {
        EXPECT_EQ(state(row), StoreRowState::kHeld) << store->row(row)->message;
        // Either progress state counts: states are sampled once per frame, and a short phase can
        // fall between two samples.
        EXPECT_TRUE(seen[row].count(StoreRowState::kDownloading) || seen[row].count(StoreRowState::kImporting))
            << "row " << row << " showed no progress";
        EXPECT_EQ(item(row)->getTag(), SubDownload::kHeldTag);
        EXPECT_FALSE(item(row)->getChildByTag(SubDownload::kDownloadIcon)->isVisible());
        EXPECT_FALSE(item(row)->getChildByTag(SubDownload::kProgressBar)->isVisible());
        EXPECT_EQ(static_cast<SharpText*>(item(row)->getChildByTag(SubDownload::kVersion))->getTextColor(),
                  Color4B(166, 166, 166, 255));
    }
    // Chart ids 21 and 23 are the easy and hard rows of song 2.
    EXPECT_TRUE(held(kSong, 21));
    EXPECT_TRUE(held(kSong, 23));

    // A held row ignores clicks; opened again, the pane knows both charts are held.
    const int queries = server->hits("download");
    clickRow(kEasy);
    closeStore();
    openStore(kSong);
    ASSERT_EQ(store->rowCount(), static_cast<size_t>(kRowCount));
    EXPECT_EQ(state(kEasy), StoreRowState::kHeld);
    EXPECT_EQ(state(kHard), StoreRowState::kHeld);
    EXPECT_EQ(state(kWithdrawn), StoreRowState::kNotHeld);
    clickRow(kHard);
    frames(10);
    EXPECT_EQ(server->hits("download"), queries);

    // Back on the hub, the downloaded chart is played like any other.
    closeStore();
    ChartSet* set = nullptr;
    {
        ChartManager library;
        set = library->findSetBySid(kSong);
    }
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->getChartCount(), 2u);
    // The selection is set directly rather than by clicking a card, so only the play path of the
    // downloaded chart is exercised.
    hub->selection().set = set;
    hub->selection().chart = set->getCharts().front();
    post(HubEvent::kPlay);
    frame(0.3);
    frame();
    EXPECT_EQ(PlayProbeStage::made, 1);
    size_t count = 0;
    // getPlayItem reports through count how many play items are queued; exactly one must name the
    // downloaded chart.
    auto* info = static_cast<PlayInfo*>(GlobalCache::getInstance()->getPlayItem(0, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(info->chart, set->getCharts().front());
}

TEST_F(StorePane, AFailedTransferShowsOnItsRowAndAClickRetries) {
    signIn();
    // Each fault is paired with the song that has one chart row for it.
    const std::pair<const char*, int> cases[] = {{"file_reset", 3}, {"file_wrong_length", 4}};
    for (const auto& [fault, sid] : cases) {
        server->setFault(fault);
        openStore(sid);
        ASSERT_EQ(store->rowCount(), 1u);
        // Chart ids follow song id times ten plus one: song 3 gives 31 and song 4 gives 41.
        const int cid = sid * 10 + 1;
        clickRow(0);
        ASSERT_TRUE(framesUntil([this] { return ended(0); })) << fault;
        EXPECT_EQ(state(0), StoreRowState::kFailed) << fault;
        EXPECT_EQ(itemText(0, SubDownload::kRowState), "Download failed") << fault;
        EXPECT_TRUE(item(0)->getChildByTag(SubDownload::kDownloadIcon)->isVisible());
        // After a failure the download icon shows again in white, so the row reads as clickable.
        EXPECT_EQ(item(0)->getChildByTag(SubDownload::kDownloadIcon)->getColor(), Color3B::WHITE);
        EXPECT_FALSE(item(0)->getChildByTag(SubDownload::kProgressBar)->isVisible());
        EXPECT_FALSE(held(sid, cid)) << fault;

        // With the fault cleared, the same failed row takes a second click and finishes as held.
        server->clearFaults();
        clickRow(0);
        ASSERT_TRUE(framesUntil([this] { return ended(0); })) << fault;
        EXPECT_EQ(state(0), StoreRowState::kHeld) << fault;
        EXPECT_TRUE(held(sid, cid)) << fault;
        closeStore();
    }
}

TEST_F(StorePane, HostileRepliesShowAPlaceholderOrAMessage) {
    signIn();
    // Pictures come from the test server into the picture cache, as in the game.
    OnlineLayer::join();
    // The cache folder is created so that the cover bytes have somewhere to be written.
    std::filesystem::create_directories(GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder));
    server->setFault("songs_hostile");
    // The second argument picks a variant of the fault. Variant 1 gives five rows, four of them
    // unavailable, and variant 2 below gives a chart list that is not a list.
    server->setFault("charts_hostile", 1);
    openStore(kSong);
    auto* title = static_cast<RollText*>(store->list()->getParent()->getChildByTag(SubDownload::kTitle));
    EXPECT_TRUE(ReaderText::isValidUtf8(title->getInner()->getString()));
    EXPECT_NE(title->getInner()->getString().find("title"), std::string::npos);
    EXPECT_EQ(paneText(SubDownload::kArtist), "");
    // Missing or unusable numbers show as zero in the tempo line rather than leaving it blank.
    EXPECT_EQ(paneText(SubDownload::kTempo), "BPM:0.0   Length:0:00");
    ASSERT_EQ(store->rowCount(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(state(i), StoreRowState::kUnavailable) << i;
    EXPECT_EQ(state(4), StoreRowState::kNotHeld);
    EXPECT_TRUE(ReaderText::isValidUtf8(itemText(4, SubDownload::kVersion)));
    EXPECT_TRUE(ReaderText::isValidUtf8(itemText(4, SubDownload::kCreator)));
    // The cover's bytes arrive and are no picture: the default picture stays.
    ASSERT_TRUE(framesUntil([this] { return server->hits("cover") > 0; }));
    frames(60);
    auto* cover = static_cast<AsyncImage*>(store->list()->getParent()->getChildByTag(SubDownload::kCover));
    EXPECT_TRUE(cover->isVisible());
    // The cover keeps a texture, the default one, after bytes that are not a picture.
    EXPECT_NE(cover->getTexture(), nullptr);
    closeStore();

    // A chart list that is no list: the pane says so instead of waiting forever.
    server->setFault("charts_hostile", 2);
    {
        OnlineChartManager manager;
        // The song's cached charts are dropped so that the reopened pane asks the server again and
        // meets variant 2.
        manager->clearSongCharts(kSong);
    }
    openStore(kSong);
    EXPECT_EQ(store->rowCount(), 0u);
    EXPECT_FALSE(store->spinner()->isVisible());
    EXPECT_TRUE(store->notice()->isVisible());
}

TEST_F(StorePane, WithoutTheServerThePaneSaysSoOnceAndStaysUsable) {
    signIn();
    OnlineSongMeta* entry = songEntry(4);
    ASSERT_NE(entry, nullptr);
    // Nothing listens at port 1 of the loopback address.
    ViretaClientHttp::getInstance()->setBaseUrl("http://127.0.0.1:1/");
    post(HubEvent::kOpenDownload, entry);
    ASSERT_TRUE(framesUntil([this] { return store->notice()->isVisible(); }));
    // Compared with the lookup rather than a literal so the test holds in any language. The
    // emptiness check stops two empty strings from passing as a match.
    EXPECT_EQ(store->notice()->getString(), I18nManager::lookup(1019));
    EXPECT_FALSE(store->notice()->getString().empty());
    EXPECT_FALSE(store->spinner()->isVisible());
    EXPECT_EQ(store->rowCount(), 0u);
    // The all-charts button (its notice seen before) asks again and says it again, in the same one line.
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // With the noticed bit set, the button sends its request straight away instead of showing
        // the notice first.
        GlobalConfigBase::getInstance()->introMask |= SubDownload::kAllChartsNoticed;
    }
    store->onButton(SubDownload::kAllButton);
    // Pressing the button hides the old notice and shows the spinner before any reply; the failure
    // then brings back a single notice.
    EXPECT_TRUE(store->spinner()->isVisible());
    EXPECT_FALSE(store->notice()->isVisible());
    ASSERT_TRUE(framesUntil([this] { return store->notice()->isVisible(); }));
    EXPECT_FALSE(store->spinner()->isVisible());
    closeStore();

    // Signed out, no request leaves at all and the pane says why.
    ViretaClientHttp::getInstance()->logout();
    post(HubEvent::kOpenDownload, entry);
    ASSERT_TRUE(framesUntil([this] { return store->notice()->isVisible(); }));
    EXPECT_EQ(store->notice()->getString(), I18nManager::lookup(1000));
}

TEST_F(StorePane, ASlowServerNeverHoldsUpAFrame) {
    signIn();
    openStore(kSong);
    ASSERT_EQ(store->rowCount(), 1u);
    // Every server reply is delayed by 1500 ms from this point on.
    server->setFault("slow_ms", 1500);
    clickRow(0);
    frames(3);
    // Had a frame waited for the server, the download would be further on.
    EXPECT_EQ(state(0), StoreRowState::kWaiting);
    // The limit is raised to 30 s because each request now waits out the delay.
    ASSERT_TRUE(framesUntil([this] { return ended(0); }, 30));
    EXPECT_EQ(state(0), StoreRowState::kHeld);
}

TEST_F(StorePane, ButtonsOpenTheSongPageAndAskForEveryChartAfterANotice) {
    signIn();
    openStore(kSong);
    clickOn(store->list()->getParent()->getChildByTag(SubDownload::kWebButton));
    ASSERT_EQ(opened.size(), 1u);
    // The web button opens the web role's address plus "song/2" for the song shown.
    EXPECT_EQ(opened[0], ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "song/2");

    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // Clears the noticed bit so that the first press of the all-charts button takes the notice
        // path.
        GlobalConfigBase::getInstance()->introMask &= ~SubDownload::kAllChartsNoticed;
    }
    const int queries = server->hits("list2");
    Node* all = store->list()->getParent()->getChildByTag(SubDownload::kAllButton);
    clickOn(all);
    frames(5);
    EXPECT_EQ(server->hits("list2"), queries) << "the first press only shows the notice";
    EXPECT_EQ(store->rowCount(), 1u);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        EXPECT_NE(GlobalConfigBase::getInstance()->introMask & SubDownload::kAllChartsNoticed, 0u);
    }
    // The notice covers the screen until it is answered: the second press goes to the button itself.
    store->onButton(SubDownload::kAllButton);
    // Captures queries by reference. The wait ends once a list2 query reached the server and the
    // pane again shows the song's single row.
    ASSERT_TRUE(framesUntil([&] { return server->hits("list2") > queries && store->rowCount() == 1; }));
}

TEST_F(StorePane, AHiddenPaneIsPurgedAndRebuiltForTheNextSong) {
    signIn();
    openStore(kSong);
    closeStore();
    // For the hidden pane onCachePurge returns false and drops the tree, so list() stays null
    // until the next open rebuilds it.
    EXPECT_FALSE(store->onCachePurge());
    EXPECT_EQ(store->list(), nullptr);
    openStore(6);
    EXPECT_EQ(store->songId(), 6);
    ASSERT_EQ(store->rowCount(), 1u);
    // The rebuilt pane shows song 6's row, chart id 61 by the same ten-plus-one rule.
    EXPECT_EQ(item(0)->getTag(), 61);
    // A shown pane keeps its tree.
    store->onCachePurge();
    EXPECT_NE(store->list(), nullptr);
}

}  // namespace
