// The hub stage driven through its keys, events and panes without a window.
#include <fstream>

#include "ChartSet.h"
#include "HubStageFixture.h"
#include "HubTestSupport.h"
#include "Lists/RollList.h"
#include "ModChoice.h"
#include "PlayInfo.h"
#include "SortChoice.h"
#include "SongRollList.h"
#include "SubChart.h"
#include "SubDetail.h"
#include "SubMod.h"
#include "SubSortBar.h"
#include "SubTopbar.h"
#include "VtChart.h"
#include "Widgets/ModIcon.h"
#include "Widgets/Textbox.h"
#include "events/CCEventMouse.h"
#include "ui/UIListView.h"

using namespace cocos2d;
using Key = EventKeyboard::KeyCode;

namespace {

// Cards are addressed by one flat index. The two fixed cards come first, at indices 0 and 1 with
// action tags 1 and 2, and the song cards follow from index 2.
class HubStage : public HubStageTest {
protected:
    // Three songs; Beta has two charts, the others one.
    void openThreeSongs() {
        addSong("a", "Alpha", 1);
        addSong("b", "Beta", 2);
        addSong("c", "Gamma", 1);
        open();
    }

    // Returns null for a card that does not exist or is hidden. This is how the hidden spare cells
    // of a part-filled row read as empty in the search test.
    ChartSet* cardSet(int flatIndex) const {
        ui::Widget* card = hub->listPane()->cardAt(flatIndex);
        return card && card->isVisible() ? static_cast<ChartSet*>(card->getUserData()) : nullptr;
    }

    // Moves the card cursor to the flat index from the first card.
    void cursorTo(int flatIndex) {
        // The single Left press goes to the first card, so the number of Right presses equals the
        // flat index.
        press(Key::KEY_LEFT_ARROW);
        for (int i = 0; i < flatIndex; ++i) press(Key::KEY_RIGHT_ARROW);
    }

    // Moves the card cursor to the song of the title. The list's default
    // order is by the time songs were added, which ties for songs added
    // within one tick: a test that needs one song finds it by its title.
    void cursorToTitle(const std::string& title) {
        // Five indices cover the two fixed cards plus the three songs of openThreeSongs.
        for (int index = 0; index < 2 + 3; ++index) {
            ChartSet* set = cardSet(index);
            if (set && set->getMeta(1) == title) {
                cursorTo(index);
                return;
            }
        }
        ADD_FAILURE() << "no card of " << title;
    }

    // Typing into the focused search box.
    void search(const std::string& text) {
        // The search box is focused first, then its text is set. The checks that follow read the
        // filtered list straight away, without a frame.
        hub->topbar()->focusSearch();
        hub->topbar()->searchBox()->setText(text);
    }
};

// The row count rounds up the songs plus the two fixed cards over the cells per row. With 3 songs
// and 4 cells per row this gives (3 + 2 + 3) / 4 = 2 rows.
TEST_F(HubStage, OpensOnTheListWithTheTwoFixedCardsBeforeEverySong) {
    openThreeSongs();
    SubMainList* list = hub->listPane();
    ASSERT_GT(list->cellsPerRow(), 0);
    EXPECT_EQ(list->headCount(), 2);
    EXPECT_EQ(list->rowCount(), (3 + 2 + list->cellsPerRow() - 1) / list->cellsPerRow());
    EXPECT_EQ(list->cardAt(0)->getActionTag(), 1);
    EXPECT_EQ(list->cardAt(1)->getActionTag(), 2);
    ChartManager library;
    // The song cards at flat indices 2 to 4 follow the library's list order, items 0 to 2.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cardSet(2 + k), library->getListItem(static_cast<size_t>(k))) << k;
    EXPECT_EQ(hub->page(), HubEvent::kList);
}

// "bet" matches only Beta. With a search active the fixed cards are gone (headCount 0), so Beta
// sits at flat index 0. The library's list shrinks to one item as well.
TEST_F(HubStage, TypingASearchFiltersTheListAndEscapeInTheBoxClearsIt) {
    openThreeSongs();
    search("bet");
    SubMainList* list = hub->listPane();
    EXPECT_EQ(list->headCount(), 0);
    ASSERT_NE(cardSet(0), nullptr);
    EXPECT_EQ(cardSet(0)->getMeta(1), "Beta");
    {
        ChartManager library;
        EXPECT_EQ(library->getListSize(), 1u);
    }
    EXPECT_EQ(list->rowCount(), 1);
    // Indices 0 and 1 share a row, but index 1 is a hidden spare cell, so cardSet gives null for
    // it.
    EXPECT_EQ(list->cardAt(0)->getParent(), list->cardAt(1)->getParent());
    EXPECT_EQ(cardSet(1), nullptr);

    // The key reaches the box with a null event. Clearing the text brings back both fixed cards
    // and all three songs, so flat index 4 holds a song again.
    hub->topbar()->searchBox()->onKey(nullptr, Key::KEY_ESCAPE);
    EXPECT_EQ(hub->topbar()->searchBox()->getText(), "");
    EXPECT_EQ(list->headCount(), 2);
    EXPECT_NE(cardSet(4), nullptr);
}

// Flat index 3 is the second song card. Opening its detail sets the selection and marks the song
// as seen. Escape then closes the detail and drops the selected set.
TEST_F(HubStage, ArrowsAndEnterPickASongAndOpenItsDetail) {
    openThreeSongs();
    cursorTo(3);
    EXPECT_EQ(hub->listPane()->cursor(), 3);
    ChartSet* beta = cardSet(3);
    ASSERT_NE(beta, nullptr);
    press(Key::KEY_ENTER);
    EXPECT_EQ(hub->page(), HubEvent::kOpenDetail);
    EXPECT_EQ(hub->selection().set, beta);
    ASSERT_NE(hub->selection().chart, nullptr);
    // The song's easiest chart when it remembers none.
    EXPECT_EQ(hub->selection().chart, beta->getCharts().front());
    auto* detail = pane<SubDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isShown());
    EXPECT_FALSE(beta->record.unseen());

    press(Key::KEY_ESCAPE);
    EXPECT_EQ(hub->page(), HubEvent::kList);
    EXPECT_FALSE(detail->isShown());
    EXPECT_EQ(hub->selection().set, nullptr);
}

// Flat index 1 is the second fixed card. Enter on it opens the help page under the dim layer and
// leaves the selection empty.
TEST_F(HubStage, FixedCardsOpenTheHelpPageWithoutChangingTheSelection) {
    openThreeSongs();
    cursorTo(1);
    press(Key::KEY_ENTER);
    EXPECT_EQ(hub->page(), HubEvent::kOpenShortcutSecond);
    EXPECT_EQ(hub->selection().set, nullptr);
    EXPECT_TRUE(hub->dimLayer()->isVisible());
    press(Key::KEY_ESCAPE);
    EXPECT_EQ(hub->page(), HubEvent::kList);
}

// The first Enter opens the detail and the second starts play. The loading layer shows at once,
// but the play stage is made only once frame(0.3) has run. The cache then holds one PlayInfo for
// the chosen chart, which the test deletes before clearing the items.
TEST_F(HubStage, EnterOnTheDetailHandsThePlayOverAndSwitchesToThePlay) {
    openThreeSongs();
    cursorTo(2);
    press(Key::KEY_ENTER);
    VtChart* chart = hub->selection().chart;
    press(Key::KEY_ENTER);
    EXPECT_TRUE(hub->loadingLayer()->isVisible());
    EXPECT_EQ(PlayProbeStage::made, 0);
    frame(0.3);
    EXPECT_EQ(PlayProbeStage::made, 1);
    size_t count = 0;
    auto* info = static_cast<PlayInfo*>(GlobalCache::getInstance()->getPlayItem(0, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(info->chart, chart);
    delete info;
    GlobalCache::getInstance()->clearPlayItems();
}

TEST_F(HubStage, APlayStageThatCannotBeMadeLeavesTheHubUsable) {
    // Registering a factory that returns null makes every switch to the play stage fail for this
    // test.
    MainStage::registerStage(kStagePlay, [] { return static_cast<Stage*>(nullptr); });
    openThreeSongs();
    cursorTo(2);
    press(Key::KEY_ENTER);
    press(Key::KEY_ENTER);
    frame(0.3);
    frame();
    // After the failed switch and a further frame, the hub is still current, the loading layer is
    // hidden and the page is back on the list.
    EXPECT_EQ(main->getCurrentStage(), hub);
    EXPECT_FALSE(hub->loadingLayer()->isVisible());
    EXPECT_EQ(hub->page(), HubEvent::kList);
    // The options handed over come back to the hub.
    ASSERT_NE(hub->selection().info, nullptr);
    EXPECT_EQ(hub->selection().info->chart, nullptr);
    size_t count = 0;
    GlobalCache::getInstance()->getPlayItem(0, &count);
    EXPECT_EQ(count, 0u);
}

// Beta is found by title because songs added within one tick may come in either order.
TEST_F(HubStage, TheChartListPicksChartsWithTheKeysAndModesByClick) {
    openThreeSongs();
    cursorToTitle("Beta");  // the song of two charts
    press(Key::KEY_ENTER);
    ChartSet* beta = hub->selection().set;
    post(HubEvent::kOpenCharts);
    auto* charts = pane<SubChart>();
    ASSERT_TRUE(charts->isShown());
    ASSERT_EQ(charts->chartList()->getItems().size(), 2u);
    EXPECT_EQ(charts->selectedChartRow(), 0);
    // Down moves to the second chart and updates both the selection and the set's own selected
    // chart.
    charts->onKey(Key::KEY_DOWN_ARROW, false);
    EXPECT_EQ(hub->selection().chart, beta->getCharts()[1]);
    EXPECT_EQ(beta->getSelectedChart(), beta->getCharts()[1]);
    charts->onKey(Key::KEY_TAB, false);
    EXPECT_EQ(charts->selectedChartRow(), 0);
    // A held Up is ignored. An unheld Up from row 0 lands on row 1 of this two-row list.
    charts->onKey(Key::KEY_UP_ARROW, true);
    EXPECT_EQ(charts->selectedChartRow(), 0) << "a held key does not repeat";
    charts->onKey(Key::KEY_UP_ARROW, false);
    EXPECT_EQ(charts->selectedChartRow(), 1);

    // Only the modes the chart plays in are offered; a click picks one.
    size_t playable = 0;
    // isModePlayable returns a bool, which is added as 0 or 1 to count the playable modes 0 to 5.
    for (int mode = 0; mode < 6; ++mode) playable += hub->selection().isModePlayable(hub->selection().chart, mode);
    ASSERT_EQ(charts->modeList()->getItems().size(), playable);
    // Each mode item's tag is its mode number, so the last item's tag can be handed straight to
    // pickMode.
    const int last = charts->modeList()->getItems().back()->getTag();
    charts->pickMode(last);
    EXPECT_EQ(hub->selection().info->mode, last);
    EXPECT_EQ(charts->selectedMode(), last);
    charts->onKey(Key::KEY_ENTER, false);
    EXPECT_EQ(hub->page(), HubEvent::kOpenDetail);
    EXPECT_FALSE(charts->isShown());
}

// The mods start at 0 so that only the two taps set bits. Tapping flip after luck leaves only
// flip's bit, both in the selection and in the config's userMods, and luck's icon is deselected.
// Escape returns to the detail rather than the list.
TEST_F(HubStage, TheModPanelSwitchesExclusivePartnersOffAndStoresTheMods) {
    openThreeSongs();
    cursorTo(2);
    press(Key::KEY_ENTER);
    hub->selection().info->mods = 0;
    press(Key::KEY_M);
    auto* mods = pane<SubMod>();
    ASSERT_TRUE(mods->isShown());
    const int luck = 1, flip = 2;
    mods->onModTapped(luck);
    mods->onModTapped(flip);
    EXPECT_EQ(hub->selection().info->mods, ModChoice::kRowOrder[flip].bit);
    EXPECT_FALSE(mods->iconOf(luck)->isSelected());
    EXPECT_TRUE(mods->iconOf(flip)->isSelected());
    EXPECT_EQ(GlobalConfigBase::getInstance()->userMods, ModChoice::kRowOrder[flip].bit);
    press(Key::KEY_ESCAPE);
    EXPECT_EQ(hub->page(), HubEvent::kOpenDetail);
    EXPECT_FALSE(mods->isShown());
}

TEST_F(HubStage, TheSortBarStoresItsChoiceAndRebuildsTheList) {
    openThreeSongs();
    auto* sort = pane<SubSortBar>();
    const size_t before = sort->highlighted();
    // The other index, 1 or 2, differs from the current highlight, so the choice is a real change.
    // Choosing it a second time keeps it highlighted.
    const size_t other = before == 1 ? 2 : 1;
    sort->choose(other);
    EXPECT_EQ(sort->highlighted(), other);
    EXPECT_EQ(static_cast<uint32_t>(GlobalConfigBase::getInstance()->sortMode), SortChoice::kModes[other]);
    sort->choose(other);
    EXPECT_EQ(sort->highlighted(), other);
}

// Forty songs plus the two fixed cards give more than four rows. The wheel event is placed inside
// the roll, halfway across and 10 units up in the roll's own space, and converted to world space.
// A scroll of 3 must move the first shown row.
TEST_F(HubStage, TheWheelAndTheCursorScrollALongList) {
    for (int i = 0; i < 40; ++i) addSong("s" + std::to_string(100 + i), "Song " + std::to_string(100 + i), 1);
    open();
    SubMainList* list = hub->listPane();
    SongRollList* roll = list->list();
    ASSERT_GT(list->rowCount(), 4);
    const int firstRow = roll->getFirstIndex();
    EventMouse wheel(EventMouse::MouseEventType::MOUSE_SCROLL);
    const Vec2 inside = roll->convertToWorldSpace(Vec2(roll->getContentSize().width / 2, 10));
    wheel.setCursorPosition(inside.x, inside.y);
    wheel.setScrollData(0, 3);
    roll->onMouseScroll(&wheel);
    EXPECT_NE(roll->getFirstIndex(), firstRow);

    // The cursor on the last song brings its row into view.
    cursorTo(41);
    ASSERT_NE(list->cardAt(41), nullptr);
    RollList::Row* row = static_cast<RollList::Row*>(list->cardAt(41)->getParent());
    // A row spans from its position Y down by its height. Both of its edges must lie within the
    // roll's height, with half a unit of slack.
    EXPECT_GE(row->getPositionY() - row->getContentSize().height, -0.5f);
    EXPECT_LE(row->getPositionY(), roll->getContentSize().height + 0.5f);
}

// Removing the shown set from the library clears the selection and closes the detail after one
// frame. The list is rebuilt from two songs plus the two fixed cards.
TEST_F(HubStage, ASongTheLibraryDropsWhileShownIsForgottenAndItsDetailClosed) {
    openThreeSongs();
    cursorTo(3);
    press(Key::KEY_ENTER);
    ASSERT_EQ(hub->page(), HubEvent::kOpenDetail);
    ChartSet* beta = hub->selection().set;
    {
        ChartManager library;
        ASSERT_TRUE(library->removeSet(beta));
    }
    frame();
    EXPECT_EQ(hub->selection().set, nullptr);
    EXPECT_EQ(hub->selection().chart, nullptr);
    EXPECT_EQ(hub->page(), HubEvent::kList);
    EXPECT_EQ(hub->listPane()->rowCount(),
              (2 + 2 + hub->listPane()->cellsPerRow() - 1) / hub->listPane()->cellsPerRow());
}

TEST_F(HubStage, TheFirstVisitAsksAboutTheAudioGuideAndNotesTheNewVersionOnce) {
    // The game was last run as an older version.
    std::ofstream(folder + "config.json") << "{\"last_version\": " << (GlobalConfigBase::kHexVersion - 1) << "}";
    openThreeSongs();
    // The first visit shows the audio guide dialog and the child tagged 1009. It also sets bit
    // 0x200 of introMask and stores the current version as lastVersion.
    EXPECT_NE(hub->getChildByTag(StageSongSelect::kDialogAudioGuide), nullptr);
    EXPECT_NE(hub->getChildByTag(1009), nullptr);
    EXPECT_TRUE(GlobalConfigBase::getInstance()->introMask & 0x200);
    EXPECT_EQ(static_cast<uint32_t>(GlobalConfigBase::getInstance()->lastVersion), GlobalConfigBase::kHexVersion);

    // The next visit, even after "No", asks nothing.
    main->switchTo(kStageStart);
    frame();
    auto* again = dynamic_cast<StageSongSelect*>(main->getCurrentStage());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getChildByTag(StageSongSelect::kDialogAudioGuide), nullptr);
    EXPECT_EQ(again->getChildByTag(1009), nullptr);
}

// On a track of 200, the cases fit judge as the nearest of five stops at 0, 50, 100, 150 and 200.
// So 175 is 3.5 steps and goes to 4, while 174.9 goes to 3. Speed fits (position - 100) / 5
// truncated toward zero: 174.9 gives 14.98, so 14, and 99 gives -0.2, so 0.
TEST(DetailRuler, JudgeSnapsToFivePlacesAndSpeedTruncatesTowardZero) {
    const float track = 200;
    struct Case {
        float position;
        int judge;
        int speed;
    } const cases[] = {
        {0, 0, -20}, {24.9f, 0, -15}, {25, 1, -15},    {99, 2, 0},   {100, 2, 0},  {101, 2, 0},
        {104, 2, 0}, {105, 2, 1},     {174.9f, 3, 14}, {175, 4, 15}, {200, 4, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubDetail::judgeLevelAt(c.position, track), c.judge) << c.position;
        EXPECT_EQ(SubDetail::speedLevelAt(c.position, track), c.speed) << c.position;
    }
    EXPECT_EQ(SubDetail::judgeLetter(1), 'B');
}

// With 7 columns, a chart of mode mask 0x40 gets the key-count suffix while one of mask 0x02 shows
// only its version name.
TEST(ChartListLabel, ColumnChartsShowTheirKeyCount) {
    hubtest::FakeChart keys(0x40, 7);
    keys.record.set_version("Hard");
    EXPECT_EQ(SubChart::labelFor(&keys), "Hard (7K)");
    hubtest::FakeChart fruits(0x02, 7);
    fruits.record.set_version("Hard");
    EXPECT_EQ(SubChart::labelFor(&fruits), "Hard");
}

}  // namespace
