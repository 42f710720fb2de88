#pragma once
#include <cstdint>

// Hub events, posted on notification key 2048 by the hub's panes and by the
// hub itself. Open codes are odd; the close code of an overlay is the next
// even number. The code of the last event is the hub page.
namespace HubEvent {
constexpr int32_t kKey = 2048;
constexpr int32_t kList = 2048;
constexpr int32_t kOpenDetail = 2049;
constexpr int32_t kCloseDetail = 2050;
constexpr int32_t kOpenDownload = 2051;
constexpr int32_t kCloseDownload = 2052;
constexpr int32_t kOpenMods = 2053;
constexpr int32_t kCloseMods = 2054;
constexpr int32_t kOpenCharts = 2055;
constexpr int32_t kCloseCharts = 2056;
constexpr int32_t kOpenOptions = 2059;
constexpr int32_t kCloseOptions = 2060;
constexpr int32_t kOpenMessages = 2061;
constexpr int32_t kCloseMessages = 2062;
constexpr int32_t kOnlineList = 2063;
constexpr int32_t kBackToLocal = 2064;
constexpr int32_t kOpenQuest = 2071;
constexpr int32_t kCloseQuest = 2072;
constexpr int32_t kOpenChat = 2073;
constexpr int32_t kCloseChat = 2074;
constexpr int32_t kOpenMenu = 2075;
constexpr int32_t kCloseMenu = 2076;
constexpr int32_t kOpenNews = 2077;
constexpr int32_t kCloseNews = 2078;
constexpr int32_t kOpenShortcut = 2079;
constexpr int32_t kCloseShortcut = 2080;
constexpr int32_t kOpenShortcutSecond = 2081;
constexpr int32_t kCloseShortcutSecond = 2082;
constexpr int32_t kPlay = 2083;
constexpr int32_t kRefreshList = 2084;
constexpr int32_t kRefreshOnline = 2085;
constexpr int32_t kRecordsChanged = 2086;
}  // namespace HubEvent

// What the hub stage itself does on one hub event, besides the page change.
struct HubEventEffect {
    bool showDetail = false;
    bool closeDetail = false;
    bool dimOn = false;
    bool dimOff = false;
    bool spinnerOff = false;
    // Rebuild the local list from the library's filtered list, from the top.
    bool refreshList = false;
    // Dim and loading layers up, preview stopped, play start scheduled.
    bool startPlay = false;
};

// The hub page: a record of which overlay is open, changed by hub events.
class HubPageMachine {
public:
    int32_t page() const { return _page; }
    HubEventEffect onEvent(int32_t code);
    // The event that closes the overlay of a page (what a tap on the dim
    // layer or Escape posts); 0 when the page has none.
    static int32_t closeEventFor(int32_t page);

private:
    int32_t _page = HubEvent::kList;
};
