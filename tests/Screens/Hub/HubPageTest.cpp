/*
 * Checks the hub's page state machine and its key table on their own, with no stage or window. One
 * test replays a fixed run of events on a single HubPageMachine and checks the page after each
 * step. Another checks the effect flags that onEvent returns. The remaining tests check the static
 * closeEventFor map and the free function hubKeyAction for a given page, key, open-dialog flag and
 * held flag.
 */
#include "HubKeys.h"
#include "HubPage.h"

#include <gtest/gtest.h>

using Key = cocos2d::EventKeyboard::KeyCode;
using namespace HubEvent;

namespace {

// The steps run in order on one machine, so each expected page depends on the steps before it. For
// example, kCloseMods returns to kOpenDetail only because kOpenDetail was opened first. kPlay
// leaves the page on detail. The raw codes 2057, 2066 and 2089, like kRecordsChanged, are expected
// to become the page themselves, and the final kList brings the machine back to the list.
TEST(HubPageTest, EventsMoveThePage) {
    struct Step {
        int32_t event;
        int32_t page;
    } const steps[] = {
        {kOpenDetail, kOpenDetail},
        {kOpenMods, kOpenMods},
        {kCloseMods, kOpenDetail},
        {kOpenCharts, kOpenCharts},
        {kCloseCharts, kOpenDetail},
        {kOpenOptions, kOpenOptions},
        {kCloseOptions, kOpenDetail},
        {kPlay, kOpenDetail},
        {kCloseDetail, kList},
        {kOnlineList, kOnlineList},
        {kOpenDownload, kOpenDownload},
        {kCloseDownload, kOnlineList},
        {kRefreshOnline, kRefreshOnline},
        {kBackToLocal, kList},
        {kOpenChat, kOpenChat},
        {kCloseChat, kList},
        {kOpenQuest, kOpenQuest},
        {kCloseQuest, kList},
        {kOpenNews, kOpenNews},
        {kCloseNews, kList},
        {kOpenMenu, kOpenMenu},
        {kCloseMenu, kList},
        {kOpenMessages, kOpenMessages},
        {kCloseMessages, kList},
        {kOpenShortcutSecond, kOpenShortcutSecond},
        {kCloseShortcutSecond, kList},
        {2057, 2057},
        {2066, 2066},
        {kRecordsChanged, kRecordsChanged},
        {2089, 2089},
        {kList, kList},
    };
    // A new machine starts on the list page, which the first check pins down before any event.
    HubPageMachine hub;
    EXPECT_EQ(hub.page(), kList);
    for (const Step& step : steps) {
        hub.onEvent(step.event);
        // The streamed event code names the step that failed, since every step uses the same
        // assertion.
        EXPECT_EQ(hub.page(), step.page) << "after event " << step.event;
    }
}

// onEvent returns a HubEventEffect whose flags tell the stage what to do. Here each event is
// checked only for the flag it must set. On kCloseDetail it is also checked that showDetail is not
// set together with closeDetail.
TEST(HubPageTest, EventsCarryTheirStageEffects) {
    HubPageMachine hub;
    HubEventEffect effect = hub.onEvent(kOpenDetail);
    EXPECT_TRUE(effect.showDetail);
    effect = hub.onEvent(kPlay);
    EXPECT_TRUE(effect.startPlay);
    EXPECT_EQ(hub.page(), kOpenDetail);
    effect = hub.onEvent(kCloseDetail);
    EXPECT_TRUE(effect.closeDetail);
    EXPECT_FALSE(effect.showDetail);

    // The shortcut overlay switches the dim layer on and off. Back on the list, kRefreshList
    // reports a refresh.
    effect = hub.onEvent(kOpenShortcut);
    EXPECT_TRUE(effect.dimOn);
    effect = hub.onEvent(kCloseShortcut);
    EXPECT_TRUE(effect.dimOff);
    EXPECT_TRUE(hub.onEvent(kRefreshList).refreshList);

    // The online list keeps the local list untouched until it is left.
    hub.onEvent(kOnlineList);
    // While the page is kOnlineList, kRefreshList is swallowed, and leaving with kBackToLocal then
    // brings the refresh along with the spinner switch-off.
    EXPECT_FALSE(hub.onEvent(kRefreshList).refreshList);
    EXPECT_EQ(hub.page(), kOnlineList);
    effect = hub.onEvent(kBackToLocal);
    EXPECT_TRUE(effect.refreshList);
    EXPECT_TRUE(effect.spinnerOff);

    // After a new online query the page is no longer the online list: 2084 refreshes.
    hub.onEvent(kOnlineList);
    hub.onEvent(kRefreshOnline);
    EXPECT_TRUE(hub.onEvent(kRefreshList).refreshList);
}

// Each overlay page maps to the event that closes it. Both shortcut pages map to kCloseShortcut.
// Pages with no overlay, the two lists, 2066 and kRefreshOnline, map to 0.
TEST(HubPageTest, EachOverlayHasItsCloseEvent) {
    struct Case {
        int32_t page;
        int32_t close;
    } const cases[] = {
        {kOpenDetail, kCloseDetail},
        {kOpenDownload, kCloseDownload},
        {kOpenMods, kCloseMods},
        {kOpenCharts, kCloseCharts},
        {kOpenOptions, kCloseOptions},
        {kOpenMessages, kCloseMessages},
        {kOpenQuest, kCloseQuest},
        {kOpenChat, kCloseChat},
        {kOpenMenu, kCloseMenu},
        {kOpenNews, kCloseNews},
        {kOpenShortcut, kCloseShortcut},
        {kOpenShortcutSecond, kCloseShortcut},
        {kList, 0},
        {kOnlineList, 0},
        {2066, 0},
        {kRefreshOnline, 0},
    };
    // closeEventFor is static, so these cases need no machine.
    for (const Case& c : cases) EXPECT_EQ(HubPageMachine::closeEventFor(c.page), c.close) << c.page;
}

// hubKeyAction returns an action and whether the key is passed on to others. Every Escape row that
// acts expects passOn false. Every other row, whether it acts or not, expects passOn true. With a
// dialog open on the list, Escape does nothing and is passed on rather than asking to quit. Both
// Enter keys play on the detail page.
TEST(HubKeysTest, KeyTableByPage) {
    struct Case {
        int32_t page;
        Key key;
        bool dialogOpen;
        HubKeyAction action;
        bool passOn;
    } const cases[] = {
        {kOpenDetail, Key::KEY_ESCAPE, false, HubKeyAction::ClosePage, false},
        {kOpenDetail, Key::KEY_ENTER, false, HubKeyAction::Play, true},
        {kOpenDetail, Key::KEY_KP_ENTER, false, HubKeyAction::Play, true},
        {kOpenDetail, Key::KEY_E, false, HubKeyAction::OpenEditor, true},
        {kOpenDetail, Key::KEY_M, false, HubKeyAction::OpenMods, true},
        {kOpenDetail, Key::KEY_V, false, HubKeyAction::OpenCharts, true},
        {kOpenDetail, Key::KEY_SPACE, false, HubKeyAction::None, true},
        {kList, Key::KEY_ESCAPE, false, HubKeyAction::AskQuit, false},
        {kList, Key::KEY_ESCAPE, true, HubKeyAction::None, true},
        {kList, Key::KEY_SPACE, false, HubKeyAction::FocusSearch, true},
        {kList, Key::KEY_F5, false, HubKeyAction::Rescan, true},
        {kList, Key::KEY_ENTER, false, HubKeyAction::None, true},
        {kOnlineList, Key::KEY_ESCAPE, false, HubKeyAction::BackToLocal, false},
        {kOpenMods, Key::KEY_ESCAPE, false, HubKeyAction::ClosePage, false},
        {kOpenMods, Key::KEY_M, false, HubKeyAction::None, true},
        {2066, Key::KEY_ESCAPE, false, HubKeyAction::ClosePage, false},
    };
    for (const Case& c : cases) {
        // The last argument is the held flag. It is false for every case here, and
        // AHeldKeyActsOnce covers true.
        const HubKeyResult result = hubKeyAction(c.page, c.key, c.dialogOpen, false);
        EXPECT_EQ(result.action, c.action) << "page " << c.page << " key " << static_cast<int>(c.key);
        EXPECT_EQ(result.passOn, c.passOn) << "page " << c.page << " key " << static_cast<int>(c.key);
    }
    // On page 2066 Escape leads to no close event: the page has no overlay.
    EXPECT_EQ(HubPageMachine::closeEventFor(2066), 0);
}

// A held Enter on the detail page yields no action and is not passed on, so key repeat neither
// starts a second play nor reaches other handlers.
TEST(HubKeysTest, AHeldKeyActsOnce) {
    const HubKeyResult held = hubKeyAction(kOpenDetail, Key::KEY_ENTER, false, true);
    EXPECT_EQ(held.action, HubKeyAction::None);
    EXPECT_FALSE(held.passOn);
}

}  // namespace
