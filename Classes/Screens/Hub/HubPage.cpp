/*
 * Tracks which hub overlay is open from the codes of posted hub events. It also tells the stage
 * what to do besides changing the page. onEvent updates the stored page and returns the effect
 * flags for that code. closeEventFor maps a page back to the event that closes it; the stage posts
 * that event, and it then comes back through onEvent like any other.
 */
#include "HubPage.h"

using namespace HubEvent;

HubEventEffect HubPageMachine::onEvent(int32_t code) {
    HubEventEffect effect;
    switch (code) {
        case kList:
        case kCloseDetail:
            _page = kList;
            effect.closeDetail = true;
            break;
        case kOpenDetail:
        case kOpenDownload:
            _page = code;
            effect.showDetail = true;
            break;
        case kCloseDownload:
            _page = kOnlineList;
            effect.closeDetail = true;
            break;
        case kCloseMods:
        case kCloseCharts:
        // Closing a pane that was opened from the detail page goes back to detail. There are no
        // flags because the detail stays shown.
        case kCloseOptions: _page = kOpenDetail; break;
        case kCloseMessages:
            _page = kList;
            effect.dimOff = true;
            break;
        case kBackToLocal:
            _page = kList;
            effect.refreshList = true;
            effect.spinnerOff = true;
            break;
        case kCloseQuest:
        case kCloseChat:
        case kCloseMenu:
        // These overlays close straight back to the list without touching the dim or the detail.
        case kCloseNews: _page = kList; break;
        case kOpenShortcut:
        case kOpenShortcutSecond:
            _page = code;
            effect.dimOn = true;
            break;
        case kCloseShortcut:
        case kCloseShortcutSecond:
            _page = kList;
            effect.dimOff = true;
            break;
        // kPlay leaves the page as it is.
        case kPlay: effect.startPlay = true; break;
        // While the online list is shown, a refresh changes neither the page nor the local list.
        case kRefreshList: effect.refreshList = _page != kOnlineList; break;
        default:
            // Every other code, opening codes included, only becomes the page.
            _page = code;
            break;
    }
    return effect;
}

int32_t HubPageMachine::closeEventFor(int32_t page) {
    switch (page) {
        case kOpenDetail:
        case kOpenDownload:
        case kOpenMods:
        case kOpenCharts:
        case kOpenOptions:
        case kOpenMessages:
        case kOpenQuest:
        case kOpenChat:
        case kOpenMenu:
        // Each of these has its close code at the next number, e.g. kOpenMods 2053 gives
        // kCloseMods 2054.
        case kOpenNews: return page + 1;
        case kOpenShortcut:
        // Both shortcut pages close with kCloseShortcut, which onEvent handles the same way as
        // kCloseShortcutSecond.
        case kOpenShortcutSecond: return kCloseShortcut;
        default: return 0;
    }
}
