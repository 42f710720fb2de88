/*
 * Builds and runs the mod side panel. show lays out one list row per entry of
 * ModChoice::kRowOrder, open marks each row open or closed for the current selection and slides
 * the panel in from the right, and a click goes through onModTapped to ModChoice::toggle. Each
 * row's tag holds its mod bit and its action tag marks it closed, so the tap path needs no other
 * state. The panel is built on the first open, and hide does nothing before that.
 */
#include "SubMod.h"

#include "HubArt.h"
#include "HubPage.h"
#include "Logger.h"
#include "I18nManager.h"
#include "ModChoice.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "StageSongSelect.h"
#include "Text/SharpText.h"
#include "Widgets/ModIcon.h"
#include "cocos2d.h"
#include "ui/UIListView.h"

using namespace cocos2d;

namespace {
constexpr int kTextFirstMod = 200;
constexpr int kSoundSwitch = 4;
constexpr int kClosedRow = -1;
}  // namespace

void SubMod::show() {
    const float I = HubArt::metric("Song_Mod_Item_H", 56);
    const float F = HubArt::metric("Song_Font_H", 20);
    const float P = HubArt::metric("Padding", 8);
    const Size size = buildSidePanel(HubEvent::kCloseMods);
    const float W = size.width, H = size.height;
    Node* root = _root;
    _list = ui::ListView::create();
    _list->setDirection(ui::ScrollView::Direction::VERTICAL);
    _list->setContentSize(Size(W, H));
    // Clicks arrive as the list's selected index, which equals the row index because rows are
    // pushed in kRowOrder order.
    _list->addEventListener([this](Ref*, ui::ListView::EventType type) {
        if (type == ui::ListView::EventType::ON_ITEM_CLICKED)
            onModTapped(static_cast<int>(_list->getCurSelectedIndex()));
    });
    root->addChild(_list, 1);
    for (const ModChoice::Row& row : ModChoice::kRowOrder) {
        auto* item = ui::Widget::create();
        item->setContentSize(Size(W, 1.2f * I));
        item->setTouchEnabled(true);
        // The row tag is its mod bit; onModTapped hands it to ModChoice::toggle.
        item->setTag(row.bit);
        ModIcon* icon = ModIcon::create();
        icon->setup("mod" + std::to_string(row.bitNumber) + "i.png", row.bit, I);
        icon->setAnchorPoint(Vec2(0.5f, 0.5f));
        icon->setPosition(Vec2(0.5f * I + 0.6f * F, 0.6f * I));
        item->addChild(icon, 1, kIcon);
        SharpText* label = HubArt::text(I18nManager::lookup(kTextFirstMod + row.bitNumber), 0.8f * F);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(I + 0.85f * F, 0.6f * I));
        item->addChild(label, 1, kLabel);
        _list->pushBackCustomItem(item);
    }
    if (ModChoice::kRows * 1.2f * I > H) {
        Node* arrow = HubArt::picture("ui-arrow-down.png", 0);
        // The max with 1 keeps a zero-width picture from dividing by zero; the arrow ends up 4 * F
        // wide.
        arrow->setScale(4 * F / std::max(1.0f, arrow->getContentSize().width));
        arrow->setAnchorPoint(Vec2(0.5f, 0));
        arrow->setPosition(Vec2(W / 2, 2 * P));
        root->addChild(arrow, 4);
    }
}

ModIcon* SubMod::iconOf(int row) const {
    ui::Widget* item = _list ? _list->getItem(row) : nullptr;
    return item ? static_cast<ModIcon*>(item->getChildByTag(kIcon)) : nullptr;
}

void SubMod::open() {
    if (!_root) show();
    if (isShown()) return;
    SongSelection& selection = hub()->selection();
    const auto open = ModChoice::openRows(selection);
    for (size_t i = 0; i < ModChoice::kRows; ++i) {
        ui::Widget* item = _list->getItem(static_cast<ssize_t>(i));
        ModIcon* icon = iconOf(static_cast<int>(i));
        // A closed row is flagged both on its icon and in its action tag, but onModTapped checks
        // only the tag; a closed row never shows as selected.
        icon->setClosable(!open[i]);
        icon->setSelected(open[i] && selection.info && (selection.info->mods & ModChoice::kRowOrder[i].bit), false);
        item->setActionTag(open[i] ? 0 : kClosedRow);
    }
    const float width = _root->getContentSize().width;
    // The panel is placed just past the hub's right edge, then slid left by its own width so it
    // ends flush with that edge.
    _root->setPositionX(_owner->getContentSize().width);
    slideIn(Vec2(-width, 0));
}

void SubMod::onModTapped(int row) {
    ui::Widget* item = _list->getItem(row);
    // A row index with no item, or a closed row, ignores the tap.
    if (!item || item->getActionTag() == kClosedRow) return;
    ModChoice::Toggle toggled = ModChoice::toggle(hub()->selection(), item->getTag());
    if (!toggled.applied) return;
    iconOf(row)->setSelected(toggled.selected, true);
    // cleared holds the bits of exclusive partners the toggle switched off; each row whose bit is
    // in it is unselected.
    if (toggled.cleared)
        for (size_t i = 0; i < ModChoice::kRows; ++i)
            if (ModChoice::kRowOrder[i].bit & toggled.cleared) iconOf(static_cast<int>(i))->setSelected(false, true);
    Logger::getInstance()->log("Hub", "mods %d", hub()->selection().info->mods);
    SampleManager::getInstance()->playEffect(kSoundSwitch);
}

void SubMod::hide() {
    if (!_root) return;
    slideOut(Vec2(_root->getContentSize().width, 0));
}

bool SubMod::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenMods) open();
    if (code == HubEvent::kCloseMods) hide();
    // Returns false for every code, so no event is claimed here.
    return false;
}
