/*
 * Gives each hub pane its common behaviour. init stores the hub and subscribes the pane's onEvent
 * to hub events. attachRoot puts the pane's single root node into the hub at its z order. slideIn
 * and slideOut animate that root and keep the shown flag in the root widget's action tag.
 * buildSidePanel makes a ready root for side panels, with a touch catcher that posts a given close
 * event. A root that is not a ui::Widget always reads as not shown, and setShown leaves it alone.
 */
#include "SongSubBase.h"

#include "HubArt.h"
#include "HubPage.h"
#include "Notification.h"
#include "StageSongSelect.h"
#include "cocos2d.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

SongSubBase::~SongSubBase() {
    // Only a pane that set _keyListener has a listener registered, so the dispatcher is called
    // only in that case.
    if (_keyListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_keyListener);
        _keyListener = nullptr;
    }
}

void SongSubBase::init(StageSongSelect* owner) {
    _owner = owner;
    _root = nullptr;
    Notification::getInstance()->addObserver(this, HubEvent::kKey,
                                             [this](int code, void* data) { return onEvent(code, data); });
}

// _owner is held as the base stage type; in the shown code only init sets it, and init takes a
// StageSongSelect, so the static cast holds.
StageSongSelect* SongSubBase::hub() const { return static_cast<StageSongSelect*>(_owner); }

bool SongSubBase::isShown() const {
    auto* widget = dynamic_cast<ui::Widget*>(_root);
    return widget && widget->getActionTag() == 1;
}

void SongSubBase::setShown(bool shown) {
    if (auto* widget = dynamic_cast<ui::Widget*>(_root)) widget->setActionTag(shown ? 1 : 0);
}

void SongSubBase::attachRoot(Node* root) {
    _root = root;
    _owner->addChild(root, _zOrder);
}

// With the default metrics (board 600, top 64, padding 8) on a hub 720 high, the panel is 300 wide
// and 720 − 64 − 48 = 608 high. It sits 24 above the bottom with its left edge on the hub's right
// edge, so it stays off screen until slid left.
Size SongSubBase::buildSidePanel(int32_t closeEvent) {
    const Size hub = _owner->getContentSize();
    const float pad = HubArt::metric("Padding", 8);
    const Size size(HubArt::metric("Song_Board_W", 600) / 2, hub.height - HubArt::metric("Song_TopH", 64) - 6 * pad);
    auto* root = ui::Widget::create();
    root->setContentSize(size);
    root->setAnchorPoint(Vec2::ZERO);
    root->setPosition(Vec2(hub.width, 3 * pad));
    root->setVisible(false);
    root->setActionTag(0);
    root->setTouchEnabled(true);
    attachRoot(root);
    auto* catcher = ui::Widget::create();
    catcher->setContentSize(hub);
    // Anchored by its bottom-right corner at the root's origin, the hub-sized catcher stretches
    // left from the panel across the rest of the hub; at z −1 it draws under the background.
    catcher->setAnchorPoint(Vec2(1, 0));
    catcher->setPosition(Vec2::ZERO);
    catcher->setTouchEnabled(true);
    catcher->addTouchEventListener([closeEvent](Ref*, ui::Widget::TouchEventType type) {
        // Only BEGAN posts, so one touch sends the close event once.
        if (type == ui::Widget::TouchEventType::BEGAN) StageSongSelect::post(closeEvent);
    });
    root->addChild(catcher, -1);
    ui::Widget* background = HubArt::panel("ui-bg-right-dark.png", "UI_BgRight_Rect", size);
    background->setAnchorPoint(Vec2::ZERO);
    root->addChild(background, 0);
    return size;
}

void SongSubBase::slideIn(const Vec2& by) {
    if (!_root) return;
    setShown(true);
    _root->setVisible(true);
    // Stopping the running actions first keeps a half-done slide-out, and its final Hide, from
    // finishing after the new slide-in.
    _root->stopAllActions();
    _root->runAction(EaseIn::create(MoveBy::create(kSlideSeconds, by), kEaseRate));
}

void SongSubBase::slideOut(const Vec2& by, bool hideAtEnd) {
    // The early return on a pane already flagged hidden keeps a second hide from moving the root
    // by the offset again.
    if (!_root || !isShown()) return;
    setShown(false);
    _root->stopAllActions();
    auto* move = EaseOut::create(MoveBy::create(kSlideSeconds, by), kEaseRate);
    if (hideAtEnd)
        _root->runAction(Sequence::create(move, Hide::create(), nullptr));
    else
        _root->runAction(move);
}
