/*
 * Builds the full-screen shortcut page with two layers of command cards, shows one layer per open
 * event, and turns pointer presses on cards into commands. show builds everything once and
 * registers onPointer with the global event delegate under kEventTag, which the destructor
 * unregisters. Cards carry their command in their tag, so onPointer passes the pressed node's tag
 * straight to runCommand. Hiding clears the shown flag first and then fades the page out.
 */
#include "SubShortcut.h"

#include "DesktopDialogs.h"
#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "SampleManager.h"
#include "ServerConfig.h"
#include "StageSongSelect.h"
#include "Text/SharpText.h"
#include "ViretaClientHttp.h"
#include "cocos2d.h"
#include "platform/CCApplication.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace {

constexpr int kTextOffline = 1000;
constexpr int kSoundHover = 6;
constexpr int kWebRole = 1;
constexpr int kMusicFiles = 2;
constexpr int kChartPacks = 3;
constexpr float kFadeSeconds = 0.2f;
constexpr const char* kCard = "song-sc-bg.png";
constexpr const char* kCardLit = "song-sc-bg2.png";

struct Entry {
    int command;
    int text;
    const char* icon;
};
// The commands of each layer, left to right.
const Entry kLayerEntries[2][3] = {
    {{SubShortcut::kStore, 113, "song-market.png"},
     {SubShortcut::kImport, 114, "song-chart-bg.jpg"},
     {SubShortcut::kFromMusic, 115, "song-create-bg.jpg"}},
    {{SubShortcut::kHelp, 8290, "song-quest.png"},
     {SubShortcut::kHelpEditor, 8291, "song-config.png"},
     {0, 0, nullptr}},
};

// The address is the server base for kWebRole with the page path appended as is.
void openWebPage(const std::string& page) {
    std::string base = ServerConfig::getInstance()->getServerUrl(kWebRole);
    Application::getInstance()->openURL(base + page);
}

}  // namespace

SubShortcut::~SubShortcut() {
    if (globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
}

void SubShortcut::show() {
    const Size hub = _owner->getContentSize();
    const float F = HubArt::metric("NormalFont_H", 24);
    auto* root = ui::Layout::create();
    root->setContentSize(hub);
    root->setAnchorPoint(Vec2::ZERO);
    root->setActionTag(0);
    root->setVisible(false);
    // Cascading opacity lets the fade in hide dim every card and label together.
    root->setCascadeOpacityEnabled(true);
    attachRoot(root);
    // Cards are 22% of the hub width with a 0.625 height ratio, for example 281.6 by 176 on a
    // 1280-wide hub.
    const Size card(hub.width * 0.22f, hub.width * 0.22f * 0.625f);
    for (int l = 0; l < 2; ++l) {
        auto* layer = Node::create();
        layer->setContentSize(hub);
        layer->setCascadeOpacityEnabled(true);
        root->addChild(layer);
        _layers[l] = layer;
        int count = 0;
        for (const Entry& entry : kLayerEntries[l]) count += entry.command ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            const Entry& entry = kLayerEntries[l][i];
            Node* face = HubArt::picture(kCard, 0);
            face->setScale(card.width / std::max(1.0f, face->getContentSize().width));
            // Cards sit on the vertical centre, spaced 1.15 card widths apart and centred as a
            // group: with three cards the offsets are -1, 0 and +1 steps, with two they are -0.5
            // and +0.5.
            face->setPosition(Vec2(hub.width / 2 + (i - (count - 1) / 2.0f) * card.width * 1.15f, hub.height * 0.5f));
            face->setTag(entry.command);
            // Only faces and the close label carry kEventTag; icon and label get kTagExcluded, so
            // the command tag lives on the face alone.
            face->setEventTag(kEventTag);
            face->setCascadeOpacityEnabled(true);
            layer->addChild(face);
            const Size inner = face->getContentSize();
            Node* icon = HubArt::picture(entry.icon, 0);
            icon->setScale(inner.height * 0.4f / std::max(1.0f, icon->getContentSize().height));
            icon->setPosition(Vec2(inner.width / 2, inner.height * 0.62f));
            icon->setEventTag(kTagExcluded);
            face->addChild(icon);
            // The label is a child of the scaled face, so its size is divided by that scale to
            // come out F high on screen.
            SharpText* label = HubArt::text(I18nManager::lookup(entry.text), F / face->getScale());
            label->setPosition(Vec2(inner.width / 2, inner.height * 0.2f));
            label->setEventTag(kTagExcluded);
            face->addChild(label);
        }
        SharpText* close = HubArt::text("\xC3\x97", 2 * F);
        close->setPosition(Vec2(hub.width / 2, hub.height * 0.5f - card.height * 0.5f - 3 * F));
        close->setContentSize(Size(3 * F, 3 * F));
        close->setTag(kClose);
        close->setEventTag(kEventTag);
        layer->addChild(close);
    }
    if (globalEventDelegate)
        globalEventDelegate->registerDelegate(kEventTag,
                                              [this](int event, Node* node, Vec2) { return onPointer(event, node); });
}

void SubShortcut::hide() {
    if (!_root || !_root->isVisible()) return;
    // The shown flag drops before the fade, so onPointer ignores the page while it fades out.
    setShown(false);
    _root->stopAllActions();
    _root->runAction(Sequence::create(FadeOut::create(kFadeSeconds), Hide::create(), nullptr));
}

bool SubShortcut::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenShortcut || code == HubEvent::kOpenShortcutSecond) {
        if (!_root) show();
        if (isShown()) return false;
        setShown(true);
        _layers[0]->setVisible(code == HubEvent::kOpenShortcut);
        _layers[1]->setVisible(code == HubEvent::kOpenShortcutSecond);
        // Stopping a running fade and resetting opacity lets a reopen during fade-out show the
        // page at full strength.
        _root->stopAllActions();
        _root->setOpacity(255);
        _root->setVisible(true);
    } else if (code == HubEvent::kCloseShortcut || code == HubEvent::kCloseShortcutSecond) {
        hide();
    }
    return false;
}

bool SubShortcut::onPointer(int event, Node* node) {
    // Pointer events are not handled before the page is built, or while it is hidden or fading.
    if (!node || !_root || !isShown()) return false;
    auto* sprite = dynamic_cast<Sprite*>(node);
    switch (event) {
        case kPointerHoverEnter:
        case kPointerHoverLeave:
            if (node->getTag() != kClose && sprite) {
                const bool enter = event == kPointerHoverEnter;
                // The frame is swapped only if it is in the sprite frame cache. Hover on the close
                // label or on a non-sprite is still claimed.
                if (SpriteFrameCache::getInstance()->getSpriteFrameByName(enter ? kCardLit : kCard))
                    sprite->setSpriteFrame(enter ? kCardLit : kCard);
                if (enter) SampleManager::getInstance()->playEffect(kSoundHover);
            }
            return true;
        case kPointerPress: runCommand(node->getTag()); return true;
        default: return false;
    }
}

void SubShortcut::runCommand(int command) {
    // kClose passes this check, closes the page below and then falls to the default case.
    if (command < kStore || command > kClose) return;
    // Only the store checks connectivity, and while offline it leaves the page open.
    if (command == kStore && !ViretaClientHttp::getInstance()->isOnline()) {
        hub()->showError(I18nManager::lookup(kTextOffline));
        return;
    }
    StageSongSelect::post(HubEvent::kCloseShortcut);
    switch (command) {
        case kStore: {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            // The new-songs flag is cleared under the config lock before the online list is
            // posted.
            GlobalConfigBase::getInstance()->newSongs = false;
        }
            StageSongSelect::post(HubEvent::kOnlineList);
            break;
        case kImport: openFileDialog(StageSongSelect::kRequestPackage, kChartPacks); break;
        case kHelp: openWebPage("wiki/175"); break;
        case kFromMusic: openFileDialog(StageSongSelect::kRequestMusic, kMusicFiles); break;
        case kHelpEditor: openWebPage("wiki/1878"); break;
        default: break;
    }
}
