/*
 * Lays out the hub's song grid as rows of cards inside a SongRollList and turns taps and arrow
 * keys into song picks. show() sizes the cells from the owner's width and gives the list a row
 * factory (fillRow) and a click handler (onCellTap); createRow builds a row's cards once, and
 * fillCard refills them whenever a row is reused. The first _headCount flat indices are fixed
 * shortcut cards, and the library's songs follow them. A flat index k sits at row k / _cellsPerRow
 * and column k % _cellsPerRow, and _cursor holds the keyboard-highlighted index, with -1 meaning
 * none. Picking a song writes the hub selection and posts kOpenDetail; a song without charts opens
 * a dialog, whose answer reaches onDialogResult through _pendingSet.
 */
#include "SubMainList.h"

#include <cmath>

#include "ChartManager.h"
#include "ChartSet.h"
#include "CoverPath.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "ParserUtil.h"
#include "PreviewManager.h"
#include "SampleManager.h"
#include "SongCoverImage.h"
#include "SongRollList.h"
#include "StageSongSelect.h"
#include "Dialogs/RichDialog.h"
#include "Text/FieldText.h"
#include "Util/UIUtilText.h"
#include "cocos2d.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

constexpr int kSoundHover = 6;
constexpr uint8_t kCoverOpacity = 200;
constexpr uint8_t kLayer0Opacity = 80;
constexpr int kTextFirstCard = 111;
constexpr int kTextSecondCard = 112;
constexpr int kTextRescanTitle = 1024;
constexpr int kTextRescan = 1025;
constexpr int kTextDelete = 1026;
constexpr int kTextCancel = 1021;
constexpr int kTextNoChartTitle = 1029;
constexpr int kTextMakeChart = 1020;
constexpr float kSideNudge = 50.0f;
constexpr float kSlideSeconds = 0.2f;
const char* const kFixedCovers[2] = {"song-chart-bg.jpg", "song-create-bg.jpg"};

// Ceiling division: 23 items over 5 cells give 5 rows, the last one partly filled. Zero cells per
// row yield zero rows rather than a division by zero.
int rowsFor(int items, int cells) { return cells > 0 ? (items + cells - 1) / cells : 0; }

}  // namespace

// The fixed shortcut cards count as present until refresh() sees an active search.
void SubMainList::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _list = nullptr;
    _pendingSet = nullptr;
    _headCount = kFixedCards;
    show();
}

void SubMainList::show() {
    const Size size = _owner->getContentSize();
    auto* root = ui::Widget::create();
    root->setContentSize(size);
    root->setAnchorPoint(Vec2::ZERO);
    root->setActionTag(1);
    attachRoot(root);

    const float pad = HubArt::metric("Padding", 8);
    _itemWidth = HubArt::metric("Song_Item_W", 180);
    // Cells are 10% wider than a card, which leaves a gap between neighbours.
    _cellWidth = _itemWidth * 1.1f;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("song-bg-layer0.png");
    _backgroundScale = frame ? _itemWidth / frame->getOriginalSize().width : 1.0f;
    // About 85% of the width is filled with whole cells: a width of 1280 and a 198-wide cell give
    // round(1088 / 198) = round(5.49) = 5 cells.
    _cellsPerRow = static_cast<uint8_t>(std::round(static_cast<double>(size.width) * 0.85 / _cellWidth));
    // The row height covers a card's artwork and title (1.08 card widths) plus six paddings of
    // spacing.
    _rowHeight = 6 * pad + _itemWidth * 1.08f;
    {
        // The ChartManager handle is kept only for this block, just long enough to read the list
        // size.
        ChartManager library;
        _itemCount = static_cast<int>(library->getListSize());
    }
    _rowCount = rowsFor(_itemCount + _headCount, _cellsPerRow);

    const float rowWidth = _cellsPerRow * _cellWidth;
    // The grid is centred on the screen, then shifted right by half the sort bar's width. For
    // example, 28 + (640 - 990 / 2) = 173 for a 1280-wide owner with five 198-wide cells.
    _listX = HubArt::metric("Song_SortW", 56) * 0.5f + (size.width * 0.5f - rowWidth * 0.5f);
    _list = SongRollList::create();
    _list->_rowHeight = _rowHeight;
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(Vec2(_listX, 0));
    _list->setContentSize(Size(rowWidth, size.height - HubArt::metric("Song_TopH", 64)));
    // The list passes a null reuse widget when it needs a fresh row, and an older row widget to
    // repaint otherwise.
    _list->_itemFactory = [this](int row, ui::Widget* reuse) { return fillRow(row, reuse); };
    _list->_onItemClick = [this](int row, ui::Widget* widget, Vec2& point) { onCellTap(row, widget, point); };
    root->addChild(_list);
}

ui::Widget* SubMainList::createRow() {
    auto* row = ui::Widget::create();
    row->setContentSize(Size(_cellsPerRow * _cellWidth, _rowHeight));
    const float pad = HubArt::metric("Padding", 8);
    for (int i = 0; i < _cellsPerRow; ++i) {
        auto* card = ui::Widget::create();
        card->setContentSize(Size(_cellWidth, _itemWidth));
        card->setAnchorPoint(Vec2(0.5f, 0));
        card->setPosition(Vec2((i + 0.5f) * _cellWidth, 0));
        card->setCascadeOpacityEnabled(true);
        // Cards are tagged by column times kCardTagStep. fillRow, cardAt and onCellTap find a card
        // by this tag, and shadeCards uses the modulo to tell cards from other children.
        row->addChild(card, 0, i * kCardTagStep);

        // All background layers hang from the row's top edge, so cards line up at the top whatever
        // the row height.
        const Vec2 top(_cellWidth / 2, _rowHeight);
        Node* plate = HubArt::picture("song-bg-layer0.png", 0);
        plate->setScale(_backgroundScale);
        plate->setAnchorPoint(Vec2(0.5f, 1));
        plate->setPosition(top);
        plate->setOpacity(kLayer0Opacity);
        card->addChild(plate);
        Node* frame = HubArt::picture("song-bg-layer2.png", 0);
        frame->setScale(_backgroundScale);
        frame->setAnchorPoint(Vec2(0.5f, 1));
        frame->setPosition(top);
        card->addChild(frame);
        Node* highlight = HubArt::picture("song-bg-layer3.png", 0);
        highlight->setScale(_backgroundScale);
        highlight->setAnchorPoint(Vec2(0.5f, 1));
        highlight->setPosition(top);
        highlight->setVisible(false);
        // The highlight layer starts hidden; showHover switches it on and off together with the
        // cover's opacity.
        card->addChild(highlight, 1, kHighlight);

        SongCoverImage* cover = SongCoverImage::create();
        cover->_defaultImage = "song-default-bg.jpg";
        cover->_fitSize = Size(_itemWidth * 0.9f, _itemWidth * 0.9f);
        cover->setAnchorPoint(Vec2(0.5f, 0.5f));
        cover->setPosition(Vec2(_cellWidth / 2, _rowHeight - _itemWidth * 0.5f));
        // The cover stays dimmed at this opacity until its card is hovered; showHover raises it to
        // 255.
        cover->setOpacity(kCoverOpacity);
        card->addChild(cover, 2, kCover);

        FieldText* title = UIUtil::createFieldText(_itemWidth * 0.09f);
        title->_maxLines = 1;
        title->_maxWidth = _itemWidth - 2 * pad;
        title->setTextHorizontalAlignment(TextHAlignment::CENTER);
        title->setTextVerticalAlignment(TextVAlignment::CENTER);
        title->setTextAnchorPoint(Vec2(0.5f, 0.5f));
        // The lines centre on the origin; the widget's size follows them.
        title->setAnchorPoint(Vec2::ZERO);
        title->setPosition(Vec2(_cellWidth / 2, _rowHeight - _itemWidth * 1.02f));
        card->addChild(title, 2, kTitle);

        Node* label = HubArt::picture("song-new-label.png", 0);
        label->setScale(_backgroundScale * 0.5f);
        label->setAnchorPoint(Vec2(0, 1));
        // The "new" label sits at the top-left corner of the card's artwork, not of the wider
        // cell.
        label->setPosition(Vec2(_cellWidth / 2 - _itemWidth / 2, _rowHeight - _itemWidth * 0.05f));
        label->setVisible(false);
        card->addChild(label, 3, kNewLabel);
    }
    return row;
}

ui::Widget* SubMainList::fillRow(int row, ui::Widget* reuse) {
    ui::Widget* widget = reuse ? reuse : createRow();
    for (int i = 0; i < _cellsPerRow; ++i) {
        auto* card = static_cast<ui::Widget*>(widget->getChildByTag(i * kCardTagStep));
        // Row r, column i shows flat index r * _cellsPerRow + i.
        if (card) fillCard(card, row * _cellsPerRow + i);
    }
    return widget;
}

void SubMainList::fillCard(ui::Widget* card, int k) {
    auto* cover = static_cast<SongCoverImage*>(card->getChildByTag(kCover));
    auto* title = static_cast<FieldText*>(card->getChildByTag(kTitle));
    Node* label = card->getChildByTag(kNewLabel);
    // A reused row may still carry another index's highlight, so the hover state is set again from
    // _cursor.
    showHover(card, k == _cursor);
    if (k < _headCount) {
        // Action tags 1 and 2 tell pickCard which shortcut card was chosen. Song cards get 0.
        card->setActionTag(k + 1);
        card->setVisible(true);
        card->setUserData(nullptr);
        title->setText(I18nManager::lookup(k == 0 ? kTextFirstCard : kTextSecondCard));
        // kFixedCovers has one entry for each of the two shortcut cards and is indexed by k.
        cover->setImageFile(kFixedCovers[k]);
        label->setVisible(false);
        return;
    }
    ChartSet* set = nullptr;
    std::string name, coverPath;
    bool unseen = false;
    {
        ChartManager library;
        set = library->getListItem(static_cast<size_t>(k - _headCount));
        if (set) {
            name = set->getMeta(1);
            unseen = set->record.unseen();
            // Resolving a cover path is skipped when the card already shows this set.
            if (card->getUserData() != set) coverPath = ParserUtil::getCoverPath(set);
        }
    }
    card->setActionTag(0);
    if (!set) {
        card->setUserData(nullptr);
        // Cells past the last song in a partly filled final row are hidden and carry no set.
        card->setVisible(false);
        return;
    }
    card->setVisible(true);
    title->setText(name);
    label->setVisible(unseen);
    // A card refilled with the song it shows keeps its cover.
    if (card->getUserData() != set) cover->load(coverPath);
    // The user data records which set the card shows; fillCard compares it on the next fill to
    // decide whether to reload the cover.
    card->setUserData(set);
}

// Only rows the list currently shows are searched, so an index whose row is scrolled out of view
// gives null.
ui::Widget* SubMainList::cardAt(int flatIndex) const {
    if (!_list || _cellsPerRow == 0 || flatIndex < 0) return nullptr;
    const int row = flatIndex / _cellsPerRow;
    for (size_t n = 0; n < _list->getRowCount(); ++n) {
        ui::Widget* item = _list->getVisibleItem(static_cast<int>(n));
        if (item && item->isVisible() && item->getTag() == row)
            return static_cast<ui::Widget*>(item->getChildByTag((flatIndex % _cellsPerRow) * kCardTagStep));
    }
    return nullptr;
}

void SubMainList::onCellTap(int row, ui::Widget* rowWidget, Vec2& point) {
    if (_cellWidth <= 0) return;
    // The tap point is measured across the row: with 198-wide cells, x = 450 gives column 2.
    const int column = static_cast<int>(std::floor(point.x / _cellWidth));
    if (column < 0 || column >= _cellsPerRow) return;
    auto* card = static_cast<ui::Widget*>(rowWidget->getChildByTag(column * kCardTagStep));
    if (!card || !card->isVisible()) return;
    moveCursor(row * _cellsPerRow + column);
    pickCard(card, row * _cellsPerRow + column);
}

void SubMainList::pickCard(ui::Widget* card, int flatIndex) {
    const int row = flatIndex / _cellsPerRow;
    SampleManager::getInstance()->playEffect(kSoundClick);
    if (card->getActionTag() == 1) {
        StageSongSelect::post(HubEvent::kOpenShortcut);
        return;
    }
    if (card->getActionTag() == 2) {
        StageSongSelect::post(HubEvent::kOpenShortcutSecond);
        return;
    }
    ChartSet* set = nullptr;
    bool hasCharts = false;
    {
        // The song at the card's place now: a rescan may have dropped the
        // one the card was filled with before the list heard of it.
        ChartManager library;
        set = library->getListItem(static_cast<size_t>(flatIndex - _headCount));
        if (!set) return;
        // The set is scanned before its counts are checked, so charts added on disk since the last
        // scan are seen.
        set->scan(false);
        hasCharts = set->count() != 0 && set->getChartCount() != 0;
        if (hasCharts) {
            SongSelection& selection = hub()->selection();
            selection.set = set;
            VtChart* chart = set->getSelectedChart();
            // If the set has no selected chart, its first chart is used.
            selection.chart = chart ? chart : set->getCharts().front();
            set->record.set_unseen(false);
            set->markDirty();
        }
    }
    if (!hasCharts) {
        openNoChartDialog(set);
        return;
    }
    // The picked row is stored under kLastRowKey in LayoutMetrics.
    LayoutMetrics::getInstance()->setValue(kLastRowKey, static_cast<float>(row));
    Logger::getInstance()->log("Hub", "picked %s", set->record.title().c_str());
    card->getChildByTag(kNewLabel)->setVisible(false);
    PreviewManager::getInstance()->playPreview(set);
    StageSongSelect::post(HubEvent::kOpenDetail, this);
    card->stopAllActions();
    // A short pop from 90% back to full size acknowledges the pick.
    card->setScale(0.9f);
    card->runAction(ScaleTo::create(kPopSeconds, 1.0f));
}

void SubMainList::openNoChartDialog(ChartSet* set) {
    const int found = ParserUtil::scanFolder(set->getPath());
    auto* dialog = RichDialog::createWithSize(Size(0, _owner->getContentSize().height * 0.75f));
    // The folder counts as holding chart files only if the kHasChart bit is set and the result is
    // not exactly 1. This decides between the rescan dialog and the make-a-chart dialog.
    const bool hasChartFile = (found & ParserUtil::kHasChart) != 0 && found != 1;
    dialog->setTag(hasChartFile ? kDialogRescan : kDialogNoChart);
    dialog->addTitle(I18nManager::lookup(hasChartFile ? kTextRescanTitle : kTextNoChartTitle), -1);
    dialog->addButton(I18nManager::lookup(hasChartFile ? kTextRescan : kTextMakeChart), 0, -1);
    dialog->addButton(I18nManager::lookup(kTextDelete), 1, -1);
    dialog->addButton(I18nManager::lookup(kTextCancel), 2, -1);
    dialog->_onResult = [this](RichDialog* d, int button) { onDialogResult(d, button); };
    // The set is kept until the dialog answers, because the result callback carries only the
    // dialog and the button index.
    _pendingSet = set;
    _owner->showDialog(dialog);
}

void SubMainList::onDialogResult(RichDialog* dialog, int button) {
    ChartSet* set = _pendingSet;
    // _pendingSet is cleared before anything else, so a later result finds no set and does
    // nothing.
    _pendingSet = nullptr;
    // This qualified call runs Stage's own handler and skips any override in the owner.
    _owner->Stage::onDialogClosed(dialog, button);
    if (!set) return;
    // Button 0 rescans or starts a new chart, depending on which dialog was shown. Button 1
    // removes the set from the library, and button 2 (cancel) does nothing.
    if (button == 0 && dialog->getTag() == kDialogRescan) {
        ChartManager library;
        set->clear();
        set->scan(false);
    } else if (button == 0 && dialog->getTag() == kDialogNoChart) {
        hub()->newChartMenu(set);
    } else if (button == 1) {
        ChartManager library;
        library->removeSet(set);
    }
}

void SubMainList::refresh(int count, int startRow) {
    if (!_list) return;
    // A negative count only repaints the rows already shown, keeping the current counts.
    if (count < 0) {
        _list->refreshItems();
        return;
    }
    {
        ChartManager library;
        // The shortcut cards are shown only while the search text is empty.
        _headCount = library->getSearch().empty() ? kFixedCards : 0;
    }
    _itemCount = count;
    _rowCount = rowsFor(count + _headCount, _cellsPerRow);
    // A cursor beyond the new total would point at no card, so it is cleared.
    if (_cursor >= count + _headCount) _cursor = -1;
    // A start row past the end falls back to the top.
    _list->setItemCount(_rowCount, startRow < _rowCount ? startRow : 0);
}

void SubMainList::setLocked(bool locked) {
    if (_list) _list->_locked = locked;
}

void SubMainList::showHover(ui::Widget* card, bool on) {
    if (Node* highlight = card->getChildByTag(kHighlight)) highlight->setVisible(on);
    if (Node* cover = card->getChildByTag(kCover)) cover->setOpacity(on ? 255 : kCoverOpacity);
}

void SubMainList::moveCursor(int to) {
    // The old card is un-highlighted before _cursor changes, since cardAt needs the old index to
    // find it.
    if (ui::Widget* old = cardAt(_cursor)) showHover(old, false);
    _cursor = to;
    if (to < 0 || _cellsPerRow == 0) return;
    // The target row is scrolled into view first, so that cardAt can find its card.
    _list->reveal(to / _cellsPerRow, _rowCount);
    if (ui::Widget* card = cardAt(to)) {
        showHover(card, true);
        SampleManager::getInstance()->playEffect(kSoundHover);
    }
}

void SubMainList::onKey(EventKeyboard::KeyCode key) {
    const int total = _itemCount + _headCount;
    if (total == 0 || _cellsPerRow == 0 || (_list && _list->_locked)) return;
    int to = _cursor;
    switch (key) {
        // Left stops at index 0 and does not wrap.
        case EventKeyboard::KeyCode::KEY_LEFT_ARROW: to = _cursor <= 0 ? 0 : _cursor - 1; break;
        case EventKeyboard::KeyCode::KEY_RIGHT_ARROW: to = _cursor < 0 ? 0 : std::min(_cursor + 1, total - 1); break;
        case EventKeyboard::KeyCode::KEY_UP_ARROW:
            // Up from the top row stays in place.
            to = _cursor < 0 ? 0 : (_cursor >= _cellsPerRow ? _cursor - _cellsPerRow : _cursor);
            break;
        case EventKeyboard::KeyCode::KEY_DOWN_ARROW:
            // Down is clamped to the last item: with 5 cells and 23 items, index 19 moves to
            // min(24, 22) = 22. From no cursor, any arrow goes to 0.
            to = _cursor < 0 ? 0 : std::min(_cursor + _cellsPerRow, total - 1);
            break;
        case EventKeyboard::KeyCode::KEY_ENTER:
        case EventKeyboard::KeyCode::KEY_KP_ENTER:
            if (_cursor < 0) return;
            // The row is revealed first because cardAt finds only rows on screen.
            _list->reveal(_cursor / _cellsPerRow, _rowCount);
            if (ui::Widget* card = cardAt(_cursor)) pickCard(card, _cursor);
            return;
        default: return;
    }
    if (to != _cursor) moveCursor(to);
}

void SubMainList::shadeCards(bool detail) {
    for (Node* row : _list->getChildren()) {
        int m = 0;
        for (Node* card : row->getChildren()) {
            // Children whose tag is not a multiple of kCardTagStep are not cards and are skipped.
            if (card->getTag() % kCardTagStep != 0) continue;
            ++m;
            // Cards fade from left to right: with 5 cells, opacities are 135, 165, 195, 225 and
            // 255. Closing the detail pane restores all of them to 255.
            const float opacity = detail ? std::trunc(static_cast<float>(m) / _cellsPerRow * 150 + 105) : 255;
            card->stopAllActions();
            card->runAction(FadeTo::create(kSlideSeconds, static_cast<uint8_t>(opacity)));
        }
    }
}

void SubMainList::slideList(bool aside) {
    const float width = _owner->getContentSize().width;
    // Any running slide is stopped first, so a new slide starts from wherever the list is now.
    _list->stopAllActions();
    // Opening the detail pane pushes the grid left by a third of the owner's width; closing it
    // returns the grid to _listX.
    _list->runAction(
        EaseOut::create(MoveTo::create(kSlideSeconds, Vec2(aside ? _listX - width / 3 : _listX, 0)), 2.0f));
    shadeCards(aside);
}

bool SubMainList::onEvent(int code, void* data) {
    if (!_list) return false;
    switch (code) {
        case HubEvent::kList:
            _list->setOpacity(0);
            _list->runAction(FadeIn::create(0.15f));
            break;
        case HubEvent::kOpenDetail: slideList(true); break;
        case HubEvent::kCloseDetail: slideList(false); break;
        case HubEvent::kOpenMods:
        case HubEvent::kOpenCharts:
        case HubEvent::kOpenOptions:
            // Each opening side pane nudges the list left by kSideNudge, and its matching close
            // event moves it back by the same amount.
            _list->runAction(EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(-kSideNudge, 0)), 2.0f));
            break;
        case HubEvent::kCloseMods:
        case HubEvent::kCloseCharts:
        case HubEvent::kCloseOptions:
            _list->runAction(EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(kSideNudge, 0)), 2.0f));
            break;
        case HubEvent::kOnlineList: _list->setVisible(false); break;
        case HubEvent::kBackToLocal: _list->setVisible(true); break;
        default: break;
    }
    // The method returns false for every event code.
    return false;
}
