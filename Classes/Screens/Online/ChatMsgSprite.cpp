/*
 * Builds one chat bubble widget from a message. Senders -1 and 0 become a single coloured line.
 * Other senders get an avatar, name and clock above a body, which is an image for a bracketed web
 * address, an emoticon for a bracketed name with a cached frame, or else wrapped text. The body is
 * always tagged 1 so setMessage can place it after its height is known.
 */
#include "ChatMsgSprite.h"

#include <ctime>
#include <regex>

#include "ChatManager.h"
#include "Images/AsyncImage.h"
#include "Text/SharpText.h"
#include "TimeUtil.h"
#include "WebLink.h"
#include "Util/UIUtilText.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

namespace {

const Color4B kNameColour(6, 167, 223, 255);
const Color4B kTimeColour(220, 220, 220, 255);
constexpr int kAvatarRadius = 5;

Color4B lineColour(int type) {
    switch (type) {
        case ChatMsgSprite::kLineNote: return Color4B(222, 211, 3, 255);
        case ChatMsgSprite::kLineGrey: return Color4B(200, 200, 200, 255);
        case ChatMsgSprite::kLineSystem: return Color4B(239, 102, 102, 255);
        // Any type other than note, grey and system gets this pale colour.
        default: return Color4B(0xe9, 0xed, 0xf5, 0xff);
    }
}

// A whole text in square brackets, the word between them captured.
const std::regex& bracketed() {
    // Built on the first call and reused for every message.
    static const std::regex* pattern = new std::regex("^\\[([^\\]]*)\\]$");
    return *pattern;
}

}  // namespace

ChatMsgSprite* ChatMsgSprite::create() {
    auto* bubble = new ChatMsgSprite();
    if (!bubble->init()) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

ui::Widget* ChatMsgSprite::createCloneInstance() { return create(); }

void ChatMsgSprite::copySpecialProperties(ui::Widget* model) {
    // A clone takes the model's width and font size; a model of another type leaves them
    // unchanged.
    if (auto* bubble = dynamic_cast<ChatMsgSprite*>(model)) {
        _width = bubble->_width;
        _fontSize = bubble->_fontSize;
    }
}

void ChatMsgSprite::setLine(const std::string& text, int type) {
    removeAllChildren();
    SharpText* line = UIUtil::createText(0.8f * _fontSize);
    // Height 0 lets the wrapped text grow as tall as it needs.
    line->setTextAreaSize(Size(_width, 0));
    line->setString(text);
    line->setTextColor(lineColour(type));
    line->setAnchorPoint(Vec2(0, 1));
    const float h = line->getContentSize().height * line->getScaleY();
    // Anchored top-left at y = h, so the text fills the bubble from its top, indented by two font
    // sizes.
    line->setPosition(Vec2(2 * _fontSize, h));
    addChild(line);
    setContentSize(Size(_width, h));
}

// Adds the body tagged 1 and returns the height it takes.
float ChatMsgSprite::addBody(const std::string& text) {
    const float fs = _fontSize;
    std::smatch match;
    // "[smile]" captures "smile"; "[a]b]" does not match, because the captured part cannot contain
    // ']'.
    if (std::regex_match(text, match, bracketed())) {
        const std::string inner = match[1];
        if (isWebAddress(inner)) {
            AsyncImage* picture = AsyncImage::create();
            picture->_defaultImage = "song-default-bg.jpg";
            picture->_fitSize = Size(0, 8 * fs);
            picture->setAnchorPoint(Vec2(0, 1));
            picture->load(inner);
            picture->setTag(1);
            addChild(picture);
            _link = inner;
            // The image is fitted to a height of 8 font sizes. It returns a little more than that,
            // and the address is kept in _link.
            return 8.15f * fs;
        }
        const std::string frame = "emo-" + inner + ".png";
        if (SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
            Sprite* emoticon = Sprite::createWithSpriteFrameName(frame);
            const float h = emoticon->getContentSize().height;
            // The emoticon is scaled to two font sizes tall; a zero-height frame keeps its own
            // size.
            if (h > 0) emoticon->setScale(2 * fs / h);
            emoticon->setAnchorPoint(Vec2(0, 1));
            emoticon->setTag(1);
            addChild(emoticon);
            return 2.1f * fs;
        }
    }
    SharpText* body = UIUtil::createText(fs);
    // The text is narrowed by the two-font-size indent it is placed at.
    body->setTextAreaSize(Size(_width - 2 * fs, 0));
    body->setString(text);
    body->setAnchorPoint(Vec2(0, 1));
    body->setTag(1);
    addChild(body);
    return body->getContentSize().height * body->getScaleY();
}

void ChatMsgSprite::setMessage(const ChatMessage& message) {
    // Sender -1 is a system line and sender 0 a note; neither gets an avatar or header.
    if (message.senderId == -1) return setLine(message.text, kLineSystem);
    if (message.senderId == 0) return setLine(message.text, kLineNote);
    removeAllChildren();
    const float fs = _fontSize;

    AsyncImage* avatar = AsyncImage::create();
    avatar->setRoundStyle(AsyncImage::kRoundRect, kAvatarRadius);
    avatar->_fitSize = Size(1.8f * fs, 1.8f * fs);
    avatar->_defaultImage = "song-avatar.png";
    avatar->setAnchorPoint(Vec2(0, 1));
    avatar->load("avatar/" + std::to_string(message.senderId) + "!avatar64");
    addChild(avatar);

    SharpText* name = UIUtil::createText(0.8f * fs);
    name->setString(message.senderName);
    name->setTextColor(kNameColour);
    name->setAnchorPoint(Vec2(0, 1));
    name->setPositionX(2 * fs);
    addChild(name);

    tm local{};
    char clock[16] = "";
    // When the conversion fails, the clock label gets no text.
    if (TimeUtil::localtime(static_cast<time_t>(message.time), local) == 0)
        std::strftime(clock, sizeof(clock), "%H:%M", &local);
    SharpText* time = UIUtil::createText(0.8f * fs);
    time->setString(clock);
    time->setTextColor(kTimeColour);
    time->setAnchorPoint(Vec2(0, 1));
    // The time follows the name's drawn width plus the indent and a 10-pixel gap.
    time->setPositionX(name->getContentSize().width * name->getScaleX() + 2 * fs + 10);
    addChild(time);

    // With font size 20 and a 40-high body, h = 17 + 40 = 57. The header tops sit at 57 and the
    // body's top at 37.
    const float h = 0.85f * fs + addBody(message.text);
    for (Node* top : {static_cast<Node*>(avatar), static_cast<Node*>(name), static_cast<Node*>(time)})
        top->setPositionY(h);
    // Only the body carries tag 1, since every other child was removed above.
    getChildByTag(1)->setPosition(Vec2(2 * fs, h - fs));
    setContentSize(Size(_width, h));
}
