/*
 * Runs the hub's online song list, a grid of cards filled from the online catalogue, opened by hub
 * event kOnlineList and left by kBackToLocal. query asks the catalogue for songs; onListChanged,
 * the catalogue's callback, resizes the list and, for an awaited request, reports failure or an
 * empty result. The _querying and _awaitingReply flags tell a callback made inside querySongs
 * apart from a later reply. Catalogue fields are read only while an OnlineChartManager is in
 * scope, and the newest-song time saved on leaving marks later songs as new on the cards.
 */
#include "SubOnlineList.h"

#include <cmath>
#include <string>

#include "GlobalConfigBase.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Logger.h"
#include "OnlineChartLoader.h"
#include "SampleManager.h"
#include "SongCoverImage.h"
#include "SongRollList.h"
#include "StageSongSelect.h"
#include "ViretaClientHttp.h"
#include "Dialogs/NotifyBar.h"
#include "Text/FieldText.h"

#include "cocos2d.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

// Text ids of the outcome messages, and how long a message stays.
constexpr int kTextOffline = 1000;
constexpr int kTextNoSongs = 8121;
constexpr int kTextListFailed = 8122;
constexpr float kMessageSeconds = 2.5f;

// What a card shows of one catalogue song, copied under the catalogue lock.
struct CardSong {
    OnlineSongMeta* entry = nullptr;
    std::string title;
    std::string cover;
    bool unseen = false;
};

// Nothing was asked of the server, or it could not be asked: no session.
bool signedOut() {
    // Signed out means offline or holding no session key.
    ViretaClientHttp* client = ViretaClientHttp::getInstance();
    return client->getState() == ViretaClientHttp::kOffline || client->getSessionKey().empty();
}

}  // namespace

SubOnlineList::~SubOnlineList() {
    // Detaches the callback so the catalogue no longer calls this list, and resets the search word
    // and mode to all modes.
    OnlineChartManager catalogue;
    catalogue->onListChanged = nullptr;
    catalogue->word.clear();
    catalogue->mode = OnlineChartLoaderCore::kAllModes;
}

void SubOnlineList::init(StageSongSelect* owner) {
    // Built on the first opening, not now.
    SongSubBase::init(owner);
    _list = nullptr;
    _headCount = 0;
    OnlineChartManager catalogue;
    // The catalogue reports every change of its rows through this callback.
    catalogue->onListChanged = [this](int count) { onListChanged(count); };
}

void SubOnlineList::onListChanged(int count) {
    bool failed = false;
    {
        OnlineChartManager catalogue;
        // A query hash of 0 counts as a failed or unsent query.
        failed = catalogue->lastQueryHash == 0;
    }
    if (_querying) {
        // Inside the query: the catalogue emptied its rows before sending, or
        // the request could not even be sent.
        if (failed) _awaitingReply = true;
    } else {
        // Outside a query a callback is the reply, so the waiting indicator goes off.
        hub()->showWaiting(false);
    }
    if (_list) {
        // Rows round up; e.g. 7 songs at 3 cards per row give 3 rows, and no cards per row give
        // none.
        _rowCount = _cellsPerRow > 0 ? (count + _cellsPerRow - 1) / _cellsPerRow : 0;
        _list->setItemCount(_rowCount, 0);
    }
    // The outcome is told once per awaited request: on the reply after query, or at once when the
    // request failed inside it.
    if (_awaitingReply && (!_querying || failed)) {
        _awaitingReply = false;
        tellOutcome(count, failed);
    }
}

void SubOnlineList::query() {
    // Read before the reset, so a repeated query still waits for the earlier reply.
    const bool waiting = _awaitingReply;
    uint64_t before = 0, after = 0;
    {
        OnlineChartManager catalogue;
        before = catalogue->lastQueryHash;
        // Reset before querySongs, so a callback inside it sets the flag only on failure.
        _awaitingReply = false;
        _querying = true;
        catalogue->querySongs();
        _querying = false;
        after = catalogue->lastQueryHash;
    }
    // A request is out when the catalogue took a new query text, or when the
    // same query is asked again before its reply came.
    _awaitingReply = after != 0 && (after != before || waiting);
    // E.g. an unchanged hash with no reply pending means nothing is out, and a hash of 0 never
    // waits; either way the indicator goes off.
    hub()->showWaiting(_awaitingReply);
}

void SubOnlineList::tellOutcome(int count, bool failed) {
    Logger::getInstance()->log("Online", "online list of %d songs%s", count, failed ? " (failed)" : "");
    if (failed) {
        // A failure names the missing session when signed out, otherwise the failed list; a
        // non-empty list shows no message.
        hub()->showMessage(I18nManager::lookup(signedOut() ? kTextOffline : kTextListFailed), kMessageError,
                           kMessageSeconds);
    } else if (count == 0) {
        hub()->showMessage(I18nManager::lookup(kTextNoSongs), kMessageInfo, kMessageSeconds);
    }
}

void SubOnlineList::open(const int* onlineId) {
    // The tree and the first query happen once; later openings ignore the online id and only show
    // the list again.
    if (!_root) {
        SubMainList::show();
        // The online list has no fixed cards and no rows until the catalogue reports.
        _headCount = 0;
        _rowCount = 0;
        if (onlineId) {
            OnlineChartManager catalogue;
            // The id's decimal digits become the search word before the first query.
            catalogue->word = std::to_string(*onlineId);
        }
        query();
    }
    if (!isShown()) {
        _root->setVisible(true);
        setShown(true);
    }
}

void SubOnlineList::leave() {
    _root->setVisible(false);
    setShown(false);
    hub()->showWaiting(false);
    _awaitingReply = false;
    // The catalogue's newest stable time is kept in config int1, under configMutex, as the
    // threshold fillRow uses for new labels.
    uint32_t newest = 0;
    {
        OnlineChartManager catalogue;
        newest = catalogue->newestStableTime;
    }
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->int1 = static_cast<int>(newest);
}

bool SubOnlineList::onEvent(int code, void* data) {
    if (code == HubEvent::kOnlineList) {
        open(static_cast<const int*>(data));
        return false;
    }
    // Other events are ignored until the list is built.
    if (!_root) return false;
    switch (code) {
        case HubEvent::kBackToLocal: leave(); break;
        case HubEvent::kRefreshOnline:
            // The list is emptied before the new query fills it.
            _list->setItemCount(0, 0);
            query();
            break;
        case HubEvent::kOpenDownload:
            // The list stays locked while the download pane is open.
            _list->_locked = true;
            slideList(true);
            break;
        case HubEvent::kCloseDownload:
            _list->_locked = false;
            slideList(false);
            break;
        default: break;
    }
    return false;
}

ui::Widget* SubOnlineList::fillRow(int row, ui::Widget* reuse) {
    ui::Widget* widget = reuse ? reuse : createRow();
    // One slot per card; data is copied while the catalogue is held, and widgets are updated after
    // it is released.
    std::vector<CardSong> songs(static_cast<size_t>(_cellsPerRow));
    {
        int newestSeen = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            newestSeen = GlobalConfigBase::getInstance()->int1;
        }
        OnlineChartManager catalogue;
        for (int i = 0; i < _cellsPerRow; ++i) {
            OnlineSongMeta* entry = catalogue->getRow(static_cast<size_t>(row * _cellsPerRow + i));
            if (!entry || !entry->song) continue;
            CardSong& song = songs[static_cast<size_t>(i)];
            song.entry = entry;
            song.title = entry->song->title;
            song.cover = entry->song->cover;
            // A song is new only once a threshold was saved (nonzero) and its uptime is later, so
            // nothing is marked before the first leave.
            song.unseen = newestSeen != 0 && entry->song->uptime > newestSeen;
        }
    }
    for (int i = 0; i < _cellsPerRow; ++i) {
        auto* card = static_cast<ui::Widget*>(widget->getChildByTag(i * kCardTagStep));
        if (!card) continue;
        const CardSong& song = songs[static_cast<size_t>(i)];
        card->setActionTag(0);
        // Empty slots get null user data and are hidden; onCellTap relies on both.
        card->setUserData(song.entry);
        card->setVisible(song.entry != nullptr);
        if (!song.entry) continue;
        static_cast<FieldText*>(card->getChildByTag(kTitle))->setText(song.title);
        // Online covers come through the picture cache; an empty address shows the placeholder.
        static_cast<SongCoverImage*>(card->getChildByTag(kCover))->AsyncImage::load(song.cover);
        card->getChildByTag(kNewLabel)->setVisible(song.unseen);
    }
    return widget;
}

void SubOnlineList::onCellTap(int row, ui::Widget* rowWidget, Vec2& point) {
    if (_cellWidth <= 0) return;
    // E.g. with cards 200 wide a tap at x 450 falls in column 2.
    const int column = static_cast<int>(std::floor(point.x / _cellWidth));
    if (column < 0 || column >= _cellsPerRow) return;
    auto* card = static_cast<ui::Widget*>(rowWidget->getChildByTag(column * kCardTagStep));
    // Hidden or empty cards take no tap.
    if (!card || !card->isVisible() || !card->getUserData()) return;
    card->getChildByTag(kNewLabel)->setVisible(false);
    Logger::getInstance()->log("Online", "picked online song at row %d column %d", row, column);
    StageSongSelect::post(HubEvent::kOpenDownload, card->getUserData());
    // The card pops from 0.9 back to full size over kPopSeconds; stopping earlier actions keeps
    // quick taps from stacking.
    card->setScale(0.9f);
    card->stopAllActions();
    card->runAction(ScaleTo::create(kPopSeconds, 1.0f));
    SampleManager::getInstance()->playEffect(kSoundClick);
}
