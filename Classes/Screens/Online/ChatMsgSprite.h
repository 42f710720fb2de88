#pragma once
#include <string>

#include "ui/UIWidget.h"

struct ChatMessage;

// One line of the chat panes: a player's message (avatar, name and time over
// the body) or a one-colour line. A body that is one bracketed word with an
// "emo-<word>.png" frame is drawn as that emoticon; a bracketed web address as
// a picture, whose address becomes the bubble's link. Width and font size are
// set before filling; the bubble then takes the height its content needs.
class ChatMsgSprite : public cocos2d::ui::Widget {
public:
    // Colours of the one-colour lines.
    enum LineType : int { kLineNote = 1, kLineGrey = 3, kLineSystem = 4 };

    static ChatMsgSprite* create();

    void setMessage(const ChatMessage& message);
    void setLine(const std::string& text, int type);
    std::string getLink() const { return _link; }

    std::string _link;
    float _width = 0;
    float _fontSize = 0;

protected:
    cocos2d::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(cocos2d::ui::Widget* model) override;

private:
    // The body under the name line; returns its height.
    float addBody(const std::string& text);
};
