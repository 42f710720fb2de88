/*
 * Builds the quest side board on first open and slides it in from the right. Only once the slide
 * ends does it ask the server for the quest list through the HTTP client. Replies come back
 * through the API-reply notification registered in init. A list reply replaces the owned
 * ReplyQuest and rebuilds one row per quest, up to kMaxRows, tagging each row with its quest
 * index. A click turns that quest into a task request, and the task reply updates the stored quest
 * and repaints its row. While hidden, the cache purge drops the board's widgets, so show()
 * rebuilds them before open() uses them; the quest data itself survives the purge.
 */
#include "SubQuest.h"

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "GlobalCache.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "Dialogs/NotifyBar.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "QuestRequests.h"
#include "SideBoard.h"
#include "StageSongSelect.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "ViretaClientHttp.h"

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "ui/UILayout.h"

#include <algorithm>

using namespace cocos2d;
using namespace QuestRequests;

namespace {

// The list sits at 2, the spinner and note above it at 3, and the arrow above both at 4.
constexpr int kSpinnerZ = 3;
constexpr int kArrowZ = 4;
constexpr int kListZ = 2;
constexpr uint8_t kProgressOpacity = 160;
constexpr uint8_t kSeparatorOpacity = 100;
const Color3B kProgressColour(239, 102, 102);
const Color4B kRewardColour(234, 208, 103, 255);
const Color4B kRequirementColour(41, 166, 212, 255);
constexpr const char* kChangeFailed = "Failed to change quest";

// Reads a named layout metric; the padding, top gap and font height below all come from here.
float layoutValue(const char* name) { return LayoutMetrics::getInstance()->getFloat(name); }

// A plain rectangle of one colour, used for each row's progress band and separator.
ui::Layout* solid(const Color3B& colour, uint8_t opacity, const Size& size) {
    auto* layout = ui::Layout::create();
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(colour);
    layout->setBackGroundColorOpacity(opacity);
    layout->setContentSize(size);
    return layout;
}

// The size a node takes on screen after its scale, e.g. 100×24 at scale 0.5 shows as 50×12.
Size shownSize(const Node* node) {
    return Size(node->getContentSize().width * node->getScaleX(), node->getContentSize().height * node->getScaleY());
}

}  // namespace

SubQuest::SubQuest() = default;

// Cancels the purge that show() scheduled.
SubQuest::~SubQuest() { GlobalCache::getInstance()->cancelPurge(this); }

// Clears the widget pointers and quest data, then subscribes to API replies; every reply type
// reaches onServerReply, which filters them.
void SubQuest::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _list = nullptr;
    _quests.reset();
    _spinner = nullptr;
    _arrow = nullptr;
    _note = nullptr;
    Notification::getInstance()->addObserver(this, kNotifyApiReply,
                                             [this](int type, void* data) { return onServerReply(type, data); });
}

// Builds the board only when none exists. The list keeps a 2t margin on every side: it is board −
// 4t wide and placed at (2t, 2t).
void SubQuest::show() {
    if (_root) return;
    const float p = layoutValue("Padding");
    const float t = layoutValue("Song_TopP");
    const float f = layoutValue("NormalFont_H");
    ui::Widget* root = createSideBoard(_owner->_visibleSize);
    const float board = root->getContentSize().width;
    const float h = root->getContentSize().height;
    const float rowWidth = board - 4 * t;
    attachRoot(root);
    setShown(false);

    _list = ui::ListView::create();
    _list->setContentSize(Size(rowWidth, h - 4 * t));
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(Vec2(2 * t, 2 * t));
    _list->addEventListener([this](Ref* list, ui::ListView::EventType type) { onListEvent(list, type); });
    root->addChild(_list, kListZ);

    // Each row is 4f high. The name and reward share the line at 3f, the scrolling requirement
    // sits at f, and the status is right-aligned at 2f. The progress band fills the row behind
    // them and stays hidden until a quest runs.
    auto* model = ui::Layout::create();
    model->setContentSize(Size(rowWidth, 4 * f));
    model->setTouchEnabled(true);
    ui::Layout* progress = solid(kProgressColour, kProgressOpacity, Size(rowWidth, 4 * f));
    progress->setAnchorPoint(Vec2::ZERO);
    progress->setVisible(false);
    progress->setTag(kProgressTag);
    model->addChild(progress);
    SharpText* name = UIUtil::createText(f);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(Vec2(p, 3 * f));
    name->setTag(kNameTag);
    model->addChild(name);
    SharpText* reward = UIUtil::createText(f);
    reward->setTextColor(kRewardColour);
    reward->setAnchorPoint(Vec2(0, 0.5f));
    reward->setPosition(Vec2(p, 3 * f));
    reward->setTag(kRewardTag);
    model->addChild(reward);
    RollText* requirement = UIUtil::createRollText(0.8f * f);
    requirement->setSize(Size(board - 6.5f * f, 2 * f));
    requirement->getInner()->setTextColor(kRequirementColour);
    requirement->setTextHorizontalAlignment(TextHAlignment::LEFT);
    requirement->setTextVerticalAlignment(TextVAlignment::TOP);
    requirement->setScrollMode(RollText::kMarquee);
    requirement->setAnchorPoint(Vec2(0, 0.5f));
    requirement->setPosition(Vec2(p, f));
    requirement->setTag(kRequirementTag);
    model->addChild(requirement);
    SharpText* status = UIUtil::createText(f);
    status->setAnchorPoint(Vec2(1, 0.5f));
    status->setPosition(Vec2(rowWidth - p, 2 * f));
    status->setTag(kStatusTag);
    model->addChild(status);
    ui::Layout* separator = solid(Color3B::WHITE, kSeparatorOpacity, Size(rowWidth, 1));
    separator->setAnchorPoint(Vec2::ZERO);
    model->addChild(separator);
    _list->setItemModel(model);

    // One full turn takes a second, followed by a second's pause, repeated for as long as the
    // spinner exists.
    _spinner = HubArt::picture("song-loading.png", 3 * f);
    _spinner->setAnchorPoint(Vec2(0.5f, 0.5f));
    _spinner->setPosition(Vec2(board / 2, h / 2));
    _spinner->setVisible(false);
    _spinner->runAction(
        RepeatForever::create(Sequence::create(RotateBy::create(1.0f, 360), DelayTime::create(1.0f), nullptr)));
    root->addChild(_spinner, kSpinnerZ);

    _arrow = HubArt::picture("ui-arrow-down.png", 0);
    // Scaled to a width of 4f; the check avoids dividing by zero when the image has no width.
    if (_arrow->getContentSize().width > 0) _arrow->setScale(4 * f / _arrow->getContentSize().width);
    _arrow->setAnchorPoint(Vec2(0.5f, 0));
    _arrow->setPosition(Vec2(board / 2, 2 * p));
    _arrow->setVisible(false);
    root->addChild(_arrow, kArrowZ);

    _note = HubArt::text("", f, HubArt::kMuted);
    _note->setAnchorPoint(Vec2(0.5f, 0.5f));
    _note->setPosition(Vec2(board / 2, h / 2));
    _note->setVisible(false);
    root->addChild(_note, kSpinnerZ);

    // Scheduled after every build; onCachePurge acts only if the board is not shown when the time
    // comes.
    GlobalCache::getInstance()->purgeLater(this, kPurgeSeconds);
}

// Both codes are checked independently; any other code is ignored.
bool SubQuest::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenQuest) open();
    if (code == HubEvent::kCloseQuest) close();
    return false;
}

// A shown board returns at once, so repeated open events neither clear the list nor send a second
// request. Otherwise old rows are removed and the spinner stays up until a reply arrives.
void SubQuest::open() {
    if (!_root) show();
    if (isShown()) return;
    _list->removeAllItems();
    _spinner->setVisible(true);
    _arrow->setVisible(false);
    _note->setVisible(false);
    setShown(true);
    _root->setVisible(true);
    // Stopping running actions keeps a half-finished slide-out from moving the board after it is
    // placed at the right edge. It then moves left by its own width, ending flush with the right
    // edge.
    _root->stopAllActions();
    _root->setPositionX(_owner->_visibleSize.width);
    // The list is asked for once the board is in place.
    auto* slide = EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(-_root->getContentSize().width, 0)), kEaseRate);
    _root->runAction(Sequence::create(
        slide, CallFunc::create([] { ViretaClientHttp::getInstance()->request(kApiQuestList, "", nullptr); }),
        nullptr));
    hub()->setDimmed(true);
}

void SubQuest::close() {
    hub()->setDimmed(false);
    hide();
}

// With no board the slide distance is zero.
void SubQuest::hide() { slideOut(Vec2(_root ? _root->getContentSize().width : 0, 0)); }

// Only a hidden board is dropped. Every widget pointer is cleared so the next open rebuilds
// through show(); _quests is kept.
bool SubQuest::onCachePurge() {
    if (_root && !isShown()) {
        _owner->removeChild(_root, true);
        _root = nullptr;
        _list = nullptr;
        _spinner = nullptr;
        _arrow = nullptr;
        _note = nullptr;
    }
    return false;
}

bool SubQuest::onServerReply(int type, void* data) {
    // Replies arriving after the board was hidden or purged are ignored and report false.
    if ((type != kApiQuestList && type != kApiQuestTask) || !data || !_root || !isShown()) return false;
    auto* request = static_cast<ApiRequest*>(data);
    if (type == kApiQuestList) {
        // The spinner goes away on success and on failure alike.
        _spinner->setVisible(false);
        auto* reply = dynamic_cast<ReplyQuest*>(request->reply);
        if (request->code != 0 || !reply) {
            // The stage reports network failures; the board says the list did not come.
            showNote(kTextQuestsFailed);
            return false;
        }
        // The reply is marked kept before onQuestList hands it to the unique_ptr _quests, which
        // owns it from then on.
        request->keepReply = true;
        onQuestList(reply);
        return true;
    }
    // A failed change only shows a message for kMessageSeconds; the row keeps its old state.
    if (request->code != 0) {
        _owner->showMessage(kChangeFailed, kMessageError, kMessageSeconds);
        return false;
    }
    auto* reply = dynamic_cast<ReplyQuestTask*>(request->reply);
    // A change reply with no stored list has nothing to update.
    if (!reply || !_quests) return false;
    onQuestChange(reply->id, reply->ptid, reply->status);
    return true;
}

void SubQuest::onQuestList(ReplyQuest* reply) {
    // Replaces and frees any earlier list.
    _quests.reset(reply);
    _list->removeAllItems();
    // Rows are capped at kMaxRows, e.g. 250 quests log an error and show the first 200.
    const size_t rows = std::min(_quests->items.size(), kMaxRows);
    if (rows < _quests->items.size())
        Logger::getInstance()->error("Online", "quest list of %d, the first %d shown",
                                     static_cast<int>(_quests->items.size()), static_cast<int>(rows));
    float total = 0;
    for (size_t i = 0; i < rows; ++i) {
        _list->pushBackDefaultItem();
        ui::Widget* item = _list->getItems().back();
        total += item->getContentSize().height;
        fillItem(item, *_quests->items[i]);
        // The action tag records the quest index, so a click can find its quest whatever the
        // list's own order.
        item->setActionTag(static_cast<int>(i));
    }
    _list->refreshView();
    // The arrow hints at more below only when the summed row heights exceed the list's height,
    // e.g. five 96-high rows (480) in a 400-high list.
    _arrow->setVisible(total > _list->getContentSize().height);
    if (rows == 0) showNote(kTextNoQuests);
    Logger::getInstance()->log("Online", "quest board with %d quests", static_cast<int>(rows));
}

// The reward follows the name with a gap of one line height: a name at x 8 that shows 100 wide and
// 24 high puts the reward at 8 + 100 + 24 = 132.
void SubQuest::fillItem(ui::Widget* item, const QuestItem& quest) {
    auto* name = static_cast<SharpText*>(item->getChildByTag(kNameTag));
    auto* reward = static_cast<SharpText*>(item->getChildByTag(kRewardTag));
    name->setString(quest.name);
    const Size nameSize = shownSize(name);
    reward->setPositionX(name->getPositionX() + nameSize.width + nameSize.height);
    reward->setString("Reward:" + quest.award);
    static_cast<RollText*>(item->getChildByTag(kRequirementTag))->setString(quest.requirement);
    showState(item, quest);
}

// Only a running quest shows its band, scaled horizontally by progressShare. A status text id of 0
// leaves the status label as it was.
void SubQuest::showState(ui::Widget* item, const QuestItem& quest) {
    const int text = statusText(quest);
    if (quest.status == kRunning) {
        Node* progress = item->getChildByTag(kProgressTag);
        progress->setVisible(true);
        progress->setScaleX(progressShare(quest));
    }
    if (text != 0) static_cast<SharpText*>(item->getChildByTag(kStatusTag))->setString(I18nManager::lookup(text));
}

void SubQuest::showNote(int textId) {
    _note->setString(I18nManager::lookup(textId));
    _note->setVisible(true);
}

// Updates the first quest with that id even when its row is not repainted; an unknown id changes
// nothing.
void SubQuest::onQuestChange(int32_t id, int32_t parentId, uint8_t status) {
    auto& items = _quests->items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->id != id) continue;
        items[i]->parentId = parentId;
        items[i]->status = status;
        // Only running and paused quests change their look; the others keep theirs.
        const bool shownChange = status == kRunning || (status == kNotStarted && parentId != 0);
        // The row is repainted only when a row exists at that index and the new state is one of
        // the two above.
        if (ui::Widget* item = _list->getItem(static_cast<ssize_t>(i)); item && shownChange) showState(item, *items[i]);
        return;
    }
}

// Only clicks count, and only while a list is stored. The row's action tag gives the quest index,
// which is checked against the stored quests before use.
void SubQuest::onListEvent(Ref* list, ui::ListView::EventType type) {
    if (type != ui::ListView::EventType::ON_ITEM_CLICKED || !_quests) return;
    auto* view = static_cast<ui::ListView*>(list);
    ui::Widget* item = view->getItem(view->getCurSelectedIndex());
    if (!item) return;
    const int index = item->getActionTag();
    if (index < 0 || static_cast<size_t>(index) >= _quests->items.size()) return;
    const std::string body = changeBody(*_quests->items[index]);
    // An empty body sends nothing; otherwise the answer returns through onServerReply as
    // kApiQuestTask.
    if (!body.empty()) ViretaClientHttp::getInstance()->request(kApiQuestTask, body, nullptr);
}
