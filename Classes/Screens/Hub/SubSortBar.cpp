/*
 * Builds the sort bar once at init and keeps it for the hub's life. Each sort entry is a rotated
 * label over a touchable backing. A touch goes through choose to SortChoice::choose, and an
 * accepted entry is highlighted while the previous one is cleared. The first highlight comes from
 * the stored sort mode, and the bar slides off on kOnlineList and back on kBackToLocal.
 */
#include "SubSortBar.h"

#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "SortChoice.h"
#include "StageSongSelect.h"
#include "Text/SharpText.h"
#include "cocos2d.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace {
constexpr int kTextFirstEntry = 600;
constexpr uint8_t kChosenOpacity = 40;
constexpr float kRefreshDelay = 0.01f;
}  // namespace

void SubSortBar::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _highlighted = 0;
    show();
}

void SubSortBar::show() {
    const Size hub = _owner->getContentSize();
    const float P = HubArt::metric("Padding", 8);
    const float T = HubArt::metric("Song_TopH", 64);
    const float W = HubArt::metric("Song_SortW", 56);
    const float F = HubArt::metric("NormalFont_H", 24);
    const float I = HubArt::metric("Song_SortItem_W", 150);
    const float s = 0.5f;
    // The bar fills the hub height less the top bar and six paddings, and sits 3P above the
    // bottom.
    const float H = hub.height - T - 6 * P;
    auto* root = ui::Widget::create();
    root->setContentSize(Size(W, H));
    root->setAnchorPoint(Vec2::ZERO);
    root->setPosition(Vec2(0, 3 * P));
    root->setActionTag(1);
    attachRoot(root);
    ui::Widget* background = HubArt::panel("ui-bg-left.png", "UI_BgLeft_Rect", Size(W, H));
    background->setAnchorPoint(Vec2::ZERO);
    root->addChild(background, 0);
    const float x = W - (W - 18 * s) / 2;
    _entries.clear();
    for (size_t i = 0; i < SortChoice::kEntries; ++i) {
        const float y = H - 2 * P - I / 2 - i * I;
        SharpText* label = HubArt::text(I18nManager::lookup(kTextFirstEntry + static_cast<int>(i)), F * 0.8f);
        label->setRotation(90);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(Vec2(x, y));
        root->addChild(label, 3);
        auto* back = ui::Layout::create();
        back->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        back->setBackGroundColor(Color3B::WHITE);
        back->setBackGroundColorOpacity(0);
        back->setContentSize(Size(I, W - 18 * s));
        back->setRotation(90);
        back->setAnchorPoint(Vec2(0.5f, 0.5f));
        back->setPosition(Vec2(x, y));
        back->setTag(static_cast<int>(i));
        back->setTouchEnabled(true);
        back->addTouchEventListener([this, i](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) choose(i);
        });
        root->addChild(back, 2);
        _entries.push_back(label);
        _entries.push_back(back);
    }
    uint32_t stored = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        stored = static_cast<uint32_t>(GlobalConfigBase::getInstance()->sortMode);
    }
    _highlighted = SortChoice::entryFor(stored);
    highlight(_highlighted, true);
}

void SubSortBar::highlight(size_t entry, bool on) {
    // An entry beyond the built pairs is ignored, as is any entry before show has run.
    if (2 * entry + 1 >= _entries.size()) return;
    static_cast<SharpText*>(_entries[2 * entry])->setTextColor(on ? Color4B(HubArt::kAccent) : Color4B(HubArt::kText));
    // Opacity 0 leaves an unchosen backing invisible but still touchable; the chosen one shows at
    // 40 of 255.
    static_cast<ui::Layout*>(_entries[2 * entry + 1])->setBackGroundColorOpacity(on ? kChosenOpacity : 0);
}

void SubSortBar::choose(size_t entry) {
    // When SortChoice refuses the change, the highlight and the list stay as they are.
    if (!SortChoice::choose(_highlighted, entry)) return;
    highlight(_highlighted, false);
    _highlighted = entry;
    highlight(entry, true);
    // The refresh is posted from a one-shot timer on the owner, so the list is rebuilt on a later
    // frame, not inside the touch callback.
    _owner->scheduleOnce([](float) { StageSongSelect::post(HubEvent::kRefreshList); }, kRefreshDelay, "ss_sub_sort");
}

void SubSortBar::hide() {
    if (!_root) return;
    slideOut(Vec2(-_root->getContentSize().width, 0), false);
}

bool SubSortBar::onEvent(int code, void* data) {
    if (!_root) return false;
    // Nothing is handled before the bar is built. Coming back slides the bar right by its width,
    // and only when it is hidden.
    if (code == HubEvent::kBackToLocal && !isShown()) slideIn(Vec2(_root->getContentSize().width, 0));
    if (code == HubEvent::kOnlineList) hide();
    return false;
}
