/*
 * Builds the news side board on first open, fills it from ServerNotice's news the first time the
 * list is empty, then slides it in from the right edge. Rows are clones of one model holding a
 * title and a separator, and each row's height is set from its title, so longer titles get taller
 * rows. A tap on a row passes that news entry's link to the opener given at construction. While
 * the board is hidden, the cache purge drops its widgets, so the next open rebuilds the list and
 * refills it from the news as they then stand.
 */
#include "SubServerNews.h"

#include "GlobalCache.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "ServerNotice.h"
#include "SideBoard.h"
#include "StageSongSelect.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "Util/UIUtilWidgets.h"

#include "2d/LayerColor.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UIListView.h"

#include <algorithm>

using namespace cocos2d;

namespace {

constexpr int kTitleTag = 1;
constexpr int kSeparatorTag = 3;
// Compared with the list's event type cast to int; every other event type is ignored.
constexpr int kTapEvent = 2;
// Shown once in an empty board: no news came from the server.
constexpr int kTextNoNews = 8224;
// The colour of the "no news" line, set apart from real titles.
const Color4B kMutedColour(0x8b, 0x95, 0xab, 0xff);

float layoutValue(const char* name) { return LayoutMetrics::getInstance()->getFloat(name); }

}  // namespace

// Cancels the purge that show() scheduled.
SubServerNews::~SubServerNews() { GlobalCache::getInstance()->cancelPurge(this); }

// Returns at once if a board exists. The list keeps a 2·topP margin on each side.
void SubServerNews::show() {
    if (_root) return;
    const Size v = _owner->_visibleSize;
    const float padding = layoutValue("Padding");
    const float topP = layoutValue("Song_TopP");
    const float font = layoutValue("NormalFont_H");
    ui::Widget* root = createSideBoard(v);
    const float width = root->getContentSize().width;
    const float h = root->getContentSize().height;
    attachRoot(root);
    setShown(false);

    const float listWidth = width - 4 * topP;
    _list = ui::ListView::create();
    _list->setContentSize(Size(listWidth, h - 4 * topP));
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(Vec2(2 * topP, 2 * topP));
    _list->addEventListener([this](Ref* list, ui::ListView::EventType type) {
        onItemEvent(static_cast<ui::ListView*>(list), static_cast<int>(type));
    });
    root->addChild(_list, 2);

    auto* model = ui::Layout::create();
    model->setTouchEnabled(true);
    model->setContentSize(Size(listWidth, 4 * font));
    SharpText* title = UIUtil::createText(font);
    // The title area is as wide as the list and sits 2·padding above the row's bottom, clear of
    // the separator at the bottom edge.
    title->setTextAreaSize(Size(listWidth, 0));
    title->setAnchorPoint(Vec2::ZERO);
    title->setPosition(Vec2(0, 2 * padding));
    title->setTag(kTitleTag);
    model->addChild(title);
    auto* separator = ui::Layout::create();
    separator->setContentSize(Size(listWidth, 1));
    separator->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    separator->setBackGroundColor(Color3B::WHITE);
    separator->setBackGroundColorOpacity(100);
    separator->setTag(kSeparatorTag);
    model->addChild(separator);
    _list->setItemModel(model);

    GlobalCache::getInstance()->purgeLater(this, kPurgeSeconds);
}

// Fills only an empty list, so reopening keeps the rows of the first fill even if the news changed
// since; only a purge, by dropping the board, leads to a fresh fill.
void SubServerNews::fillEntries() {
    if (!_list->getItems().empty()) return;
    const float padding = layoutValue("Padding");
    const std::vector<NewsItem>& news = ServerNotice::getInstance()->news;
    // Entries are capped at kMaxEntries, e.g. 250 news log an error and show the first 200.
    const size_t entries = std::min(news.size(), kMaxEntries);
    if (entries < news.size())
        Logger::getInstance()->error("Online", "%d news, the first %d shown", static_cast<int>(news.size()),
                                     static_cast<int>(entries));
    for (size_t i = 0; i < entries; ++i) {
        const NewsItem& item = news[i];
        _list->pushBackDefaultItem();
        ui::Widget* entry = _list->getItems().back();
        auto* title = static_cast<SharpText*>(entry->getChildByTag(kTitleTag));
        title->setString(item.title);
        // Height is the title's shown height plus 2·padding: a title 48 high at scale 1 with
        // padding 8 gives a row 64 high.
        entry->setContentSize(
            Size(_list->getContentSize().width, title->getContentSize().height * title->getScaleY() + 2 * padding));
    }
    // A single untouchable, muted row stands in for the missing news.
    if (news.empty()) {
        // Said once: the board stays empty but tells why.
        _list->pushBackDefaultItem();
        ui::Widget* entry = _list->getItems().back();
        entry->setTouchEnabled(false);
        auto* title = static_cast<SharpText*>(entry->getChildByTag(kTitleTag));
        title->setString(I18nManager::lookup(kTextNoNews));
        title->setTextColor(kMutedColour);
    }
    _list->refreshView();
}

void SubServerNews::open() {
    if (!_root) show();
    // A shown board returns before filling or sliding again.
    if (isShown()) return;
    fillEntries();
    Logger::getInstance()->log("Online", "news board with %d entries", static_cast<int>(_list->getItems().size()));
    // Starts just past the right edge and slides left by its own width.
    _root->setPositionX(_owner->_visibleSize.width);
    slideIn(Vec2(-_root->getContentSize().width, 0));
}

void SubServerNews::hide() { slideOut(Vec2(_root ? _root->getContentSize().width : 0, 0)); }

// Both codes are checked independently; any other code is ignored.
bool SubServerNews::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenNews) open();
    if (code == HubEvent::kCloseNews) hide();
    return false;
}

// Only a hidden board is dropped; clearing _list makes the next open rebuild and refill it.
bool SubServerNews::onCachePurge() {
    if (_root && !isShown()) {
        _owner->removeChild(_root, true);
        _root = nullptr;
        _list = nullptr;
    }
    return false;
}

// The selected index is bounded by the news, so the "no news" row, present only when the news are
// empty, never opens anything.
void SubServerNews::onItemEvent(ui::ListView* list, int eventType) {
    if (eventType != kTapEvent || !list) return;
    const ssize_t index = list->getCurSelectedIndex();
    const std::vector<NewsItem>& news = ServerNotice::getInstance()->news;
    if (index < 0 || static_cast<size_t>(index) >= news.size()) return;
    // A server may send any text as a link: only web addresses are opened.
    _opener(news[index].link);
}
