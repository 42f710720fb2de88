/*
 * Builds and runs the song-select hub. init loads the art, lends an edit box, stacks the
 * background, detail, dim, progress and loading layers by z order, adds a once-per-version notice
 * and creates the panes. startRunning then initialises the list pane, registers the notification
 * observers and shows either the first list or a waiting spinner. Panes and the hub talk through
 * post, and onHubEvent lets the page machine turn each code into effects such as dimming, the
 * detail layer or a delayed play start. A failed stage switch hands the play options back to the
 * shared SongSelection, and onExit saves the configuration and detaches every observer.
 */
#include "StageSongSelect.h"

#include "ChartManager.h"
#include "ChartScriptImages.h"
#include "ChartSet.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubKeys.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "Logger.h"
#include "MainStage.h"
#include "OnlineChartLoader.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "OnlineChartLoader.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "PreviewManager.h"
#include "SampleManager.h"
#include "StageIds.h"
#include "SubChart.h"
#include "SubChat.h"
#include "SubLogin.h"
#include "SubQuest.h"
#include "SubServerNews.h"
#include "SubDetail.h"
#include "SubDownload.h"
#include "SubMainList.h"
#include "SubMod.h"
#include "SubOnlineList.h"
#include "SubOption.h"
#include "SubShortcut.h"
#include "SubSortBar.h"
#include "SubTopbar.h"
#include "SubTopbarOnline.h"
#include "Dialogs/RichDialog.h"
#include "Layout/LayoutMetrics.h"
#include "ServerConfig.h"
#include "Text/SharpText.h"
#include "platform/CCApplication.h"
#include "Util/UIUtilWidgets.h"
#include "Widgets/Textbox.h"
#include "Widgets/TileSprite.h"
#include "cocos2d.h"
#include "extension/CCEditBox.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace {

// Stacking from the bottom: background −10, hex tiles −9, list pane 0, detail layer 79, dim 90
// (500 while busy), version notice 96, top overlays 200, progress 501, guide dialog 999, loading
// box 1000.
constexpr int kBackgroundZ = -10;
constexpr int kHexZ = -9;
constexpr int kDetailLayerZ = 79;
constexpr int kProgressZ = 501;
constexpr int kLoadingZ = 1000;
constexpr uint8_t kHexOpacity = 80;
constexpr uint8_t kDetailOpacity = 140;
constexpr uint8_t kLoadingOpacity = 180;
constexpr int kTextQuit = 1018;
constexpr float kFadeSeconds = 0.2f;
constexpr int kTextNewVersion = 1009;
constexpr int kTextAudioGuide = 1013;
constexpr int kNoticeZ = 96;
constexpr int kNoticeTag = 1009;
constexpr float kNoticeSeconds = 15.0f;
constexpr int kGuideDialogZ = 999;
// Bit of the configuration's introMask that records that the audio guide question was already put.
constexpr uint32_t kAudioGuideAsked = 0x200;
// Role number passed to ServerConfig::getServerUrl to get the base of the web address the notice
// opens.
constexpr int kWebRole = 1;
// The window's number of the right mouse button.
constexpr int kRightButton = 1;

}  // namespace

// Follows the cocos2d create pattern: a failed init deletes the object at once, and a successful
// one hands it to the autorelease pool.
StageSongSelect* StageSongSelect::create() {
    auto* stage = new StageSongSelect();
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

void StageSongSelect::registerStage() {
    MainStage::registerStage(kStageSongSelect, [] { return StageSongSelect::create(); });
}

StageSongSelect::StageSongSelect() = default;

StageSongSelect::~StageSongSelect() {
    // The panes go before the selection they read.
    for (SubStage* pane : _subStages) delete pane;
    _subStages.clear();
    _selection.releasePlayInfo();
}

bool StageSongSelect::init() {
    // HubArt's sheet is loaded before buildLayers and buildPanes, which read its metrics and
    // pictures.
    if (!Stage::init()) return false;
    HubArt::loadSheet();
    installChartScriptImages();
    lendEditBox();
    buildLayers();
    addVersionNotice();
    buildPanes();

    bool rescan = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        rescan = GlobalConfigBase::getInstance()->needRescan;
        GlobalConfigBase::getInstance()->needRescan = false;
    }
    if (rescan) {
        ChartManager library;
        library->scan(false);
    }
    // Samples left from a play are released and the menu music starts.
    SampleManager::getInstance()->releaseSamples();
    PreviewManager::getInstance()->playMenuMusic();
    {
        // Finished downloads wait in the catalogue's queue until a hub runs.
        OnlineChartManager catalogue;
        catalogue->setEnabled(true);
    }
    // _mouseListener may be absent; when present, a right click is handled as Escape with a null
    // event, so onKeyPressed sees it as not repeated.
    if (_mouseListener)
        _mouseListener->onMouseDown = [this](Event* event) {
            auto* mouse = static_cast<EventMouse*>(event);
            if (mouse->getMouseButton() == kRightButton) onKeyPressed(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
        };
    return true;
}

void StageSongSelect::lendEditBox() {
    // The text boxes borrow one edit box; when no screen before made it, the
    // hub keeps one for its own life.
    TextboxManager* manager = TextboxManager::getInstance();
    // When another screen already made the edit box, the hub neither creates nor owns one.
    if (manager->_editBox) return;
    _ownEditBox = UIUtil::createEditBox(Size(1, 1));
    if (!_ownEditBox) return;
    _ownEditBox->setVisible(false);
    addChild(_ownEditBox);
    manager->_editBox = _ownEditBox;
}

void StageSongSelect::buildLayers() {
    const Size size = _visibleSize;
    // The two colours fade downwards, direction (0, −1).
    auto* background = LayerGradient::create(Color4B(9, 14, 19, 255), Color4B(12, 20, 28, 255), Vec2(0, -1));
    // The engine's gradient multiplies its two colours by the layer's own.
    background->setColor(Color3B::WHITE);
    background->setContentSize(size);
    addChild(background, kBackgroundZ);

    auto* hex = TileSprite::create();
    hex->setContentSize(size);
    hex->setTile("ui-bg-hex.png", 1.0f);
    // Anchored at its top-left corner on the top edge, the tiles are laid from the top of the
    // screen.
    hex->setAnchorPoint(Vec2(0, 1));
    hex->setPosition(0, size.height);
    hex->setCascadeOpacityEnabled(true);
    hex->setOpacity(kHexOpacity);
    addChild(hex, kHexZ);

    // Black at opacity 140 fading to clear from left to right across 30% of the width; it stays
    // hidden until setDetailHidden(false) fades it in.
    auto* detail = LayerGradient::create(Color4B(0, 0, 0, kDetailOpacity), Color4B(0, 0, 0, 0), Vec2(1, 0));
    detail->setContentSize(Size(size.width * 0.3f, size.height));
    detail->setVisible(false);
    _detailLayer = detail;
    addChild(detail, kDetailLayerZ);

    // A full-screen black layout that starts clear and hidden. When shown it takes the touches
    // meant for what lies below, and a finished touch asks the current page to close.
    _dim = ui::Layout::create();
    _dim->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    _dim->setBackGroundColor(Color3B::BLACK);
    _dim->setContentSize(size);
    _dim->setCascadeOpacityEnabled(true);
    _dim->setOpacity(0);
    _dim->setVisible(false);
    _dim->setTouchEnabled(true);
    _dim->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onDimTouched();
    });
    addChild(_dim, kDimZ);

    float font = HubArt::metric("NormalFont_H", 24);
    // Four times the normal font; it shows the audio conversion percentage.
    _progress = Label::createWithSystemFont("", "", font * 4);
    _progress->setTextColor(Color4B(HubArt::kText));
    _progress->setPosition(size.width / 2, size.height / 2);
    _progress->setVisible(false);
    addChild(_progress, kProgressZ);

    // A square box 40% of the screen height, holding a spinner half its side that turns once a
    // second.
    float side = size.height * 0.4f;
    _loading = ui::Layout::create();
    _loading->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    _loading->setBackGroundColor(Color3B::BLACK);
    _loading->setBackGroundColorOpacity(kLoadingOpacity);
    _loading->setContentSize(Size(side, side));
    _loading->setAnchorPoint(Vec2(0.5f, 0.5f));
    _loading->setPosition(Vec2(size.width / 2, size.height / 2));
    _loading->setVisible(false);
    Node* spinner = HubArt::picture("loading.png", side * 0.5f);
    spinner->setPosition(side / 2, side / 2);
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    _loading->addChild(spinner);
    addChild(_loading, kLoadingZ);
}

void StageSongSelect::addVersionNotice() {
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        // Writing the current version straight away means the notice appears only on the first hub
        // after a version change.
        changed = static_cast<uint32_t>(config->lastVersion) != GlobalConfigBase::kHexVersion;
        if (changed) config->lastVersion = static_cast<int>(GlobalConfigBase::kHexVersion);
    }
    if (!changed) return;
    // Marks that the configuration was changed by the hub.
    _configChanged = true;
    const float font = HubArt::metric("NormalFont_H", 24);
    const float height = HubArt::metric("Song_TopH", 64);
    ui::Widget* notice = HubArt::panel("ui-bg.png", "UI_Bg_Rect", Size(30 * font, height));
    notice->setAnchorPoint(Vec2(0.5f, 0));
    notice->setPosition(Vec2(_visibleSize.width / 2, 0));
    notice->setTouchEnabled(true);
    notice->addTouchEventListener([this, notice](Ref*, ui::Widget::TouchEventType type) {
        // The notice reacts only while the list page is up; on a touch it opens the web page and
        // hides itself.
        if (type != ui::Widget::TouchEventType::BEGAN || _pages.page() != HubEvent::kList) return;
        const std::string base = ServerConfig::getInstance()->getServerUrl(kWebRole);
        Application::getInstance()->openURL(base + "wiki/126?lang=en");
        notice->setVisible(false);
    });
    SharpText* label = HubArt::text(I18nManager::lookup(kTextNewVersion), font, HubArt::kChosen);
    label->setPosition(Vec2(15 * font, height / 2));
    notice->addChild(label);
    // After 15 s the notice, anchored at its bottom edge, moves down by its own height in 0.2 s.
    // With a height of 64 it ends at y = −64, fully below the screen, and then removes itself.
    notice->runAction(Sequence::create(DelayTime::create(kNoticeSeconds), MoveBy::create(0.2f, Vec2(0, -height)),
                                       RemoveSelf::create(), nullptr));
    addChild(notice, kNoticeZ, kNoticeTag);
}

void StageSongSelect::askAudioGuide() {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        // The bit is set before the dialog is built, so the question is asked once even if it is
        // dismissed.
        if (config->introMask & kAudioGuideAsked) return;
        config->introMask |= kAudioGuideAsked;
    }
    _configChanged = true;
    RichDialog* dialog = makeDialog(kDialogAudioGuide);
    dialog->addTitle("Audio guide", 1.2f * HubArt::metric("NormalFont_H", 24));
    dialog->addText(I18nManager::lookup(kTextAudioGuide), -1);
    // Yes has button index 0 and No has index 1.
    dialog->addButton("Yes", 0, -1);
    dialog->addButton("No", 1, -1);
    dialog->setAnchorPoint(Vec2(0.5f, 0));
    dialog->setPosition(Vec2(_visibleSize.width / 2, 0));
    addChild(dialog, kGuideDialogZ);
    Logger::getInstance()->log("Hub", "audio guide question");
}

void StageSongSelect::buildPanes() {
    // Each pane gets its z order before any init, because attachRoot adds its root at that order;
    // a pane passed false is stored but waits for a later init.
    auto add = [this](SongSubBase* pane, int z, bool initNow) {
        pane->_zOrder = z;
        _subStages.push_back(pane);
        if (initNow) pane->init(this);
    };
    // The login pane is made by its own factory and gets no z order or init here.
    _subStages.push_back(SubLogin::create(this));
    add(new SubShortcut(), 100, true);
    _list = new SubMainList();
    // The list pane's init is left to startRunning.
    add(_list, 0, false);
    add(new SubOnlineList(), 0, true);
    _topbar = new SubTopbar();
    add(_topbar, 70, true);
    add(new SubTopbarOnline(), 70, true);
    add(new SubSortBar(), 50, true);
    add(new SubDetail(), 100, true);
    add(new SubDownload(), 100, true);
    // Panes at 200 sit above the dim at 90, so they stay usable while the list (0) and sort bar
    // (50) are dimmed.
    add(new SubChart(), 200, true);
    add(new SubMod(), 200, true);
    add(new SubOption(), 200, true);
    add(new SubServerNews(), 200, true);
    add(new SubChat(), 200, true);
    add(new SubQuest(), 200, true);
}

void StageSongSelect::startRunning() {
    // The deferred list init runs here, once the stage is running.
    _list->init(this);
    askAudioGuide();
    Notification* centre = Notification::getInstance();
    centre->addObserver(this, kNotifyHub, [this](int code, void* data) { return onHubEvent(code, data); });
    centre->addObserver(this, kNotifyFileDialog,
                        [this](int code, void* data) { return onFileDialogResult(code, data); });
    centre->addObserver(this, kNotifyBusy, [this](int code, void*) {
        onBusy(code == 1);
        return true;
    });
    centre->addObserver(this, kNotifyAudioConversion, [this](int, void* data) {
        // The percentage travels in the pointer itself. Data 42 shows "42%", 0 hides the label,
        // and values outside 0–100 are ignored.
        auto percent = static_cast<int>(reinterpret_cast<intptr_t>(data));
        if (percent < 0 || percent > 100) return true;
        _progress->setVisible(percent > 0);
        if (percent > 0) _progress->setString(std::to_string(percent) + "%");
        return true;
    });
    centre->addObserver(this, kNotifyLibraryChanged, [this](int, void*) {
        // After a library change the spinner goes, a song the library dropped is forgotten, and
        // the list is rebuilt from row 0.
        showWaiting(false);
        forgetDroppedSelection();
        refreshList(false, 0);
        return false;
    });
    bool busy = false;
    {
        ChartManager library;
        // The busy test and the list update use the same library handle; a busy library leaves the
        // hub on the spinner until the change notification arrives.
        busy = library->isBusy();
        if (!busy) library->updateList();
    }
    if (busy)
        showWaiting(true);
    else
        scheduleOnce([this](float) { showFirstList(); }, 0.01f, "firstList");
    setKeyboardEnabled(true);
}

void StageSongSelect::forgetDroppedSelection() {
    // With nothing selected there is nothing to check.
    if (!_selection.set) return;
    bool kept = false;
    {
        ChartManager library;
        // Pointers are only compared: the old set may be gone.
        ChartSet* found = library->findSet(_selectedPath);
        // The song is kept only when its recorded folder still maps to the very same set and, if a
        // chart is chosen, that set still contains it.
        kept = found && found == _selection.set && (!_selection.chart || found->contains(_selection.chart));
    }
    if (kept) return;
    Logger::getInstance()->log("Hub", "the selected song left the library");
    _selection.clear();
    post(HubEvent::kCloseDetail);
}

void StageSongSelect::showFirstList() {
    // The list reopens at the row stored under the list pane's last-row key.
    refreshList(false, LayoutMetrics::getInstance()->getInt(SubMainList::kLastRowKey));
}

// updateFirst makes the library rebuild its filtered list before the count is read; startRow is
// passed on to the list pane.
void StageSongSelect::refreshList(bool updateFirst, int startRow) {
    ChartManager library;
    if (updateFirst) library->updateList();
    const int count = static_cast<int>(library->getListSize());
    _list->refresh(count, startRow);
    Logger::getInstance()->log("Hub", "list of %d songs from row %d", count, startRow);
}

void StageSongSelect::onExit() {
    Stage::onExit();
    // Scheduled play or focus callbacks must not fire on a hub that has left.
    unscheduleAllCallbacks();
    TextboxManager* textboxes = TextboxManager::getInstance();
    textboxes->reset();
    // The manager's edit box is cleared only while it is still the one this hub made.
    if (_ownEditBox && textboxes->_editBox == _ownEditBox) textboxes->_editBox = nullptr;
    _ownEditBox = nullptr;
    Director::getInstance()->getTextureCache()->unbindAllImageAsync();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // The configuration is saved under its lock.
        GlobalConfigBase::getInstance()->save(true);
    }
    {
        OnlineChartManager catalogue;
        catalogue->clearCallbacks();
    }
    Notification* centre = Notification::getInstance();
    // Observers are removed both for the hub and for each pane, since the panes registered under
    // their own pointers in init.
    centre->removeObservers(this);
    // A hub that was left answers nothing, even before it is released.
    for (SubStage* pane : _subStages) centre->removeObservers(pane);
    // The global event delegate may be absent; when present, the delegates of the two top bars and
    // the shortcut pane are unregistered by their tags.
    if (globalEventDelegate) {
        globalEventDelegate->unregisterDelegate(SubTopbar::kEventTag);
        globalEventDelegate->unregisterDelegate(SubTopbarOnline::kEventTag);
        globalEventDelegate->unregisterDelegate(SubShortcut::kEventTag);
    }
}

void StageSongSelect::refreshOnlineList() {
    showWaiting(true);
    post(HubEvent::kRefreshOnline);
}

void StageSongSelect::post(int32_t code, void* data) {
    Notification::getInstance()->postNotification(HubEvent::kKey, code, data);
}

bool StageSongSelect::onHubEvent(int code, void* data) {
    // The page machine turns the code into effects and keeps the current page.
    HubEventEffect effect = _pages.onEvent(code);
    // Opening the detail records the set's folder, which forgetDroppedSelection later checks
    // against the library.
    if (code == HubEvent::kOpenDetail && _selection.set) _selectedPath = _selection.set->getPath();
    if (effect.showDetail) setDetailHidden(false);
    if (effect.closeDetail) setDetailHidden(true);
    if (effect.dimOn) setDimmed(true);
    if (effect.dimOff) setDimmed(false);
    if (effect.spinnerOff) showWaiting(false);
    if (effect.refreshList) refreshList(true, 0);
    // _playScheduled lets only one play start during the 0.25 s delay, whatever number of play
    // events arrive. The dim and loading box cover the hub, and the preview stops before the stage
    // changes.
    if (effect.startPlay && !_playScheduled) {
        _playScheduled = true;
        _dim->setVisible(true);
        _loading->setVisible(true);
        PreviewManager::getInstance()->stopPreview();
        scheduleOnce(
            [this](float) {
                _playScheduled = false;
                startPlay();
            },
            kPlayDelay, "startPlay");
    }
    return false;
}

void StageSongSelect::setDimmed(bool on) {
    // Stopping running fades first keeps a fade-out's final Hide from hiding a dim that was just
    // turned on again.
    _dim->stopAllActions();
    if (on) {
        _dim->setVisible(true);
        _dim->runAction(FadeTo::create(kFadeSeconds, kDimOpacity));
    } else {
        _dim->runAction(Sequence::create(FadeTo::create(kFadeSeconds, 0), Hide::create(), nullptr));
    }
    // The list takes no input while dimmed.
    if (_list) _list->setLocked(on);
}

void StageSongSelect::setDetailHidden(bool hide) {
    _detailLayer->stopAllActions();
    if (hide) {
        // Hiding the detail also brings back the menu music and forgets the selection.
        _detailLayer->runAction(Sequence::create(FadeOut::create(kFadeSeconds), Hide::create(), nullptr));
        PreviewManager::getInstance()->playMenuMusic();
        _selection.clear();
    } else {
        _detailLayer->setVisible(true);
        // Showing always fades in from clear, even if a fade-out was half done.
        _detailLayer->setOpacity(0);
        _detailLayer->runAction(FadeTo::create(kFadeSeconds, kDetailOpacity));
    }
}

void StageSongSelect::onBusy(bool busy) {
    setDimmed(busy);
    showWaiting(busy);
    // While busy the dim rises to 500, above the panes at 200 but under the progress label (501)
    // and the loading box (1000).
    _dim->setLocalZOrder(busy ? kBusyDimZ : kDimZ);
}

void StageSongSelect::onDimTouched() {
    // closeEventFor gives 0 for a page with no close event, and nothing is posted then.
    int32_t close = HubPageMachine::closeEventFor(_pages.page());
    if (close) post(close);
}

void StageSongSelect::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    auto* keyboard = dynamic_cast<EventKeyboard*>(event);
    // The event may be null (a right click) or not a keyboard event; both count as not repeated.
    const bool repeat = keyboard && keyboard->_isRepeat;
    // hubKeyAction chooses the action from the page, the key, whether a dialog is open and whether
    // the key repeats.
    HubKeyResult result = hubKeyAction(_pages.page(), keyCode, _dialog != nullptr, repeat);
    switch (result.action) {
        case HubKeyAction::ClosePage: onDimTouched(); break;
        case HubKeyAction::Play: post(HubEvent::kPlay); break;
        case HubKeyAction::OpenEditor: openEditor(nullptr); break;
        case HubKeyAction::OpenMods: post(HubEvent::kOpenMods); break;
        case HubKeyAction::OpenCharts: post(HubEvent::kOpenCharts); break;
        case HubKeyAction::AskQuit: {
            RichDialog* dialog = makeDialog(kDialogQuit);
            dialog->addTitle(I18nManager::lookup(kTextQuit), -1);
            dialog->addButton("Yes", 0, -1);
            dialog->addButton("No", 1, -1);
            showDialog(dialog);
            break;
        }
        case HubKeyAction::FocusSearch:
            // Next frame: the character of this very key press must not
            // reach the box.
            if (_topbar) scheduleOnce([this](float) { _topbar->focusSearch(); }, 0.0f, "focusSearch");
            break;
        case HubKeyAction::Rescan: {
            ChartManager library;
            library->scan(false);
            break;
        }
        case HubKeyAction::BackToLocal: post(HubEvent::kBackToLocal); break;
        case HubKeyAction::None:
            // Unclaimed keys reach the list only on the list page, with no dialog and no repeat.
            if (!repeat && _pages.page() == HubEvent::kList && !_dialog) _list->onKey(keyCode);
            break;
    }
    // passOn lets the base stage handle the key as well.
    if (result.passOn) Stage::onKeyPressed(keyCode, event);
}

void StageSongSelect::onSwitchFailed() {
    _dim->setVisible(false);
    _loading->setVisible(false);
    // A null PlayInfo in the selection means it was handed to the global cache for the play; only
    // then is it taken back.
    if (!_selection.info) takeBackPlayItems();
    post(HubEvent::kCloseDetail);
    showError("Internal error, please contact us");
}

void StageSongSelect::takeBackPlayItems() {
    // The play that was not made owns nothing: its options and replay come back.
    GlobalCache* cache = GlobalCache::getInstance();
    size_t count = 0;
    // Slot 0 of the cache holds the PlayInfo and slot 1 the replay, read only when the cache holds
    // more than one item.
    auto* info = static_cast<PlayInfo*>(cache->getPlayItem(0, &count));
    auto* replay = count > 1 ? static_cast<PlayRecord*>(cache->getPlayItem(1)) : nullptr;
    // The cache is emptied before the selection takes the items back, so both never own them at
    // once.
    cache->clearPlayItems();
    if (!info) {
        // Nothing was handed over, so the selection starts from a fresh PlayInfo built from the
        // configuration.
        _selection.resetPlayInfo();
        return;
    }
    // The returned PlayInfo keeps its options but loses its chart and set.
    info->chart = nullptr;
    info->chartSet = nullptr;
    _selection.info = info;
    // setReplay frees any replay the selection still held and keeps the returned one, which may be
    // null.
    _selection.setReplay(replay);
}

void StageSongSelect::showError(const std::string& text) { showMessage(text, 1, 2.5f); }

void StageSongSelect::closeLoading() {
    // The dim stays up on every page except the list.
    _loading->setVisible(false);
    _dim->setVisible(_pages.page() != HubEvent::kList);
}
