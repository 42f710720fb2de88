/*
 * Builds the online top bar, laid out right to left: a back button, a framed search box with its
 * icon, and one mode icon per mode. Its input edits the shared online chart catalogue's search
 * word and mode, each change made in a short-lived OnlineChartManager scope, then asks the hub to
 * reload the online list. Opening with an online id searches for that chart, and going back to
 * local clears a search that came from outside. Touches reach onTouch through the global event
 * delegate under kEventTag, registered in show() and unregistered in the destructor. The first
 * opening also shows a notice, recorded as shown in the config's intro mask.
 */
#include "SubTopbarOnline.h"

#include <string>

#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Logger.h"
#include "OnlineChartLoader.h"
#include "SampleManager.h"
#include "StageSongSelect.h"
#include "Dialogs/RichDialog.h"
#include "Input/EventDelegate.h"
#include "Util/UIUtilWidgets.h"
#include "Widgets/ModIcon.h"
#include "Widgets/Textbox.h"

#include "cocos2d.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

// The interface image scale: frame images are drawn at half their size.
constexpr float kImageScale = 0.5f;
// Sound effect ids for the back button and for mode switches.
constexpr int kSoundBack = 1;
constexpr int kSoundSwitch = 4;
// I18n text id of the one-time notice's body.
constexpr int kTextNotice = 1010;
// The notice dialog is this many font heights wide, e.g. 27 × 24 = 648.
constexpr int kNoticeWidthInFonts = 27;

}  // namespace

// Drops the touch handler registered in show() and takes focus from the search box.
SubTopbarOnline::~SubTopbarOnline() {
    if (globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
    if (_search) _search->blur();
}

// Starts with no outside search.
void SubTopbarOnline::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _outsideSearch = false;
}

// Has no early return; open() calls it only when no root exists. h is the bar height less an
// 18-pixel frame at image scale: with T at 64, h = 55 and mid = 27.5.
void SubTopbarOnline::show() {
    const Size v = _owner->_visibleSize;
    const float T = HubArt::metric("Song_TopH", 64);
    const float P = HubArt::metric("Song_TopP", 6);
    const float pad = HubArt::metric("Padding", 8);
    const float font = HubArt::metric("NormalFont_H", 24);
    const float W = v.width - 6 * pad;
    const float h = T - 18 * kImageScale;
    const float mid = h / 2;

    auto* root = ui::Widget::create();
    root->setContentSize(Size(W, T));
    root->setAnchorPoint(Vec2::ZERO);
    // Just above the top edge until it slides in.
    root->setPosition(Vec2(v.width / 2 - W / 2, v.height));
    root->setTouchEnabled(true);
    root->setActionTag(0);
    root->setVisible(false);
    attachRoot(root);
    ui::Widget* background = HubArt::panel("ui-bg.png", "UI_Bg_Rect", Size(W, T));
    background->setAnchorPoint(Vec2::ZERO);
    root->addChild(background, 0);

    // x walks leftward from the right edge: each placed item moves it past the item's shown width
    // plus a P gap.
    float x = W - 2 * P;
    Node* back = HubArt::picture("ui-back.png", h - 4 * pad);
    back->setAnchorPoint(Vec2(1, 0.5f));
    back->setPosition(Vec2(x, mid));
    back->setTag(kBack);
    back->setEventTag(kEventTag);
    root->addChild(back, 2);
    x -= back->getContentSize().width * back->getScaleX() + P;

    // The field is 4h wide and h − 3P high.
    const Size fieldSize(4 * h, h - 3 * P);
    ui::Widget* frame = HubArt::panel("ui-border-half.png", "UI_Border_Rect", fieldSize);
    frame->setAnchorPoint(Vec2(1, 0.5f));
    frame->setPosition(Vec2(x, mid));
    root->addChild(frame, 1);
    // The text keeps an inner gap from the frame.
    _search = UIUtil::createTextbox(Size(fieldSize.width - 2 * P, fieldSize.height), font);
    _search->setAnchorPoint(Vec2(1, 0.5f));
    _search->setPosition(Vec2(x - P, mid));
    _search->setTag(kSearchField);
    _search->setEventTag(kEventTag);
    _search->setTextColor(Color4B(HubArt::kText));
    _search->_keyCallback = [this](Textbox* box, EventKeyboard::KeyCode key) { onSearchKey(box, key); };
    {
        OnlineChartManager catalogue;
        _search->setText(catalogue->word);
    }
    root->addChild(_search, 2);

    Node* icon = HubArt::picture("song-search.png", h - 4 * P);
    icon->setAnchorPoint(Vec2(1, 0.5f));
    // One P to the left of the frame's left edge, which lies at x − 4h.
    icon->setPosition(Vec2(x - (P + 4 * h), mid));
    root->addChild(icon, 2);
    // Leaves a gap of h before the mode icons.
    x = icon->getPositionX() - h;

    _icons.clear();
    // Icons are built from the last mode down, so mode 0 ends leftmost and _icons holds them in
    // reverse mode order; each steps 1.1h to the left.
    for (int mode = kModeCount - 1; mode >= 0; --mode) {
        ModIcon* modeIcon = ModIcon::create();
        modeIcon->setup("mode" + std::to_string(mode) + ".png", mode, h);
        modeIcon->setAnchorPoint(Vec2(1, 0.5f));
        modeIcon->setPosition(Vec2(x, mid));
        modeIcon->setEventTag(kEventTag);
        root->addChild(modeIcon, 2);
        _icons.push_back(modeIcon);
        x -= 1.1f * h;
    }

    {
        OnlineChartManager catalogue;
        catalogue->mode = OnlineChartLoaderCore::kAllModes;
        catalogue->word.clear();
    }
    if (globalEventDelegate)
        globalEventDelegate->registerDelegate(kEventTag,
                                              [this](int code, Node* node, Vec2) { return onTouch(code, node); });
}

// A shown bar returns early. An id searches for that chart alone, e.g. id 42 puts "c42" in the box
// and the catalogue, allows every mode and reloads the list at once.
void SubTopbarOnline::open(const int* onlineId) {
    if (!_root) show();
    if (isShown()) return;
    if (onlineId) {
        const std::string word = "c" + std::to_string(*onlineId);
        _search->setText(word);
        {
            OnlineChartManager catalogue;
            catalogue->word = word;
            catalogue->mode = OnlineChartLoaderCore::kAllModes;
        }
        // Marks the word as set from outside, so going back to local clears it.
        _outsideSearch = true;
        hub()->refreshOnlineList();
    } else {
        _outsideSearch = false;
    }
    // The bar then slides down by its height from just above the top edge.
    showNotice();
    slideIn(Vec2(0, -_root->getContentSize().height));
}

// Returns if the kNoticeShown bit is set; otherwise sets it before building the dialog, so later
// openings skip the notice.
void SubTopbarOnline::showNotice() {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        if (GlobalConfigBase::getInstance()->introMask & kNoticeShown) return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->introMask |= kNoticeShown;
    }
    const Size v = _owner->_visibleSize;
    const float font = HubArt::metric("NormalFont_H", 24);
    RichDialog* dialog = RichDialog::createWithSize(Size(kNoticeWidthInFonts * font, v.height));
    dialog->setAnchorPoint(Vec2(0.5f, 0));
    dialog->setPosition(Vec2(v.width / 2, 0));
    // Placed above the bar by kNoticeAbove in z order.
    _owner->addChild(dialog, _zOrder + kNoticeAbove);
    dialog->addTitle("Notice", -1);
    dialog->addText(I18nManager::lookup(kTextNotice), -1);
    dialog->addButton("OK", -1, -1);
}

// Only a shown bar slides out; the search box loses focus first.
void SubTopbarOnline::hide() {
    if (!_root || !isShown()) return;
    _search->blur();
    slideOut(Vec2(0, _root->getContentSize().height));
}

// For kOnlineList the data is an optional pointer to an online id.
bool SubTopbarOnline::onEvent(int code, void* data) {
    if (code == HubEvent::kOnlineList) {
        open(static_cast<const int*>(data));
    } else if (code == HubEvent::kBackToLocal) {
        hide();
        // Only a search set from outside is cleared; a word the player typed stays.
        if (_outsideSearch && _search) {
            _search->setText("");
            OnlineChartManager catalogue;
            catalogue->word.clear();
        }
    }
    return false;
}

// Mode picks and search keys are ignored while the hub's page is kOpenDownload.
bool SubTopbarOnline::queryLocked() const { return hub()->page() == HubEvent::kOpenDownload; }

// Only pointer presses on a node count; propagation stops for each such press, even on a node that
// matches no tag.
bool SubTopbarOnline::onTouch(int code, Node* node) {
    if (code != kPointerPress || !node) return false;
    if (globalEventDelegate) globalEventDelegate->stopPropagation();
    switch (node->getTag()) {
        case kSearchField: _search->focus(); break;
        case kBack:
            SampleManager::getInstance()->playEffect(kSoundBack);
            StageSongSelect::post(HubEvent::kBackToLocal);
            break;
        default:
            // Any other node is matched against the mode icons by pointer.
            for (ModIcon* icon : _icons)
                if (icon == node) pickMode(icon);
            break;
    }
    return false;
}

// Clicking the selected icon clears the filter to all modes; clicking another deselects every icon
// and then selects it, so at most one stays selected. E.g. picking mode 2 twice sets the mode to 2
// and then back to kAllModes.
void SubTopbarOnline::pickMode(ModIcon* icon) {
    if (queryLocked()) return;
    int mode = OnlineChartLoaderCore::kAllModes;
    if (icon->isSelected()) {
        icon->setSelected(false, false);
    } else {
        for (ModIcon* other : _icons) other->setSelected(false, false);
        icon->setSelected(true, false);
        mode = icon->getModId();
    }
    {
        OnlineChartManager catalogue;
        catalogue->mode = mode;
    }
    Logger::getInstance()->log("Online", "online mode filter %d", mode);
    hub()->refreshOnlineList();
    SampleManager::getInstance()->playEffect(kSoundSwitch);
}

// Keypad Enter searches for the box's text; Escape clears a non-empty box and the word, then
// reloads. Any other key does nothing here.
void SubTopbarOnline::onSearchKey(Textbox* box, EventKeyboard::KeyCode key) {
    if (queryLocked()) return;
    if (key == EventKeyboard::KeyCode::KEY_KP_ENTER) {
        const std::string word = box->getText();
        {
            OnlineChartManager catalogue;
            catalogue->word = word;
        }
        Logger::getInstance()->log("Online", "online search \"%s\"", word.c_str());
        hub()->refreshOnlineList();
    } else if (key == EventKeyboard::KeyCode::KEY_ESCAPE && !box->getText().empty()) {
        box->setText("");
        {
            OnlineChartManager catalogue;
            catalogue->word.clear();
        }
        hub()->refreshOnlineList();
    }
}
