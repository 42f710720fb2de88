/*
 * Runs the start-up screen. init draws the splash and the logo and title, then leaves the slow
 * work to doLoad. doLoad registers the chart folders and creates the shared singletons. Through
 * StartServices, whose slots may be empty, it asks the online layer to begin the session and make
 * a login pane, then has MainStage prepare the song-select stage behind this one. afLoad, 0.5 s
 * later, fades the pictures and brings up the button bar. A button press or a login-succeeded
 * notification reaches doFinish, which plays the leave animation and lets MainStage complete the
 * switch; _finishing and _hubMissing gate that exit.
 */
#include "StageStart.h"

#include <sys/stat.h>

#include "BindingManager.h"
#include "Bridge.h"
#include "ChartManager.h"
#include "FileSystemUtil.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MainStage.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "PreviewManager.h"
#include "Artwork.h"
#include "SampleManager.h"
#include "ScreenMetrics.h"
#include "StageIds.h"
#include "SubStage.h"
#include "SwitchUtil.h"
#include "Script/UIS.h"
#include "Widgets/DropSprite.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Language texts of the two buttons, log in and offline.
constexpr int kTextLogin = 900;
constexpr int kTextOffline = 901;
// Codes exchanged with the login pane. onButton sends 0 to the pane; 1 and 2 come back through the
// kNotifyLoginPane observer into onLoginState.
constexpr int kLoginAsked = 0;
constexpr int kLoginClosed = 1;
constexpr int kLoginSucceeded = 2;
// Sound effect index played when the stage is left.
constexpr int kLeaveSound = 2;
constexpr int kErrorMessage = 1;
// Text height of the start bar at 720 lines; it grows with the window.
constexpr float kFontAt720 = 24.0f;
constexpr const char* kStartScript = "ui-start.vui";
constexpr const char* kStartGroup = "start";
// Tags the script gives to the logo and title; scriptPicture looks them up before making its own.
constexpr int kLogoTag = 10;
constexpr int kTitleTag = 11;
// Loading dots: one rises every 0.3 s.
constexpr int kDotPeriodMs = 300;
constexpr float kDotLifetime = 2.0f;

}  // namespace

// Built on first use and kept for the process; the online layer fills its slots.
StartServices& StartServices::get() {
    static StartServices services;
    return services;
}

// The usual cocos2d factory: a failed init deletes the object and returns null, and a good one is
// autoreleased for its parent to retain.
StageStart* StageStart::create() {
    auto* stage = new StageStart();
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

bool StageStart::init() {
    // Not Stage::init: this stage has no pop-up layer, drawn cursor or
    // frame-rate counter, and takes no API replies or dropped files itself.
    if (!initLayer()) return false;
    // The sheets every screen draws from, then this screen's own.
    for (const char* sheet : {"ui", "font-number", "start"}) Artwork::loadSheet(sheet);
    // Cascading opacity lets doFinish's fade-out dim every child together with the stage.
    setCascadeOpacityEnabled(true);

    // imageSizeClass 4 picks the double-resolution splash. It is centred at z 0, below the loading
    // dots (1), the pictures made here (2) and the button bar (10).
    Node* splash = Artwork::picture(imageSizeClass == 4 ? "startup@2x.jpg" : "startup.jpg", _visibleSize);
    splash->setScale(Artwork::coverScale(splash->getContentSize(), _visibleSize));
    splash->setAnchorPoint(Vec2(0.5f, 0.5f));
    splash->setPosition(_visibleSize.width * 0.5f, _visibleSize.height * 0.5f);
    addChild(splash, 0);

    // A missing script is logged but not fatal; scriptPicture then supplies the logo and title.
    UIS script;
    if (script.load(kStartScript))
        script.createGroup(kStartGroup, this, false);
    else
        Logger::getInstance()->error("Start", "cannot load %s", kStartScript);
    // _logo must be set here, before doLoad, because addLoadingDots reads its scale.
    _logo = scriptPicture(kLogoTag, "start-logo.png", Size(640, 160));
    _title = scriptPicture(kTitleTag, "start-title.png", Size(480, 48));

    Director::getInstance()->setCursorVisible(true);
    // The heavy start-up work waits for the scheduler, so the splash can be on screen first.
    scheduleOnce([this](float dt) { doLoad(dt); }, 0.0f, "doLoad");
    return true;
}

Node* StageStart::scriptPicture(int tag, const char* frame, const Size& size) {
    // A widget the script already added under the tag wins. Otherwise a fallback picture is
    // centred and scaled by window height over 720, so 1.5 at 1080 lines.
    if (Node* built = getChildByTag(tag)) return built;
    // Without the script the picture still shows (or its placeholder does).
    Node* picture = Artwork::picture(frame, size);
    picture->setScale(_visibleSize.height / 720.0f);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(_visibleSize.width * 0.5f, _visibleSize.height * 0.5f);
    addChild(picture, 2, tag);
    return picture;
}

void StageStart::startRunning() {
    // The keys that work everywhere (F12 screenshots) also work here until
    // the hub is prepared behind.
    setKeyboardEnabled(true);
}

void StageStart::doLoad(float dt) {
    {
        // The ChartManager lives only in this block. The song folder is always added; the pending,
        // test and user folders are added only when they exist as directories.
        ChartManager library;
        library->addFolder(GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder));
        for (int id : {GlobalConfigBase::kPendingFolder, GlobalConfigBase::kTestFolder}) {
            std::string folder = GlobalConfigBase::getPath(id);
            if (FileSystemUtil::isDirectory(folder, false)) library->addFolder(folder);
        }
        std::string userFolder;
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            userFolder = GlobalConfigBase::getInstance()->userChartPath;
        }
        // An empty user path is skipped before the directory test.
        if (!userFolder.empty() && FileSystemUtil::isDirectory(userFolder, false)) library->addFolder(userFolder);
    }

    // The return values are unused: these calls only make sure each singleton exists before the
    // hub is built.
    BindingManager::getInstance();
    SampleManager::getInstance();
    GlobalCache::getInstance();
    SwitchUtil::createInstance();
    Bridge::getInstance();
    _i18n = I18nManager::getInstance();
    StartServices& services = StartServices::get();
    // An empty slot skips the session, and the player stays offline.
    if (services.beginSession) services.beginSession();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->needRescan = true;
    }

    addLoadingDots();
    buildButtonBar();
    if (services.createLoginPane) {
        // A null pane is dropped, which leaves _subStages empty; onButton then logs that online
        // play is not available.
        if (SubStage* login = services.createLoginPane(this)) _subStages.push_back(login);
    }
    PreviewManager::getInstance()->playMenuMusic();
    // onLoginState's result is what this observer returns to Notification.
    Notification::getInstance()->addObserver(this, kNotifyLoginPane,
                                             [this](int code, void*) { return onLoginState(code); });

    MainStage* main = MainStage::getInstance();
    // The hub is built now, behind this stage, so doFinish only has to complete the switch.
    if (main) main->prepareSwitch(kStageSongSelect, kSwitchBack);
    scheduleOnce([this](float dt) { afLoad(dt); }, 0.5f, "afLoad");
    Logger::getInstance()->log("Start", "Current device:%s", Bridge::getInstance()->_platformName.c_str());
}

void StageStart::addLoadingDots() {
    auto* dots = DropSpriteUp::create();
    dots->setContentSize(_visibleSize * 0.5f);
    dots->setAnchorPoint(Vec2(0.5f, 0.5f));
    dots->setPosition(_visibleSize.width * 0.5f, _visibleSize.height * 0.6f);
    dots->setPeriod(kDotPeriodMs, kDotLifetime);
    dots->addImage("in-dot.png");
    // The dots grow from the logo's scale to 1.2 times it, so they follow the window size as the
    // logo does.
    const float s = _logo->getScale();
    dots->setScaleRange(s, 1.2f * s);
    addChild(dots, 1);
    dots->start(0);
}

void StageStart::buildButtonBar() {
    // A layout value of zero or less falls back to 24 at 720 lines, scaled by window height, so 36
    // at 1080.
    float f = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    if (f <= 0) f = kFontAt720 * _visibleSize.height / 720.0f;
    auto* bar = Node::create();
    // The bar is four text heights tall and starts at 10% of the height, fully transparent; afLoad
    // raises it and fades it in.
    bar->setContentSize(Size(_visibleSize.width, 4 * f));
    bar->setPosition(0, _visibleSize.height * 0.1f);
    bar->setCascadeOpacityEnabled(true);
    bar->setOpacity(0);
    bar->setAnchorPoint(Vec2::ZERO);
    addChild(bar, 10);
    _buttonBar = bar;

    Node* background = Artwork::picture("start-bar.png", bar->getContentSize());
    Artwork::stretchTo(background, bar->getContentSize());
    background->setAnchorPoint(Vec2::ZERO);
    bar->addChild(background);

    const int texts[2] = {kTextLogin, kTextOffline};
    const char* art[2] = {"start-button.png", "start-button-alt.png"};
    for (int i = 0; i < 2; ++i) {
        auto* button = Node::create();
        button->setContentSize(Size(8 * f, 3 * f));
        button->setCascadeOpacityEnabled(true);
        // Button 0 is anchored by its right edge and button 1 by its left, each one text height
        // from the centre. With f = 24, button 0 spans centre-216 to centre-24, and a 48-pixel gap
        // separates the two buttons.
        button->setAnchorPoint(Vec2(i == 0 ? 1.0f : 0.0f, 0.5f));
        button->setPosition(_visibleSize.width * 0.5f + (i == 0 ? -f : f), 2 * f);
        Node* face = Artwork::picture(art[i], button->getContentSize());
        Artwork::stretchTo(face, button->getContentSize());
        face->setAnchorPoint(Vec2::ZERO);
        button->addChild(face);
        std::string text = I18nManager::lookup(texts[i]);
        auto* label = Label::createWithSystemFont(text, "", f);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The label sits at the centre of the 8f by 3f button.
        label->setPosition(4 * f, 1.5f * f);
        label->setTextColor(Color4B(0xe9, 0xed, 0xf5, 0xff));
        button->addChild(label, 1);
        bar->addChild(button, 1);
        _buttons[i] = button;
    }

    // The buttons take presses on their own, so they keep working while the
    // hub waits behind this stage and the stage's own input is off.
    auto* listener = EventListenerTouchOneByOne::create();
    // A press that hits a button is swallowed, so other touch listeners don't also receive it.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Presses are ignored while the bar is fully transparent (before afLoad, or after it faded
        // for the login pane) and once leaving has begun.
        if (!_buttonBar || _buttonBar->getOpacity() == 0 || _finishing) return false;
        for (int i = 0; i < 2; ++i) {
            Node* button = _buttons[i];
            // The hit test runs in each button's own space: a point within 0..width and 0..height,
            // edges included, selects that button.
            Vec2 local = button->convertToNodeSpace(touch->getLocation());
            Size size = button->getContentSize();
            if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) {
                onButton(i);
                return true;
            }
        }
        return false;
    };
    // Scene-graph priority ties the listener to the bar, so it goes when the bar does.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, bar);
}

void StageStart::afLoad(float dt) {
    // Each picture fades out and grows to 1.25 times its current scale over 0.6 s, then hides. The
    // title first waits 1.2 s, so it goes after the logo.
    for (Node* node : {_logo, _title}) {
        float scale = node->getScale();
        // Full opacity is set first, so each fade starts from visible.
        node->setOpacity(255);
        auto* vanish = Spawn::create(FadeOut::create(0.6f), ScaleTo::create(0.6f, scale * 1.25f), nullptr);
        if (node == _logo)
            node->runAction(Sequence::create(vanish, Hide::create(), nullptr));
        else
            node->runAction(Sequence::create(DelayTime::create(1.2f), vanish, Hide::create(), nullptr));
    }
    // The bar rises to 20% of the height in 0.2 s and then fades in.
    if (_buttonBar)
        _buttonBar->runAction(
            Sequence::create(MoveTo::create(0.2f, Vec2(0, _visibleSize.height * 0.2f)), FadeIn::create(0.2f), nullptr));
}

void StageStart::onButton(int index) {
    StartServices& services = StartServices::get();
    Logger::getInstance()->log("Start", "button %d", index);
    // Offline: let the online layer go offline if it can, then leave at once.
    if (index == 1) {
        if (services.goOffline) services.goOffline();
        doFinish();
        return;
    }
    // A session the server has already confirmed needs no login pane.
    if (services.sessionConfirmed && services.sessionConfirmed()) {
        doFinish();
        return;
    }
    if (_subStages.empty()) {
        Logger::getInstance()->error("Start", "no login pane: online play is not available");
        return;
    }
    // The first pane is the login pane. The bar fades out while it is open and comes back on
    // kLoginClosed.
    _subStages.front()->onEvent(kLoginAsked, nullptr);
    _buttonBar->runAction(FadeOut::create(0.2f));
}

bool StageStart::onLoginState(int code) {
    if (code == kLoginSucceeded) {
        doFinish();
        return false;
    }
    if (code == kLoginClosed) {
        // stopAllActions cancels a fade-out still running from onButton before the bar fades back
        // in.
        _buttonBar->stopAllActions();
        _buttonBar->runAction(FadeIn::create(0.2f));
        return true;
    }
    return false;
}

void StageStart::onSwitchFailed() {
    // Only recorded here; doFinish checks it on every attempt to leave.
    _hubMissing = true;
    Logger::getInstance()->error("Start", "the song list could not be opened");
}

void StageStart::doFinish() {
    // A login success and a button press can arrive in the same moment.
    if (_finishing) return;
    if (_hubMissing) {
        // Without the hub there is nowhere to go: the buttons stay usable.
        showMessage("The song list could not be opened.", kErrorMessage, 2.5f);
        Logger::getInstance()->error("Start", "cannot leave: no song list");
        return;
    }
    // From here no input reaches the stage: keyboard and stage touches go off, and the buttons'
    // listener checks _finishing.
    _finishing = true;
    setKeyboardEnabled(false);
    setTouchEnabled(false);
    Director::getInstance()->setCursorVisible(false);
    SampleManager::getInstance()->playEffect(kLeaveSound);
    // The stage zooms to 1.25 and fades in 0.2 s; only after that does MainStage finish the
    // prepared switch.
    runAction(Sequence::create(Spawn::create(ScaleTo::create(0.2f, 1.25f), FadeOut::create(0.2f), nullptr),
                               CallFunc::create([this] {
                                   if (MainStage* main = MainStage::getInstance()) main->finishSwitch();
                               }),
                               nullptr));
}
