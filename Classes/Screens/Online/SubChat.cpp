/*
 * Builds and runs the hub's chat board as a side panel. init loads the emoticon sheet and
 * subscribes onChatUpdate to the chat channel notification. show builds the widget tree once and
 * keeps it hidden until open slides it in. Incoming lines and the first history fill reach the
 * list view through onChatUpdate, while the player's own lines go out through sendText from either
 * the text box or the emoticon grid. The emoticon button fades a grid panel in, where a touch
 * previews an icon and a release sends its index as "[n]"; tapping a line that carries a link
 * posts a link message to the owning stage.
 */
#include "SubChat.h"

#include <algorithm>
#include <cstdio>

#include "Artwork.h"
#include "ChatManager.h"
#include "ChatMsgSprite.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MessageCenter.h"
#include "SideBoard.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "StageSongSelect.h"
#include "Util/UIUtilWidgets.h"
#include "Widgets/Textbox.h"

#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UIListView.h"

using namespace cocos2d;

namespace {

// Compared with the list view's event type cast to int; any other list event is ignored.
constexpr int kTapEvent = 2;
constexpr const char* kSheet = "online";
// A message-history dialog in small text, its second text the link.
constexpr uint32_t kLinkMessage = 18;
// Alpha of the black shade panels and of the white separator line.
constexpr uint8_t kShadeOpacity = 180;

float layoutValue(const char* name) { return LayoutMetrics::getInstance()->getFloat(name); }

// Sprite frame name of an emoticon in the loaded sheet; index 3 gives "emo-3.png".
std::string emoticonFrame(int index) { return "emo-" + std::to_string(index) + ".png"; }

// A black panel at kShadeOpacity alpha, used behind the emoticon grid and behind the preview.
ui::Layout* shade(const Size& size) {
    auto* layout = ui::Layout::create();
    layout->setContentSize(size);
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B::BLACK);
    layout->setBackGroundColorOpacity(kShadeOpacity);
    return layout;
}

// Returns null when the frame is not in the cache, which is how the grid learns how many emoticons
// exist. Otherwise it scales to the asked height: a 64 px frame asked for 48 px gets scale 0.75,
// and a frame of zero height keeps its scale.
Sprite* emoticonOfHeight(int index, float height) {
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(emoticonFrame(index))) return nullptr;
    Sprite* sprite = Sprite::createWithSpriteFrameName(emoticonFrame(index));
    const float h = sprite->getContentSize().height;
    if (h > 0) sprite->setScale(height / h);
    return sprite;
}

}  // namespace

// Unregisters only when show registered the handler, so a board that was never shown leaves the
// delegate alone.
SubChat::~SubChat() {
    if (_handlerOn && globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
}

void SubChat::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    // With no list yet, onChatUpdate ignores channel notifications until show has built the board.
    _list = nullptr;
    // The emoticons of the lines and of the grid.
    Artwork::loadSheet(kSheet);
    Notification::getInstance()->addObserver(this, kNotifyChatChannel,
                                             [this](int code, void* data) { return onChatUpdate(code, data); });
}

// Built only once, and later calls return at once; the root is attached hidden and open slides it
// in. p is the padding and f the font height from the layout metrics, so with p 8 and f 24 the
// input row sits at y 8 and the separator at y 56.
void SubChat::show() {
    if (_root) return;
    const Size v = _owner->_visibleSize;
    const float p = layoutValue("Padding");
    const float f = layoutValue("NormalFont_H");
    ui::Widget* root = createSideBoard(v);
    const float bw = root->getContentSize().width;
    const float bh = root->getContentSize().height;
    attachRoot(root);
    setShown(false);

    // Leaves 2f at the left of the input for the emoticon button, so the box starts at x p+2f.
    _input = UIUtil::createTextbox(Size(bw - 2 * p - 2 * f, 1.2f * f), f);
    _input->setAnchorPoint(Vec2::ZERO);
    _input->setPosition(Vec2(p + 2 * f, p));
    _input->setTag(kInputTag);
    _input->setEventTag(kEventTag);
    _input->_keyCallback = [this](Textbox* box, EventKeyboard::KeyCode key) { onInputKey(box, key); };
    root->addChild(_input, 1);

    const float separatorY = p + 2 * f;
    auto* separator = LayerColor::create(Color4B(255, 255, 255, kShadeOpacity), bw, 0.5f);
    separator->setPosition(Vec2(0, separatorY));
    root->addChild(separator);

    // The button exists only if emoticon 0 is in the sheet; its tag and event tag route presses to
    // onTouch.
    if (Sprite* button = emoticonOfHeight(0, 2 * f)) {
        button->setAnchorPoint(Vec2(0, 0.5f));
        button->setPosition(Vec2(p, p + f));
        button->setTag(kEmoticonTag);
        button->setEventTag(kEventTag);
        root->addChild(button, 1);
    }

    _list = ui::ListView::create();
    // Fills the height between the input area and the top padding: with p 8 and f 24 this is bh
    // minus 120, hanging down from bh-p.
    _list->setContentSize(Size(bw - 2 * p, bh - 2 * f - 2 * p - separatorY));
    _list->setAnchorPoint(Vec2(0, 1));
    _list->setPosition(Vec2(p, bh - p));
    _list->addEventListener([this](Ref* list, ui::ListView::EventType type) {
        onListEvent(static_cast<ui::ListView*>(list), static_cast<int>(type));
    });
    // pushBackDefaultItem makes every line from this model, so width, font size and touch are set
    // on it once here.
    ChatMsgSprite* model = ChatMsgSprite::create();
    model->_width = bw - 2 * p;
    model->_fontSize = f;
    model->setTouchEnabled(true);
    model->setAnchorPoint(Vec2::ZERO);
    _list->setItemModel(model);
    root->addChild(_list, 2);

    // 8f tall, sitting on the separator and drawn over the list at z 5; it stays hidden until the
    // emoticon button opens it.
    _emoticons = shade(Size(bw, 8 * f));
    _emoticons->setTouchEnabled(true);
    _emoticons->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        // The widget keeps a separate position for each phase; ENDED and CANCELED both take the
        // end position.
        const Vec2 point = type == ui::Widget::TouchEventType::BEGAN   ? _emoticons->getTouchBeganPosition()
                           : type == ui::Widget::TouchEventType::MOVED ? _emoticons->getTouchMovePosition()
                                                                       : _emoticons->getTouchEndPosition();
        onEmoticonTouch(point, type);
    });
    _emoticons->setVisible(false);
    _emoticons->setPosition(Vec2(0, separatorY));
    root->addChild(_emoticons, 5);

    // count starts at the full grid and shrinks to the index of the first frame missing from the
    // sheet.
    _grid.perRow = EmoticonGrid::perRowFor(bw, f);
    _grid.count = EmoticonGrid::kRows * _grid.perRow;
    // Rows start one f below the panel top and step down 2f after each full row.
    float y = 8 * f - f;
    for (int i = 0; i < EmoticonGrid::kRows * _grid.perRow; ++i) {
        Sprite* icon = emoticonOfHeight(i, 1.6f * f);
        if (!icon) {
            _grid.count = i;
            break;
        }
        // Icons are centred in equal columns: with bw 400 and 8 per row each column is 50 wide, so
        // icon 9 (column 1) sits at x 75 in the second row, at y 5f.
        icon->setPosition(Vec2((i % _grid.perRow + 0.5f) * bw / _grid.perRow, y));
        icon->setTag(i);
        _emoticons->addChild(icon);
        if (i % _grid.perRow == _grid.perRow - 1) y -= 2 * f;
    }

    // A 3f square hanging p above the emoticon panel, whose top is at separatorY + 8f; its
    // sample's tag records which emoticon it shows.
    _preview = shade(Size(3 * f, 3 * f));
    _preview->setVisible(false);
    _preview->setAnchorPoint(Vec2(0.5f, 0));
    _preview->setPosition(Vec2(bw / 2, p + separatorY + 8 * f));
    if (Sprite* sample = emoticonOfHeight(0, 2 * f)) {
        sample->setPosition(Vec2(1.5f * f, 1.5f * f));
        sample->setTag(0);
        _preview->addChild(sample);
    }
    root->addChild(_preview, 5);

    // _handlerOn lets the destructor unregister exactly what was registered here.
    if (globalEventDelegate) {
        globalEventDelegate->registerDelegate(
            kEventTag, [this](int code, Node* node, Vec2 position) { return onTouch(code, node, position); });
        _handlerOn = true;
    }
}

// Opens or closes the board on the hub's chat events, and returns false for every code.
bool SubChat::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenChat) open();
    if (code == HubEvent::kCloseChat) hide();
    return false;
}

// Builds the board on first use and returns if it is already shown. An empty list gets the history
// first, and opening clears the manager's unread flag. The root is placed just past the right
// screen edge and slid left by its own width.
void SubChat::open() {
    if (!_root) show();
    if (isShown()) return;
    if (_list->getItems().empty()) onChatUpdate(0, nullptr);
    if (ChatManager* chat = ChatManager::getInstance()) chat->unread = false;
    Logger::getInstance()->log("Online", "chat board with %d lines", static_cast<int>(_list->getItems().size()));
    _root->setPositionX(_owner->_visibleSize.width);
    slideIn(Vec2(-_root->getContentSize().width, 0));
}

void SubChat::hide() {
    if (!_root || !isShown()) return;
    // Takes focus off the text box before sliding the board out to the right by its width.
    _input->blur();
    slideOut(Vec2(_root->getContentSize().width, 0));
}

void SubChat::pushLine(const ChatMessage* message) {
    // Appends a new item made from the model, then fills the last item, which is the one just
    // added.
    _list->pushBackDefaultItem();
    auto* item = static_cast<ChatMsgSprite*>(_list->getItems().back());
    item->setMessage(*message);
}

void SubChat::scrollToEnd() {
    // Refreshes the layout first so the new lines have a size before the list scrolls down over
    // 0.2 s.
    _list->refreshView();
    _list->scrollToBottom(0.2f);
}

// Returns false before show. Non-null data is one new line. Null asks for the history: up to
// ChatSend::kHistoryLines recent lines of the default channel (none when there is no such
// channel), followed by a note line. In both cases the list scrolls to its end.
bool SubChat::onChatUpdate(int code, void* data) {
    if (!_list) return false;
    if (data) {
        pushLine(static_cast<const ChatMessage*>(data));
        Logger::getInstance()->log("Online", "chat line from %d", static_cast<const ChatMessage*>(data)->senderId);
    } else {
        std::vector<ChatMessage*> recent;
        if (ChatChannel* channel = ChatManager::getInstance()->getDefaultChannel())
            channel->getRecent(recent, ChatSend::kHistoryLines);
        for (const ChatMessage* line : recent) pushLine(line);
        _list->pushBackDefaultItem();
        static_cast<ChatMsgSprite*>(_list->getItems().back())
            ->setLine(I18nManager::lookup(kTextHistoryNote), ChatMsgSprite::kLineNote);
    }
    scrollToEnd();
    // A line the closed board did not show counts as unread.
    return _root && _root->isVisible();
}

void SubChat::sendText(const std::string& text) {
    // sendLine gives the player's own message or null; on null, or before the board is built,
    // nothing is added to the list.
    const ChatMessage* own = ChatSend::sendLine(text);
    if (!own || !_list) return;
    pushLine(own);
    scrollToEnd();
}

void SubChat::onInputKey(Textbox* box, EventKeyboard::KeyCode key) {
    // Only keypad Enter sends; empty text is ignored and the box keeps its focus. Escape clears
    // the box but leaves it focused.
    if (key == EventKeyboard::KeyCode::KEY_KP_ENTER) {
        const std::string text = _input->getText();
        if (text.empty()) return;
        sendText(text);
        _input->setText("");
        _input->blur();
    } else if (key == EventKeyboard::KeyCode::KEY_ESCAPE) {
        _input->setText("");
    }
}

void SubChat::onListEvent(ui::ListView* list, int eventCode) {
    // Takes the list's current selection as the tapped line; a line that is not a ChatMsgSprite,
    // or that has no link, does nothing.
    if (eventCode != kTapEvent || !list) return;
    auto* item = dynamic_cast<ChatMsgSprite*>(list->getItem(list->getCurSelectedIndex()));
    if (!item || item->getLink().empty()) return;
    // The link goes to the owning stage as text2 of a kLinkMessage.
    auto* message = new VtMsgPack();
    message->type = kLinkMessage;
    message->text2 = item->getLink();
    _owner->postMessage(message);
}

void SubChat::closeEmoticons() {
    // The preview goes at once. Stopping the actions first keeps a running fade-in from
    // overlapping the fade-out, and Hide makes the panel invisible when the fade ends.
    _preview->setVisible(false);
    _emoticons->stopAllActions();
    _emoticons->runAction(Sequence::create(FadeOut::create(kFadeSeconds), Hide::create(), nullptr));
}

void SubChat::onEmoticonTouch(const Vec2& point, ui::Widget::TouchEventType type) {
    const Vec2 local = _emoticons->convertToNodeSpace(point);
    const Size size = _emoticons->getContentSize();
    // indexAt works in the panel's own coordinates and gives a negative index off the emoticons.
    const int index = _grid.indexAt(local.x, local.y, size.width, size.height);
    const bool finished = type == ui::Widget::TouchEventType::ENDED || type == ui::Widget::TouchEventType::CANCELED;
    // Outside the grid's emoticons nothing is previewed or sent; a release there still closes the panel.
    if (index < 0) {
        if (finished) closeEmoticons();
        return;
    }
    // While the finger is down, the preview follows the touched icon and changes frame only when
    // the index differs from the sample's tag.
    if (!finished) {
        _preview->setVisible(true);
        auto* sample = static_cast<Sprite*>(_preview->getChildren().empty() ? nullptr : _preview->getChildren().at(0));
        if (sample && sample->getTag() != index) {
            sample->setTag(index);
            sample->setSpriteFrame(emoticonFrame(index));
        }
        return;
    }
    // A release or a cancel over an icon closes the panel and sends the index in brackets, so
    // emoticon 12 is sent as "[12]".
    closeEmoticons();
    sendText("[" + std::to_string(index) + "]");
}

bool SubChat::onTouch(int eventCode, Node* node, Vec2 position) {
    // Only pointer presses on a node count. Each such press stops further propagation, and the
    // return is always false.
    if (eventCode != kPointerPress || !node) return false;
    if (globalEventDelegate) globalEventDelegate->stopPropagation();
    if (node->getTag() == kInputTag) _input->focus();
    if (node->getTag() == kEmoticonTag) {
        // The emoticon button toggles the panel: an open panel is closed with a fade, and a closed
        // one is made visible at opacity 0 and faded in.
        if (_emoticons->isVisible()) {
            closeEmoticons();
        } else {
            _emoticons->stopAllActions();
            _emoticons->setVisible(true);
            _emoticons->setOpacity(0);
            _emoticons->runAction(FadeIn::create(kFadeSeconds));
        }
    }
    return false;
}
