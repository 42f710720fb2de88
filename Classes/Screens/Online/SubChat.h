#pragma once
#include "ChatSend.h"
#include "SongSubBase.h"

#include "events/CCEventKeyboard.h"
#include "math/Vec2.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {
class Layout;
class ListView;
}  // namespace cocos2d::ui
class ChatMsgSprite;
class Textbox;

// The hub's desktop chat board: slides in from the right edge with the lines
// of the default channel, a text box for the player's own line and a grid of
// emoticons. Lines that arrive while it is closed raise the chat manager's
// unread flag, which opening it clears.
class SubChat : public SongSubBase {
public:
    static constexpr int kEventTag = 102;
    static constexpr int kEmoticonTag = 1;
    static constexpr int kInputTag = 5;
    // The note under the history that says where the lines come from.
    static constexpr int kTextHistoryNote = 801;
    static constexpr float kFadeSeconds = 0.2f;

    ~SubChat() override;
    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;

    // A new line of a channel (data), or null: fill in the history.
    bool onChatUpdate(int code, void* data);
    void sendText(const std::string& text);
    void onInputKey(Textbox* box, cocos2d::EventKeyboard::KeyCode key);
    void onListEvent(cocos2d::ui::ListView* list, int eventCode);
    void onEmoticonTouch(const cocos2d::Vec2& point, cocos2d::ui::Widget::TouchEventType type);
    bool onTouch(int eventCode, cocos2d::Node* node, cocos2d::Vec2 position);

    cocos2d::ui::ListView* list() const { return _list; }
    Textbox* input() const { return _input; }
    cocos2d::ui::Layout* emoticonPanel() const { return _emoticons; }
    cocos2d::ui::Layout* preview() const { return _preview; }
    const EmoticonGrid& grid() const { return _grid; }

private:
    void open();
    void pushLine(const ChatMessage* message);
    void scrollToEnd();
    void closeEmoticons();

    cocos2d::ui::ListView* _list = nullptr;
    Textbox* _input = nullptr;
    cocos2d::ui::Layout* _emoticons = nullptr;
    cocos2d::ui::Layout* _preview = nullptr;
    EmoticonGrid _grid;
    bool _handlerOn = false;
};
