/*
 * Runs the hub's side panel that lists every chart of the selected song, with a strip of playable
 * modes above it. On kOpenCharts with a set selected, onEvent builds the panel once (show),
 * rebuilds the rows (fill), and slides it in. Picking a row goes through pickChart, which writes
 * the chart into the hub selection and set, recolours the labels, and rebuilds the mode strip with
 * refreshModes. Mode clicks go to pickMode, and both write the chosen mode into the selection's
 * PlayInfo. A keyboard listener feeds onKey for Up, Down, Tab and Enter.
 */
#include "SubChart.h"

#include <cstdio>

#include "ChartSet.h"
#include "GameVocabulary.h"
#include "HubArt.h"
#include "HubPage.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "StageSongSelect.h"
#include "Text/SharpText.h"
#include "VtChart.h"
#include "cocos2d.h"
#include "ui/UIListView.h"

using namespace cocos2d;

namespace {
constexpr int kSoundSwitch = 4;
// refreshModes tries mode ids 0 through kPlayModes-1.
constexpr int kPlayModes = 6;
}  // namespace

// The listener has fixed priority -1, so cocos2d calls it before scene-graph listeners. isShown is
// read before onKey because onKey's Enter posts kCloseCharts. That way the Enter that closes the
// list is stopped, and one pressed while the list is hidden passes on.
void SubChart::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        auto* keyboard = static_cast<EventKeyboard*>(event);
        // Enter closes the list and goes no further (it would start the play).
        const bool shown = isShown();
        onKey(key, keyboard->_isRepeat);
        if (shown && (key == EventKeyboard::KeyCode::KEY_ENTER || key == EventKeyboard::KeyCode::KEY_KP_ENTER))
            event->stopPropagation();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    _keyListener = listener;
}

// Charts outside the column modes show just their version. A column chart with version "Hard" and
// 7 columns reads "Hard (7K)".
std::string SubChart::labelFor(const VtChart* chart) {
    if ((chart->record.mode() & SongSelection::kColumnModes) == 0) return chart->record.version();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " (%dK)", static_cast<int>(chart->record.column()));
    return chart->record.version() + buffer;
}

// Sizes come from the side panel. The mode strip takes the top 3f, with a one-pixel white line
// under it, and the chart list fills the rest. With f = 20 and H = 500, the strip spans y 440–500
// and the list spans 0–440. Mode items carry their mode id as the tag, so a click reads the tag,
// not the row.
void SubChart::show() {
    const float f = HubArt::metric("Song_Font_H", 20);
    const Size size = buildSidePanel(HubEvent::kCloseCharts);
    const float W = size.width, H = size.height;
    Node* root = _root;
    _modeList = ui::ListView::create();
    _modeList->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    _modeList->setContentSize(Size(W, 3 * f));
    _modeList->setPosition(Vec2(0, H - 3 * f));
    _modeList->addEventListener([this](Ref*, ui::ListView::EventType type) {
        if (type != ui::ListView::EventType::ON_ITEM_CLICKED) return;
        ui::Widget* item = _modeList->getItem(_modeList->getCurSelectedIndex());
        if (item) pickMode(item->getTag());
    });
    root->addChild(_modeList, 2);
    auto* line = LayerColor::create(Color4B(255, 255, 255, 180), W, 1);
    line->setPosition(Vec2(0, H - 3 * f));
    root->addChild(line, 2);
    _chartList = ui::ListView::create();
    _chartList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _chartList->setContentSize(Size(W, H - 3 * f));
    _chartList->setPosition(Vec2::ZERO);
    _chartList->addEventListener([this](Ref*, ui::ListView::EventType type) {
        if (type == ui::ListView::EventType::ON_ITEM_CLICKED)
            pickChart(static_cast<int>(_chartList->getCurSelectedIndex()));
    });
    root->addChild(_chartList, 2);
}

// Each row is 3f tall, with the label at height 2f and a star strip below it. It gets one filled
// star per estimated level, or a single empty star when the level is 0 or less. The row of the
// selected chart is kept only when a PlayInfo exists, and then its mode is reused. In every other
// case row 0 is picked. An empty set picks nothing.
void SubChart::fill() {
    SongSelection& selection = hub()->selection();
    const float f = HubArt::metric("Song_Font_H", 20);
    const float W = _chartList->getContentSize().width;
    _chartList->removeAllItems();
    int match = -1, row = 0;
    for (VtChart* chart : selection.set->getCharts()) {
        auto* item = ui::Widget::create();
        item->setContentSize(Size(W, 3 * f));
        item->setTouchEnabled(true);
        item->setUserData(chart);
        SharpText* label = HubArt::text(labelFor(chart), f);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(f, 2 * f));
        item->addChild(label, 1, kLabel);
        auto* stars = Node::create();
        stars->setContentSize(Size(W, f));
        stars->setAnchorPoint(Vec2(0, 1));
        stars->setPosition(Vec2(f, 1.2f * f));
        const int level = estimateLevel(chart, nullptr);
        for (int i = 0; i < std::max(level, 1); ++i) {
            Node* star = HubArt::picture(level > 0 ? "song-star2.png" : "song-star.png", f);
            star->setAnchorPoint(Vec2(0, 0));
            star->setPosition(Vec2(i * f, 0));
            stars->addChild(star);
        }
        item->addChild(stars, 1, kStars);
        _chartList->pushBackCustomItem(item);
        if (chart == selection.chart) match = row;
        ++row;
    }
    // The rows were just rebuilt, so the old highlight rows are forgotten before pickChart
    // recolours anything.
    _selectedChartRow = -1;
    _selectedModeRow = -1;
    if (match >= 0 && selection.info)
        _selectedMode = selection.info->mode;
    else
        match = 0;
    if (row > 0) pickChart(match);
}

void SubChart::hide() {
    if (!_root || !isShown()) return;
    slideOut(Vec2(_root->getContentSize().width, 0));
}

bool SubChart::onEvent(int code, void* data) {
    if (code == HubEvent::kCloseCharts) {
        hide();
    } else if (code == HubEvent::kOpenCharts && hub()->selection().set) {
        if (!_root) show();
        if (isShown()) return false;
        fill();
        _root->setPositionX(_owner->getContentSize().width);
        slideIn(Vec2(-_root->getContentSize().width, 0));
    }
    return false;
}

// Rows out of range are ignored, since getItem returns null. The previous label goes back to the
// normal text colour before the new one is marked. The mode strip is then rebuilt, because
// playable modes depend on the chart.
void SubChart::pickChart(int row) {
    ui::Widget* item = _chartList->getItem(row);
    if (!item) return;
    SongSelection& selection = hub()->selection();
    auto* chart = static_cast<VtChart*>(item->getUserData());
    selection.chart = chart;
    if (selection.set) selection.set->setSelectedChart(chart);
    if (ui::Widget* old = _chartList->getItem(_selectedChartRow))
        static_cast<SharpText*>(old->getChildByTag(kLabel))->setTextColor(Color4B(HubArt::kText));
    static_cast<SharpText*>(item->getChildByTag(kLabel))->setTextColor(Color4B(HubArt::kChosen));
    _selectedChartRow = row;
    refreshModes();
}

// A mode the new chart cannot play is replaced by its first playable mode. Only playable modes get
// items, so _selectedModeRow counts shown items, not mode ids. For example, with modes 0 and 3
// playable and 3 chosen, the row is 1. The final mode is written back into the PlayInfo.
void SubChart::refreshModes() {
    SongSelection& selection = hub()->selection();
    const float f = HubArt::metric("Song_Font_H", 20);
    _modeList->removeAllItems();
    _selectedModeRow = -1;
    if (!selection.isModePlayable(selection.chart, _selectedMode))
        _selectedMode = selection.firstPlayableMode(selection.chart);
    int position = 0;
    for (int mode = 0; mode < kPlayModes; ++mode) {
        if (!selection.isModePlayable(selection.chart, mode)) continue;
        auto* item = ui::Widget::create();
        item->setContentSize(Size(4 * f, 3 * f));
        item->setTouchEnabled(true);
        item->setTag(mode);
        ui::Widget* frame = HubArt::panel("ui-border.png", "UI_Border_Rect", Size(3 * f, 2 * f));
        frame->setAnchorPoint(Vec2(0.5f, 0.5f));
        frame->setPosition(Vec2(2 * f, 1.5f * f));
        item->addChild(frame, 0, kModeFrame);
        SharpText* name = HubArt::text(getModeName(mode), 0.8f * f);
        name->setAnchorPoint(Vec2(0.5f, 0.5f));
        name->setPosition(Vec2(2 * f, 1.5f * f));
        item->addChild(name, 1, kModeName);
        if (mode == _selectedMode) {
            frame->setColor(HubArt::kChosen);
            _selectedModeRow = position;
        }
        _modeList->pushBackCustomItem(item);
        ++position;
    }
    if (selection.info) selection.info->mode = _selectedMode;
}

// The mode arrives as an item tag. The old frame is whitened by its row, and the item whose tag
// matches is highlighted and becomes the new row.
void SubChart::pickMode(int mode) {
    if (ui::Widget* old = _modeList->getItem(_selectedModeRow))
        old->getChildByTag(kModeFrame)->setColor(Color3B::WHITE);
    int position = 0;
    for (ui::Widget* item : _modeList->getItems()) {
        if (item->getTag() == mode) {
            item->getChildByTag(kModeFrame)->setColor(HubArt::kChosen);
            _selectedModeRow = position;
        }
        ++position;
    }
    _selectedMode = mode;
    SongSelection& selection = hub()->selection();
    if (selection.info) selection.info->mode = mode;
    Logger::getInstance()->log("Hub", "mode %d", mode);
    SampleManager::getInstance()->playEffect(kSoundSwitch);
}

// Repeats and a hidden or unbuilt panel are ignored. Up wraps to the last row from row 0 or from
// no selection (-1). Down and Tab wrap to row 0. With 3 rows, Down from row 2 gives 0, and from -1
// also gives 0.
void SubChart::onKey(EventKeyboard::KeyCode key, bool repeat) {
    if (repeat || !_root || !isShown()) return;
    const int rows = static_cast<int>(_chartList->getItems().size());
    if (rows == 0) return;
    switch (key) {
        case EventKeyboard::KeyCode::KEY_UP_ARROW:
            pickChart(_selectedChartRow <= 0 ? rows - 1 : _selectedChartRow - 1);
            break;
        case EventKeyboard::KeyCode::KEY_DOWN_ARROW:
        case EventKeyboard::KeyCode::KEY_TAB:
            pickChart(_selectedChartRow + 1 >= rows ? 0 : _selectedChartRow + 1);
            break;
        case EventKeyboard::KeyCode::KEY_ENTER:
        case EventKeyboard::KeyCode::KEY_KP_ENTER: StageSongSelect::post(HubEvent::kCloseCharts); break;
        default: break;
    }
}
