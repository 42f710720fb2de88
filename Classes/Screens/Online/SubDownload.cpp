/*
 * Runs the store pane of one online song, with the song's cover and details at the top, its charts
 * from the online catalogue as rows below, and a download per row with its progress. init installs
 * this pane as the catalogue's receiver of song-info and progress callbacks. open fills the
 * header, clears the rows, shows a spinner and slides the pane in, asking for the chart list only
 * when the slide ends. onSongInfo builds the rows, a row click starts a download, and onProgress
 * updates the matching row. show builds the widget tree and onCachePurge drops it while the pane
 * is hidden, so open rebuilds it when needed.
 */
#include "SubDownload.h"

#include "ChartManager.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Images/AsyncCoverImage.h"
#include "Logger.h"
#include "OnlineChartLoader.h"
#include "PreviewManager.h"
#include "Readers/ReaderText.h"
#include "ServerConfig.h"
#include "SideBoard.h"
#include "StageSongSelect.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "ViretaClientHttp.h"
#include "Dialogs/RichDialog.h"
#include "Widgets/GeneralButton.h"

#include "cocos2d.h"
#include "ui/UILayout.h"
#include "ui/UIListView.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

using namespace cocos2d;

namespace {

// Text ids looked up through I18nManager for the buttons, the one-time all-charts notice and the
// two failure notices.
constexpr int kTextAllCharts = 122;
constexpr int kTextWebPage = 123;
constexpr int kTextAllChartsNotice = 1038;
constexpr int kTextOffline = 1000;
constexpr int kTextNetworkError = 1019;
// The all-charts notice takes half the screen's height.
constexpr float kNoticeHeightShare = 0.5f;
// The song lines under the title are cut to this many bytes.
constexpr int kSongLineLimit = 37;
// Limit passed with a row's version and creator texts.
constexpr int kRowTextLimit = 40;
// The cover row takes at most this share of the pane's height, as on the detail pane.
constexpr float kCoverShare = 0.27f;
// Grey is used for every text on a held row; red and green colour the state text of failed and
// held rows.
const Color3B kHeldGrey(166, 166, 166);
const Color3B kFailedRed(0xff, 0x5d, 0x5d);
const Color3B kSuccessGreen(0x5a, 0xd6, 0x7d);
// Alpha of a row's progress bar and of the line under each row.
constexpr uint8_t kBarOpacity = 160;
constexpr uint8_t kSeparatorOpacity = 160;

// The one pane whose handlers the catalogue calls; a pane of a hub being
// torn down clears them only while they are still its own.
SubDownload* s_installed = nullptr;

// A layout metric, or the fallback HubArt gives back for it.
float metric(const char* name, float fallback) { return HubArt::metric(name, fallback); }

// Text from the server goes through validUtf8 before it is displayed.
std::string clean(const std::string& text) { return ReaderText::validUtf8(text); }

// Typed lookup by tag; null when the parent is null, the tag is absent or the child is of another
// type.
template<class Node> Node* child(cocos2d::Node* parent, int tag) {
    return parent ? dynamic_cast<Node*>(parent->getChildByTag(tag)) : nullptr;
}

// Sets anchor and position and hands the node back, so it can go straight into addChild.
Node* placed(Node* node, const Vec2& anchor, const Vec2& at) {
    node->setAnchorPoint(anchor);
    node->setPosition(at);
    return node;
}

}  // namespace

SubDownload::SubDownload(LinkOpener opener) : _opener(std::move(opener)) {}

// Drops any pending purge of this pane. The catalogue callbacks are cleared only while this is the
// installed pane, so the handlers of a newer pane stay in place.
SubDownload::~SubDownload() {
    GlobalCache::getInstance()->cancelPurge(this);
    if (s_installed != this) return;
    s_installed = nullptr;
    OnlineChartManager manager;
    manager->onSongInfo = nullptr;
    manager->onProgress = nullptr;
}

// Forgets the widgets of any earlier tree and makes this the installed pane. The callbacks capture
// this, so they must be cleared before the pane is destroyed, which the destructor does.
void SubDownload::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _list = nullptr;
    _spinner = nullptr;
    _arrow = nullptr;
    _songId = 0;
    _rows.clear();
    s_installed = this;
    OnlineChartManager manager;
    manager->onSongInfo = [this](int songId, OnlineSongMeta* song) { onSongInfo(songId, song); };
    manager->onProgress = [this](int songId, int chartId, int value) { onProgress(songId, chartId, value); };
}

// Builds a new tree on each call; open calls it only when no tree exists. P is the top padding, F
// the font height and C the cover height, which is the cover metric capped at 27% of the pane: H
// 900 gives min(240, 243) = 240.
void SubDownload::show() {
    const Size visible = _owner->_visibleSize;
    ui::Widget* root = createSideBoard(visible);
    root->setActionTag(0);
    attachRoot(root);
    const float W = root->getContentSize().width;
    const float H = root->getContentSize().height;
    const float P = metric("Song_TopP", 6);
    const float F = metric("NormalFont_H", 24);
    const float C = std::min(metric("Song_Cover_H", 240), H * kCoverShare);
    const Size leftButton(metric("Song_ButtonL", 260), metric("Song_Button_H", 56));
    const Size rightButton(metric("Song_ButtonR_W", 200), leftButton.height);

    AsyncCoverImage* cover = AsyncCoverImage::create();
    cover->_defaultImage = "song-default-bg.jpg";
    // One pixel inside the 1.5C by C frame. The centre below is the frame's centre, so with C 240
    // and P 6 the frame hangs from (12, H-12) and the cover centres at (192, H-132).
    cover->_fitSize = Size(1.5f * C - 1, C - 1);
    cover->setRoundStyle(AsyncImage::kRoundRect, 10);
    root->addChild(placed(cover, Vec2(0.5f, 0.5f), Vec2(0.75f * C + 2 * P, H - 2 * P - 0.5f * C)), 2, kCover);
    // The frame's fill lies under the cover, which would hide it from above.
    ui::Widget* frame = HubArt::panel("ui-border-half.png", "UI_Border_Rect", Size(1.5f * C, C));
    root->addChild(placed(frame, Vec2(0, 1), Vec2(2 * P, H - 2 * P)), 1);

    // The text column starts 2P right of the frame; the title, artist, tempo and id lines step
    // down about 0.2C each.
    const float textLeft = 1.5f * C + 4 * P;
    const float textWidth = W - 2 * P - textLeft;
    const float top = H - 2 * P;
    RollText* title = UIUtil::createRollText(0.18f * C);
    title->setSize(Size(textWidth, 0.2f * C));
    title->setScrollMode(RollText::kMarquee);
    root->addChild(placed(title, Vec2(0, 1), Vec2(textLeft, top)), 2, kTitle);
    root->addChild(placed(HubArt::text("", 0.12f * C), Vec2(0, 1), Vec2(textLeft, top - 0.22f * C)), 2, kArtist);
    root->addChild(placed(HubArt::text("", 0.1f * C, HubArt::kMuted), Vec2(0, 1), Vec2(textLeft, top - 0.42f * C)), 2,
                   kTempo);
    root->addChild(placed(HubArt::text("", 0.1f * C, HubArt::kMuted), Vec2(0, 1), Vec2(textLeft, top - 0.62f * C)), 2,
                   kSongId);

    // The list hangs 2P below the frame and ends P above the buttons. Its bottom is (H-4P-C) minus
    // this height, which is 3P plus the button height, while the buttons reach up to 2P plus that
    // height.
    const Size listSize(W - 4 * P, H - 7 * P - C - leftButton.height);
    _list = ui::ListView::create();
    _list->setContentSize(listSize);
    _list->setDirection(ui::ScrollView::Direction::VERTICAL);
    _list->addEventListener([this](Ref*, ui::ListView::EventType type) { onListEvent(static_cast<int>(type)); });
    root->addChild(placed(_list, Vec2(0, 1), Vec2(2 * P, H - 4 * P - C)), 2);

    // Shown while a chart list is awaited. It sits halfway between the pane's bottom and the
    // list's top and turns once a second with a one-second pause between turns.
    _spinner = HubArt::picture("song-loading.png", 0.3f * C);
    _spinner->setPosition(Vec2(W / 2, (H - 4 * P - C) / 2));
    _spinner->setVisible(false);
    _spinner->runAction(
        RepeatForever::create(Sequence::create(RotateBy::create(1.0f, 360), DelayTime::create(1.0f), nullptr)));
    root->addChild(_spinner, 3);
    // Marks a list that is taller than its view; fillRows sets its visibility.
    _arrow = HubArt::picture("ui-arrow-down.png", F);
    _arrow->setAnchorPoint(Vec2(0.5f, 0));
    _arrow->setPosition(Vec2(W / 2, _list->getPositionY() - listSize.height));
    _arrow->setVisible(false);
    root->addChild(_arrow, 3);
    // The notice wraps within the list's width less 4P and shares the spinner's spot, standing in
    // for the rows when no list can be shown.
    SharpText* notice = HubArt::text("", F * 0.75f, HubArt::kMuted);
    notice->setTextAreaSize(Size(listSize.width - 4 * P, 0));
    notice->setTextHorizontalAlignment(TextHAlignment::CENTER);
    notice->setVisible(false);
    root->addChild(placed(notice, Vec2(0.5f, 0.5f), _spinner->getPosition()), 3, kNotice);

    // Buttons act on BEGAN, the moment the touch goes down, and pass their tag to onButton.
    auto makeButton = [this, root, F](int text, const Size& size, int tag, const Vec2& anchor, const Vec2& at) {
        GeneralButton* button = GeneralButton::create();
        button->initWithSize(size, F);
        button->setText(I18nManager::lookup(text));
        button->setTouchEnabled(true);
        button->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) onButton(tag);
        });
        root->addChild(placed(button, anchor, at), 2, tag);
    };
    makeButton(kTextWebPage, leftButton, kWebButton, Vec2::ZERO, Vec2(2 * P, 2 * P));
    makeButton(kTextAllCharts, rightButton, kAllButton, Vec2(1, 0), Vec2(W - 2 * P, 2 * P));

    // GlobalCache later calls onCachePurge, which drops this tree if the pane is hidden at that
    // time.
    GlobalCache::getInstance()->purgeLater(this, kPurgeSeconds);
}

bool SubDownload::onCachePurge() {
    // Only a built, hidden tree is removed, and every widget pointer and the rows are reset so
    // that open builds anew; _songId is kept. The return is always false.
    if (_root && !isShown()) {
        _owner->removeChild(_root, true);
        _root = nullptr;
        _list = nullptr;
        _spinner = nullptr;
        _arrow = nullptr;
        _rows.clear();
    }
    return false;
}

// Slides right by the pane width, or by zero when no tree exists.
void SubDownload::hide() { slideOut(Vec2(_root ? _root->getContentSize().width : 0, 0)); }

// Opening takes the song as its data. Closing also undims the hub and returns to the menu music.
bool SubDownload::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenDownload) open(static_cast<OnlineSongMeta*>(data));
    if (code == HubEvent::kCloseDownload) {
        hide();
        hub()->setDimmed(false);
        PreviewManager::getInstance()->playMenuMusic();
    }
    return false;
}

// A null song, or a pane that is already shown, leaves everything as it is. The header is filled
// inside the catalogue handle's scope, and a song without its row stops here before any slide.
void SubDownload::open(OnlineSongMeta* song) {
    if (!_root) show();
    if (!song || isShown()) return;
    {
        OnlineChartManager manager;
        if (!song->song) return;
        showSong(*song);
    }
    clearRows();
    _spinner->setVisible(true);

    setShown(true);
    _root->setVisible(true);
    _root->stopAllActions();
    const float width = _root->getContentSize().width;
    _root->setPositionX(_owner->_visibleSize.width);
    // The query runs only after the slide ends and captures the id by value rather than the pane;
    // the reply arrives through onSongInfo.
    const int32_t songId = _songId;
    _root->runAction(Sequence::create(EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(-width, 0)), kEaseRate),
                                      CallFunc::create([songId] {
                                          OnlineChartManager manager;
                                          manager->queryCharts(songId, false);
                                      }),
                                      nullptr));
    hub()->setDimmed(true);
    Logger::getInstance()->log("Online", "store pane for song %d", _songId);
}

// Sets the song id that every later callback is matched against. A negative length counts as 0,
// 185 seconds prints as 3:05, and the BPM shows one decimal.
void SubDownload::showSong(const OnlineSongMeta& song) {
    const SongRow& row = *song.song;
    _songId = row.id;
    // An online cover: relative addresses belong to the image server.
    static_cast<AsyncCoverImage*>(_root->getChildByTag(kCover))->AsyncImage::load(row.cover);
    if (auto* title = child<RollText>(_root, kTitle)) {
        title->setString(clean(row.title));
        title->scrollStep(0);
    }
    setText(kArtist, clean(row.artist), kSongLineLimit);
    const int length = std::max(0, row.length);
    char line[96];
    std::snprintf(line, sizeof line, "BPM:%.1f   Length:%d:%02d", static_cast<double>(row.bpm), length / 60,
                  length % 60);
    setText(kTempo, line, kSongLineLimit);
    std::snprintf(line, sizeof line, "Song ID: %d", row.id);
    setText(kSongId, line, kSongLineLimit);
}

// A missing label is skipped.
void SubDownload::setText(int tag, const std::string& text, int limit) {
    if (auto* label = child<SharpText>(_root, tag)) label->setString(text, limit);
}

SharpText* SubDownload::notice() const { return child<SharpText>(_root, kNotice); }

const StoreRow* SubDownload::row(size_t index) const { return index < _rows.size() ? &_rows[index].row : nullptr; }

// Rows and list items are cleared together, which keeps _rows[i] the entry of list item i; the
// arrow and the notice are hidden with them.
void SubDownload::clearRows() {
    _rows.clear();
    if (_list) _list->removeAllItems();
    if (_arrow) _arrow->setVisible(false);
    if (SharpText* line = notice()) line->setVisible(false);
}

void SubDownload::showNotice(const std::string& text) {
    SharpText* line = notice();
    if (!line) return;
    line->setString(text);
    line->setVisible(true);
}

// Callbacks for another song, or ones that arrive after a purge, are dropped. A null song means
// there is no usable list: the notice shows the network error when the client counts as online and
// the offline text otherwise.
void SubDownload::onSongInfo(int songId, OnlineSongMeta* song) {
    if (!_root || songId != _songId) return;
    _spinner->setVisible(false);
    if (!song) {
        // The server could not be reached or sent no usable chart list.
        const bool online = ViretaClientHttp::getInstance()->isOnline();
        clearRows();
        showNotice(I18nManager::lookup(online ? kTextNetworkError : kTextOffline));
        Logger::getInstance()->log("Online", "no chart list for song %d", songId);
        return;
    }
    fillRows(songId);
}

// Without a cached chart list nothing changes. The loop stops at the first null chart.
void SubDownload::fillRows(int32_t songId) {
    OnlineChartManager manager;
    RowList<ChartRow>* charts = manager->getSongCharts(songId);
    if (!charts) return;
    clearRows();
    const float F = metric("NormalFont_H", 24);
    const float pad = metric("Padding", 8);
    for (const auto& chart : *charts) {
        if (!chart) break;
        bool held = false;
        {
            ChartManager library;
            // Held means the local library already has this song and chart id; a chart id of 0 is
            // never looked up.
            held = chart->cid > 0 &&
                   library->findChart(static_cast<uint32_t>(songId), static_cast<uint32_t>(chart->cid)) != nullptr;
        }
        Entry entry;
        entry.chartId = chart->cid;
        // A time below 1 or a zero chart id marks the chart unavailable. Otherwise a held chart is
        // marked held, and any other chart keeps the entry's initial state.
        if (chart->time < 1 || chart->cid == 0)
            entry.row.state = StoreRowState::kUnavailable;
        else if (held)
            entry.row.state = StoreRowState::kHeld;
        ui::Widget* item = makeItem();
        // Unavailable rows get tag 0, or the chart's time when that is negative. Other rows get
        // the chart id, which showRow replaces with kHeldTag on held rows.
        item->setTag(entry.row.state == StoreRowState::kUnavailable ? std::min(chart->time, 0) : chart->cid);
        Node* mode = HubArt::picture("mode" + std::to_string(chart->mode) + ".png", 4 * F - 2 * pad);
        item->addChild(placed(mode, Vec2(0, 0.5f), Vec2(pad, 2 * F)), 2, kModeIcon);
        // Types above 2 share the type-2 icon, so type 5 uses song-type-2.png.
        const int type = chart->type <= 2 ? chart->type : 2;
        Node* status = HubArt::picture("song-type-" + std::to_string(type) + ".png", 0.9f * F);
        item->addChild(placed(status, Vec2(0, 0.5f), Vec2(pad + 4 * F, 2.8f * F)), 2, kStatusIcon);
        static_cast<SharpText*>(item->getChildByTag(kVersion))->setString(clean(chart->version), kRowTextLimit);
        static_cast<SharpText*>(item->getChildByTag(kCreator))->setString(clean(chart->creator), kRowTextLimit);
        static_cast<SharpText*>(item->getChildByTag(kSize))->setString(storeSizeText(chart->size, chart->playCount));
        _list->pushBackCustomItem(item);
        _rows.push_back(entry);
        // The entry is pushed right after its item, so showRow's index reaches the matching pair.
        showRow(_rows.size() - 1);
    }
    _list->refreshView();
    // Every row is 4F tall: with F 24, six rows take 576 and show the arrow under a list 500 high.
    const float rowsHeight = static_cast<float>(_rows.size()) * 4 * F;
    _arrow->setVisible(rowsHeight > _list->getContentSize().height);
    // Also reached when the first chart is null, since the loop stops there.
    if (_rows.empty()) showNotice("The server lists no chart of this song.");
    Logger::getInstance()->log("Online", "store rows for song %d: %d", songId, static_cast<int>(_rows.size()));
}

// Builds one 4F row with its fixed parts; fillRows adds the mode and type icons and fills in the
// texts. The progress bar lies under everything at z 0, the separator at z 1, and the texts and
// icon at z 2.
ui::Widget* SubDownload::makeItem() const {
    const float width = _list->getContentSize().width;
    const float F = metric("NormalFont_H", 24);
    const float pad = metric("Padding", 8);
    auto* item = ui::Layout::create();
    item->setContentSize(Size(width, 4 * F));
    item->setTouchEnabled(true);

    auto* bar = ui::Layout::create();
    bar->setContentSize(Size(width, 4 * F));
    bar->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    bar->setBackGroundColor(HubArt::kChosen);
    bar->setBackGroundColorOpacity(kBarOpacity);
    bar->setVisible(false);
    item->addChild(placed(bar, Vec2::ZERO, Vec2::ZERO), 0, kProgressBar);

    const float textLeft = pad + 5.2f * F;
    item->addChild(placed(HubArt::text("", 0.9f * F), Vec2(0, 0.5f), Vec2(textLeft, 2.8f * F)), 2, kVersion);
    item->addChild(placed(HubArt::text("", 0.7f * F, HubArt::kMuted), Vec2(0, 0.5f), Vec2(pad + 4 * F, 1.1f * F)), 2,
                   kCreator);
    item->addChild(placed(HubArt::text("", 0.7f * F, HubArt::kMuted), Vec2(1, 0.5f), Vec2(width - 3.2f * F, 2.8f * F)),
                   2, kSize);
    item->addChild(placed(HubArt::text("", 0.7f * F), Vec2(1, 0.5f), Vec2(width - 3.2f * F, 1.1f * F)), 2, kRowState);
    Node* icon = HubArt::picture("song-download.png", 2 * F);
    item->addChild(placed(icon, Vec2(1, 0.5f), Vec2(width - pad, 2 * F)), 2, kDownloadIcon);

    auto* separator = ui::Layout::create();
    separator->setContentSize(Size(width, 1));
    separator->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    separator->setBackGroundColor(Color3B::WHITE);
    separator->setBackGroundColorOpacity(kSeparatorOpacity);
    item->addChild(placed(separator, Vec2::ZERO, Vec2::ZERO), 1);
    return item;
}

void SubDownload::showRow(size_t index) {
    ui::Widget* item = _list ? _list->getItem(static_cast<ssize_t>(index)) : nullptr;
    if (!item || index >= _rows.size()) return;
    const StoreRow& row = _rows[index].row;
    const bool held = row.state == StoreRowState::kHeld;
    const bool busy = row.isBusy();
    // Held rows take kHeldTag in place of the chart id.
    if (held) item->setTag(kHeldTag);
    const bool showBar = row.state == StoreRowState::kDownloading || row.state == StoreRowState::kImporting;
    // The version always uses the normal text colour; creator and size change from muted to normal
    // while the bar shows. Held rows turn all three grey.
    for (int tag : {kVersion, kCreator, kSize}) {
        auto* text = static_cast<SharpText*>(item->getChildByTag(tag));
        // Muted grey would not read on the progress bar.
        const Color3B normal = tag == kVersion || showBar ? HubArt::kText : HubArt::kMuted;
        text->setTextColor(Color4B(held ? kHeldGrey : normal));
    }
    Node* icon = item->getChildByTag(kDownloadIcon);
    // The download icon hides on unavailable and held rows and is tinted while a download is busy.
    icon->setVisible(row.state != StoreRowState::kUnavailable && !held);
    icon->setColor(busy ? HubArt::kChosen : Color3B::WHITE);
    Node* bar = item->getChildByTag(kProgressBar);
    bar->setVisible(showBar);
    // The bar is anchored at its left, so 45 percent scales it to 0.45 of the row, measured from
    // the left edge.
    if (showBar) bar->setScaleX(static_cast<float>(row.percent) / 100.0f);
    auto* state = static_cast<SharpText*>(item->getChildByTag(kRowState));
    state->setString(row.stateText());
    // Later checks win: unavailable over held, held over failed, and failed over the default
    // accent.
    Color3B colour = HubArt::kAccent;
    if (row.state == StoreRowState::kFailed) colour = kFailedRed;
    if (held) colour = kSuccessGreen;
    if (row.state == StoreRowState::kUnavailable) colour = HubArt::kMuted;
    state->setTextColor(Color4B(colour));
}

void SubDownload::onListEvent(int eventType) {
    // Only item clicks on a built list, with an index inside _rows, count.
    if (eventType != static_cast<int>(ui::ListView::EventType::ON_ITEM_CLICKED) || !_list) return;
    const ssize_t index = _list->getCurSelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= _rows.size()) return;
    Entry& entry = _rows[static_cast<size_t>(index)];
    if (entry.row.state == StoreRowState::kUnavailable) {
        hub()->showError("Can't download this chart");
        return;
    }
    // When startDownload refuses, the row and the catalogue are left alone; otherwise the row is
    // redrawn before the download is asked for.
    if (!entry.row.startDownload()) return;
    showRow(static_cast<size_t>(index));
    Logger::getInstance()->log("Online", "download of chart %d asked", entry.chartId);
    OnlineChartManager manager;
    manager->download(_songId, entry.chartId);
}

void SubDownload::onProgress(int songId, int chartId, int value) {
    // Any negative value also reports a failure through the hub, and it is still applied to the
    // row.
    if (!_root || songId != _songId) return;
    if (value < 0) hub()->showError(storeFailureText(value));
    for (size_t i = 0; i < _rows.size(); ++i) {
        StoreRowState state = _rows[i].row.state;
        // A download may also have begun before the pane opened (or elsewhere).
        if (_rows[i].chartId != chartId || state == StoreRowState::kHeld || state == StoreRowState::kUnavailable)
            continue;
        _rows[i].row.applyProgress(value);
        showRow(i);
        if (value == kProgressImported) Logger::getInstance()->log("Online", "chart %d is in the library", chartId);
        return;
    }
}

void SubDownload::onButton(int tag) {
    // The web page is the web server address plus "song/" and the id, so song 42 opens
    // ".../song/42"; with no song the button does nothing.
    if (tag == kWebButton && _songId != 0) {
        _opener(ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "song/" + std::to_string(_songId));
    }
    if (tag == kAllButton) queryAllCharts();
}

// The first press ever shows the notice and does not query. The flag is set under configMutex
// before the dialog appears, so the notice comes only once. Later presses drop the cached chart
// list and ask the catalogue again, this time with the second argument true.
void SubDownload::queryAllCharts() {
    bool noticed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        noticed = (config->introMask & kAllChartsNoticed) != 0;
        config->introMask |= kAllChartsNoticed;
    }
    if (!noticed) {
        RichDialog* dialog = RichDialog::createWithSize(Size(0, _owner->_visibleSize.height * kNoticeHeightShare));
        dialog->addText(I18nManager::lookup(kTextAllChartsNotice), -1);
        dialog->addButton("Close", -1, -1);
        hub()->showDialog(dialog);
        return;
    }
    if (_songId == 0 || !_root) return;
    clearRows();
    _spinner->setVisible(true);
    OnlineChartManager manager;
    manager->clearSongCharts(_songId);
    manager->queryCharts(_songId, true);
}
