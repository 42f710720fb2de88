/*
 * Builds the hub's top bar: the user name, a search box and a row of buttons, whose presses become
 * stage switches, hub events and notifications. init builds the bar, observes API replies to keep
 * the name and badges current, and registers onPointer with the global event delegate under
 * kEventTag; the destructor undoes the registration. Badge dots mirror config flags read under
 * configMutex. Pressing store or news clears its flag and badge before the page opens.
 */
#include "SubTopbar.h"

#include "ApiRequest.h"
#include "ChartManager.h"
#include "ClientTcp.h"
#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "Layout/LayoutMetrics.h"
#include "MainStage.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "SampleManager.h"
#include "StageIds.h"
#include "StageSongSelect.h"
#include "Text/SharpText.h"
#include "Util/UIUtilWidgets.h"
#include "ViretaClientHttp.h"
#include "Widgets/Textbox.h"
#include "cocos2d.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

constexpr int kTextOffline = 1000;
constexpr int kTextNoChat = 800;
constexpr int kSoundClick = 0;
constexpr int kLoginAsked = 0;
const Color3B kNewsTint(239, 102, 102);
constexpr const char* kHiddenStoreUser = "BirchPond";

}  // namespace

SubTopbar::~SubTopbar() {
    if (globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
    if (_searchBox) _searchBox->blur();
}

bool SubTopbar::online() { return ViretaClientHttp::getInstance()->isOnline(); }

std::string SubTopbar::configuredName() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    return GlobalConfigBase::getInstance()->userName;
}

void SubTopbar::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _chatButton = nullptr;
    _secretTaps = 0;
    show();
    Notification::getInstance()->addObserver(this, kNotifyApiReply,
                                             [this](int type, void* data) { return onServerReply(type, data); });
    if (globalEventDelegate)
        globalEventDelegate->registerDelegate(kEventTag,
                                              [this](int code, Node* node, Vec2) { return onPointer(code, node); });
}

// Adds an image button anchored at its right middle, so x is its right edge. With badge set, a
// hidden dot a quarter of the button's height is pinned to its top-right corner under kBadge for
// refreshBadges to toggle.
Node* SubTopbar::button(const char* frame, int tag, float height, float x, float y, bool badge) {
    Node* node = HubArt::picture(frame, height);
    node->setAnchorPoint(Vec2(1, 0.5f));
    node->setPosition(x, y);
    node->setTag(tag);
    _root->addChild(node, 2);
    if (badge) {
        const Size size = node->getContentSize();
        Node* dot = HubArt::picture("slider-down.png", 0);
        dot->setScale(size.height * 0.25f / std::max(1.0f, dot->getContentSize().height));
        dot->setAnchorPoint(Vec2(1, 1));
        dot->setPosition(size.width, size.height);
        dot->setVisible(false);
        node->addChild(dot, 1, kBadge);
    }
    return node;
}

void SubTopbar::show() {
    const Size hubSize = _owner->getContentSize();
    const float T = HubArt::metric("Song_TopH", 64);
    const float P = HubArt::metric("Song_TopP", 6);
    const float pad = HubArt::metric("Padding", 8);
    const float fh = HubArt::metric("NormalFont_H", 24);
    const float scale = LayoutMetrics::getInstance()->getScale();
    const float B = hubSize.width - 6 * pad;
    // f is the button height; with T 64 and a layout scale of 1 it is 46.
    const float f = T - 18 * scale;

    auto* root = ui::Widget::create();
    root->setContentSize(Size(B, T));
    root->setAnchorPoint(Vec2::ZERO);
    // The bar is centred across the hub, with three paddings on each side, and sits flush with the
    // top.
    root->setPosition(Vec2((hubSize.width - B) / 2, hubSize.height - T));
    root->setTouchEnabled(true);
    root->setActionTag(1);
    attachRoot(root);
    ui::Widget* background = HubArt::panel("ui-bg.png", "UI_Bg_Rect", Size(B, T));
    background->setAnchorPoint(Vec2::ZERO);
    root->addChild(background, 0);

    const float mid = T / 2;
    Node* avatar = HubArt::picture("song-avatar.png", f - 4 * P);
    avatar->setAnchorPoint(Vec2(0, 0.5f));
    avatar->setPosition(2 * P, mid);
    root->addChild(avatar, 2);
    _name = HubArt::text(online() ? configuredName() : I18nManager::lookup(kTextOffline), fh);
    _name->setAnchorPoint(Vec2(0, 0.5f));
    _name->setPosition(Vec2(f - P + 2 * P, mid));
    _name->setTag(kName);
    root->addChild(_name, 2);

    button("song-config.png", kOptions, f, B - 2 * P, mid, false);
    // Layout runs right to left: options at the right edge, then the search frame, 4f wide. With f
    // 46 and P 6 the frame spans from B - 254 to B - 70.
    const float boxRight = B - 2 * P - f - 2 * P;
    const Size boxSize(4 * f, f - 3 * P);
    ui::Widget* frame = HubArt::panel("ui-border.png", "UI_Border_Rect", boxSize);
    frame->setAnchorPoint(Vec2(1, 0.5f));
    frame->setPosition(Vec2(boxRight, mid));
    root->addChild(frame, 1);
    _searchBox = UIUtil::createTextbox(Size(boxSize.width - 2 * P, boxSize.height), fh);
    _searchBox->setAnchorPoint(Vec2(1, 0.5f));
    _searchBox->setPosition(Vec2(boxRight - P, mid));
    _searchBox->setTag(kSearch);
    _searchBox->setTextColor(Color4B(HubArt::kText));
    {
        // The search box starts with the library's current search text; the ChartManager handle
        // lives only within these braces.
        ChartManager library;
        _searchBox->setText(library->getSearch());
    }
    _searchBox->_keyCallback = [this](Textbox* box, EventKeyboard::KeyCode key) { onSearchKey(box, key); };
    root->addChild(_searchBox, 2);
    // The search icon's right edge sits P left of the frame. Quest follows one f further left,
    // then news, chat and store each 1.2f apart.
    Node* icon = button("song-search.png", kSearchIcon, f * 0.7f, boxRight - P - 4 * f, mid, false);
    float x = icon->getPositionX() - f;
    button("song-quest.png", kQuest, f, x, mid, false);
    x -= 1.2f * f;
    _newsButton = button("song-quest.png", kNews, f, x, mid, true);
    // News uses the quest picture and is told apart only by its tint.
    _newsButton->setColor(kNewsTint);
    x -= 1.2f * f;
    _chatButton = button("song-chat.png", kChat, f, x, mid, true);
    x -= 1.2f * f;
    _storeButton = button("song-market.png", kStore, f, x, mid, true);
    // Only children given a positive tag above get kEventTag and so reach onPointer.
    for (Node* child : root->getChildren())
        if (child->getTag() > 0) child->setEventTag(kEventTag);
    refreshBadges();
}

void SubTopbar::refreshBadges() {
    // Before show has made the buttons there is nothing to update.
    if (!_storeButton) return;
    const bool isOnline = online();
    bool newSongs = false, newNews = false, storeHidden = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        storeHidden = config->userName == kHiddenStoreUser;
        newSongs = config->newSongs;
        newNews = config->hasNews;
    }
    // The store button shows only when online and when the configured user name is not
    // kHiddenStoreUser; its badge is updated only while the button is visible.
    _storeButton->setVisible(isOnline && !storeHidden);
    if (_storeButton->isVisible()) _storeButton->getChildByTag(kBadge)->setVisible(newSongs);
    _newsButton->getChildByTag(kBadge)->setVisible(newNews);
}

void SubTopbar::hide() {
    if (_searchBox) _searchBox->blur();
    // The search box loses focus first so keys stop going to it, then the bar slides up by its
    // height.
    slideOut(Vec2(0, _root ? _root->getContentSize().height : 0));
}

bool SubTopbar::onEvent(int code, void* data) {
    if (!_root) return false;
    if (code == HubEvent::kBackToLocal && !isShown()) {
        slideIn(Vec2(0, -_root->getContentSize().height));
        _searchBox->blur();
    } else if (code == HubEvent::kOnlineList) {
        hide();
    }
    return false;
}

void SubTopbar::focusSearch() {
    if (_searchBox) _searchBox->focus();
}

void SubTopbar::onSearchKey(Textbox* box, EventKeyboard::KeyCode key) {
    // KEY_NONE from the text box commits the text: it becomes the library's search and the list is
    // rebuilt. Escape empties a non-empty box without rebuilding here.
    if (key == EventKeyboard::KeyCode::KEY_NONE) {
        {
            ChartManager library;
            library->setSearch(box->getText());
        }
        StageSongSelect::post(HubEvent::kRefreshList);
    } else if (key == EventKeyboard::KeyCode::KEY_ESCAPE) {
        if (!box->getText().empty()) box->setText("");
    }
}

bool SubTopbar::onPointer(int code, Node* node) {
    if (code != kPointerPress || !node) return false;
    // Every press on a bar node stops propagation before it is handled, even for tags with no
    // action.
    if (globalEventDelegate) globalEventDelegate->stopPropagation();
    auto offline = [this] { hub()->showError(I18nManager::lookup(kTextOffline)); };
    switch (node->getTag()) {
        case kOptions:
            SampleManager::getInstance()->playEffect(kSoundClick);
            if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageOptions, 0);
            break;
        case kQuest:
            if (online())
                StageSongSelect::post(HubEvent::kOpenQuest);
            else
                offline();
            break;
        case kSearch: focusSearch(); break;
        case kStore:
            if (!online()) {
                offline();
                break;
            }
            {
                std::lock_guard<std::recursive_mutex> lock(configMutex);
                GlobalConfigBase::getInstance()->newSongs = false;
            }
            _storeButton->getChildByTag(kBadge)->setVisible(false);
            StageSongSelect::post(HubEvent::kOnlineList);
            break;
        case kName: Notification::getInstance()->postNotification(kNotifyLoginPane, kLoginAsked, nullptr); break;
        case kChat:
            // Chat needs a live TCP connection; HTTP connectivity is not checked.
            if (ClientTcp::getInstance()->isConnected())
                StageSongSelect::post(HubEvent::kOpenChat);
            else
                hub()->showError(I18nManager::lookup(kTextNoChat));
            break;
        case kNews: {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase::getInstance()->hasNews = false;
        }
            _newsButton->getChildByTag(kBadge)->setVisible(false);
            StageSongSelect::post(HubEvent::kOpenNews);
            break;
        case kSearchIcon:
            // The counter is reset only in init, so only the kSecretTaps-th press on the search
            // icon opens the test stage, and later presses do nothing.
            if (++_secretTaps == kSecretTaps)
                if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageTest, 0);
            break;
        default: break;
    }
    return false;
}

void SubTopbar::setName(const std::string& name) {
    if (_name) _name->setString(name);
}

bool SubTopbar::onServerReply(int type, void* data) {
    auto* request = static_cast<ApiRequest*>(data);
    if (!request) return false;
    // Any reply carrying kApiOffline resets the name to the offline text and refreshes badges,
    // whatever its type.
    if (request->code == kApiOffline) {
        setName(I18nManager::lookup(kTextOffline));
        refreshBadges();
    }
    switch (type) {
        case kApiLogin:
        case kApiCheck:
            if (request->code == 0) {
                std::string name = configuredName();
                // Names over kNameBytes bytes get an ellipsis. For example, with kNameBytes 12 and
                // a three-byte character starting at byte 11, bytes 12 is a continuation byte, so
                // cut backs up to 11 and that character is dropped whole.
                if (name.size() > kNameBytes) {
                    // Cut before a whole character, never inside one.
                    size_t cut = kNameBytes;
                    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
                    name = name.substr(0, cut) + "...";
                }
                setName(name);
            } else {
                setName(I18nManager::lookup(kTextOffline));
            }
            // Badges are refreshed after every login or check reply, whether it succeeded or not.
            refreshBadges();
            return false;
        case kApiLogout:
            setName(I18nManager::lookup(kTextOffline));
            refreshBadges();
            // The sign-out reply goes to no later observer.
            return true;
        default: return false;
    }
}
