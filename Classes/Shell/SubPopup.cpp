/*
 * Shows queued messages one at a time on the stage. poll pops one message and sends a bar-type
 * message to a sliding bar and a dialog-flagged one to a notify mask. It then deletes the message,
 * so each show method must take what it needs before it returns. Each shown message sets _busy,
 * which blocks poll until the message's last action or close callback calls onMessageGone; that
 * clears the flag and polls again. These callbacks reach the pane only through weak copies of
 * _self.
 */
#include "SubPopup.h"

#include <cmath>

#include "Dialogs/Masks.h"
#include "Dialogs/NotifyBar.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MessageCenter.h"
#include "ScreenMetrics.h"
#include "Script/UISSheets.h"
#include "Stage.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kSlideSeconds = 0.2f;
// Desktop bar opacity on the 0 to 255 scale.
constexpr GLubyte kBarOpacity = 180;
// The mobile text sits one layer above its bar, so the bar is drawn beneath it.
constexpr int kMobileTextZ = SubPopup::kPopupZ + 1;

// Picks the mobile text colour from the message's param; any other kind keeps the colour the text
// was created with.
Color4B mobileTextColour(int kind, const Color4B& unchanged) {
    switch (kind) {
        case kMessageInfo: return Color4B::WHITE;
        case kMessageError: return Color4B(239, 102, 102, 255);
        case kMessageSuccess: return Color4B(2, 206, 255, 255);
        default: return unchanged;
    }
}

}  // namespace

// _self holds a pointer to this pane. Callbacks keep only weak copies, which stop locking once
// this shared pointer is destroyed with the pane.
SubPopup::SubPopup() : _self(std::make_shared<SubPopup*>(this)) {}

SubPopup::~SubPopup() = default;

void SubPopup::init(Stage* stage) {
    _stage = stage;
    _owner = stage;
    _busy = false;
    if (mobileLayoutFlag) uissheets::loadSheet("cfgmob");
}

void SubPopup::poll() {
    // Nothing is taken while a message is on screen or before init has given a stage; the message
    // stays in the queue.
    if (_busy || !_stage) return;
    MessageCenter* queue = MessageCenter::getInstance();
    if (queue->paused) return;
    VtMsgPack* message = queue->pop();
    if (!message) return;
    // A message of any other type is deleted without being shown and _busy stays false, so the
    // next one waits for the next poll call.
    if (message->type == kMessageBar)
        showBottomMessage(message);
    else if (message->type & kMessageDialog)
        showDialog(message);
    delete message;
}

void SubPopup::onMessageGone() {
    _busy = false;
    poll();
}

void SubPopup::showBottomMessage(VtMsgPack* message) {
    if (mobileLayoutFlag)
        showMobileBar(message);
    else
        showDesktopBar(message);
    _busy = true;
}

void SubPopup::showDesktopBar(VtMsgPack* message) {
    const Size size = _stage->getContentSize();
    NotifyBar* bar = NotifyBar::create();
    bar->init(message->text, message->param, size.width * 0.5f);
    bar->setOpacity(kBarOpacity);
    const float h = bar->getContentSize().height;
    // The bar starts below the bottom edge, with its bottom-centre anchor at -h, so the first move
    // lifts it by exactly its own height. On a 1280-wide stage it is 640 wide and centred at x
    // 640.
    bar->setPosition(size.width * 0.5f, -h);
    bar->setAnchorPoint(Vec2(0.5f, 0.0f));
    _stage->addChild(bar, kPopupZ);
    // Removed without clean-up, so that the sequence goes on to its last step.
    std::weak_ptr<SubPopup*> self = _self;
    bar->runAction(Sequence::create(MoveBy::create(kSlideSeconds, Vec2(0, h)), DelayTime::create(message->seconds),
                                    MoveBy::create(kSlideSeconds, Vec2(0, -h)), RemoveSelf::create(false),
                                    CallFunc::create([self] {
                                        if (auto popup = self.lock()) (*popup)->onMessageGone();
                                    }),
                                    nullptr));
}

void SubPopup::showMobileBar(VtMsgPack* message) {
    const Size size = _stage->getContentSize();
    // All mobile bar sizes derive from the normal font height f: the bar is 4f tall and the text
    // 1.2f, with its centre 1.5f below the top.
    const float f = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    Sprite* bar = Sprite::createWithSpriteFrameName("opt-bar0.png");
    if (!bar) bar = Sprite::create();
    bar->setScaledSize(size.width, 4 * f);
    bar->setPosition(0, size.height);
    bar->setAnchorPoint(Vec2(0.0f, 1.0f));
    bar->setOpacity(0);
    _stage->addChild(bar, kPopupZ);

    SharpText* text = UIUtil::createText(1.2f * f);
    text->setString(message->text);
    text->setPosition(size.width * 0.5f, size.height - 1.5f * f);
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float width = text->getScaledSize().width;
    // Text wider than the stage is shrunk by the overflow ratio: 1600 wide on a 1280 stage with
    // font 24 gives round(24 / 1.25) = 19.
    if (width > size.width) text->setFontSize(std::round(text->getFontSize() / (width / size.width)));
    text->setTextColor(mobileTextColour(message->param, text->getTextColor()));
    _stage->addChild(text, kMobileTextZ);

    std::weak_ptr<SubPopup*> self = _self;
    // With s seconds of at least 1, the bar fades in, dims to 200 over 1 s, waits s - 1, then
    // rises 4f above the top edge, about s + 0.25 s in all. Shorter messages get no wait.
    bar->runAction(Sequence::create(
        FadeIn::create(0.1f), FadeTo::create(1.0f, 200), DelayTime::create(std::max(0.0f, message->seconds - 1.0f)),
        MoveBy::create(0.15f, Vec2(0, 4 * f)), RemoveSelf::create(false), CallFunc::create([self] {
            if (auto popup = self.lock()) (*popup)->onMessageGone();
        }),
        nullptr));
    // The text runs its own timeline. It fades out at s and removes itself with clean-up, apart
    // from the bar's callback.
    text->runAction(
        Sequence::create(DelayTime::create(message->seconds), FadeOut::create(0.1f), RemoveSelf::create(), nullptr));
}

void SubPopup::showDialog(VtMsgPack* message) {
    LayoutMetrics* metrics = LayoutMetrics::getInstance();
    NotifyMask* mask = NotifyMask::create();
    // The mask takes both texts and the message type; its sizes come from the layout metrics.
    mask->init(1.5f * metrics->getValue("NormalFont_H"), message->text, metrics->getValue("Song_Cover_H"),
               message->text2, message->type);
    std::weak_ptr<SubPopup*> self = _self;
    // The close callback is the dialog's only route to onMessageGone; until the mask calls it,
    // poll shows nothing else.
    mask->_onClose = [self](int) {
        Logger::getInstance()->log("Popup", "message dialog closed");
        if (auto popup = self.lock()) (*popup)->onMessageGone();
    };
    _stage->addChild(mask, kPopupZ);
    _busy = true;
    Logger::getInstance()->log("Popup", "message dialog shown");
}
