/*
 * Gives every screen a shared frame of behaviour on top of an engine layer. init builds the pop-up
 * layer, registers three notification observers (server replies, text messages, opened files),
 * adds the cursor and a mouse listener and applies the frame-rate setting. onExit undoes that
 * registration and scheduling, and the destructor saves changed settings and deletes sub-stages.
 * Messages go to the message centre, and the pop-up layer is then polled so it can show them at
 * once. While a dialog is open, mouse moves no longer reach the subclass.
 */
#include "Stage.h"

#include "ApiRequest.h"
#include "ChartManager.h"
#include "Dialogs/NotifyBar.h"
#include "Dialogs/RichDialog.h"
#include "ExitReason.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MessageCenter.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "SampleManager.h"
#include "ScreenUtil.h"
#include "StageReplies.h"
#include "SubPopup.h"
#include "Widgets/Cursor.h"
#include "Widgets/NumberSprite.h"
#include "Widgets/Textbox.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kMessageSeconds = 2.5f;
constexpr int kShotSound = 5;
constexpr int kTextSkinInstalled = 1032;
constexpr int kTextSkinFailed = 1033;
constexpr int kTextChartsImported = 1044;
constexpr int kTextChartsFailed = 1045;
constexpr float kDialogWidthInFonts = 27.0f;
constexpr float kFpsRefreshSeconds = 0.25f;
constexpr float kFpsRollMs = 150.0f;
constexpr float kFpsDigitAdvance = 0.6f;

}  // namespace

Stage::Stage() = default;

Stage::~Stage() {
    if (_configChanged) {
        // The save runs under configMutex, the lock every read of the shared configuration here
        // also takes.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->save(true);
        _configChanged = false;
    }
    // Sub-stages are plain pointers that the stage owns.
    for (SubStage* pane : _subStages) delete pane;
}

bool Stage::initLayer() {
    if (!Layer::init()) return false;
    _visibleSize = Director::getInstance()->getVisibleSize();
    _i18n = I18nManager::getInstance();
    // A rotated stage sits at the right edge, turned about its origin, and its size is swapped so
    // subclasses lay out in the turned frame: a 1280 by 720 view gives a content size of 720 by
    // 1280.
    if (_rotated) {
        setPosition(_visibleSize.width, 0);
        setRotation3D(Vec3(0, 0, -90));
        setAnchorPoint(Vec2::ZERO);
        _visibleSize = Size(_visibleSize.height, _visibleSize.width);
    }
    setContentSize(_visibleSize);
    return true;
}

bool Stage::init() {
    if (!initLayer()) return false;
    _popup = new SubPopup();
    _popup->init(this);

    Notification* centre = Notification::getInstance();
    // Server replies are observed under the stage tag kApiReplyStageTag.
    centre->addObserver(
        this, kNotifyApiReply, [this](int code, void* data) { return onServerReply(code, data); }, kApiReplyStageTag);
    centre->addObserver(this, kNotifyShowText, [this](int, void* data) {
        // Text notifications with null data are ignored but still count as handled.
        if (data) showMessage(static_cast<const char*>(data), kMessageSuccess, kMessageSeconds);
        return true;
    });
    centre->addObserver(this, kNotifyOpenedFile, [this](int code, void* data) { return onDropEvent(code, data); });

    _cursor = Cursor::create();
    _cursor->init(kCursorSize);
    // Without a GL view the cursor keeps its default position.
    if (GLView* view = Director::getInstance()->getOpenGLView()) _cursor->setPosition(view->getMousePosition());
    _cursor->setAnchorPoint(Vec2::ZERO);
    _cursor->setEventTag(kTagExcluded);
    addChild(_cursor, kCursorZ);
    // Created once per stage; onExit removes it and clears the pointer.
    if (!_mouseListener) {
        _mouseListener = EventListenerMouse::create();
        _mouseListener->onMouseMove = [this](Event* event) { onMouseMoveEvent(event); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_mouseListener, this);
    }
    refreshFps();
    pollPopup();
    return true;
}

void Stage::pollPopup() {
    if (_popup) _popup->poll();
}

void Stage::onMouseMoveEvent(Event* event) {
    auto* mouse = static_cast<EventMouse*>(event);
    Vec2 p = mouse->getLocation();
    // Maps a window point into the turned frame: with a turned width of 720, (100, 200) becomes
    // (520, 100).
    if (_rotated) p = Vec2(_visibleSize.width - p.y, p.x);
    // Points outside the stage are dropped, and the cursor does not move for them either.
    if (p.x < 0 || p.y < 0 || p.x > _visibleSize.width || p.y > _visibleSize.height) return;
    if (_cursor) _cursor->setPosition(p);
    // While a dialog is open the cursor still follows, but the subclass hears nothing.
    if (!_dialog) onMouseMove(p);
}

void Stage::onExit() {
    Layer::onExit();
    // The pop-up layer is freed on leaving, not in the destructor.
    delete _popup;
    _popup = nullptr;
    if (_mouseListener) {
        _eventDispatcher->removeEventListener(_mouseListener);
        _mouseListener = nullptr;
    }
    // The text-box key callback is global and is cleared no matter who set it.
    TextboxManager::getInstance()->_keyCallback = nullptr;
    // Removing the observers keeps notifications from reaching a stage that has left the scene.
    Notification::getInstance()->removeObservers(this);
    unscheduleUpdate();
    unscheduleAllCallbacks();
}

void Stage::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    switch (keyCode) {
        case EventKeyboard::KeyCode::KEY_ESCAPE:
            if (_dialog) {
                // The dialog is removed directly; onDialogClosed is not called.
                _dialog->removeFromParentAndCleanup(true);
                _dialog = nullptr;
            }
            break;
        case EventKeyboard::KeyCode::KEY_F12: takeScreenshot(); break;
        case EventKeyboard::KeyCode::KEY_LEFT_ALT:
        case EventKeyboard::KeyCode::KEY_RIGHT_ALT: _altHeld = true; break;
        default: break;
    }
}

void Stage::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {
    if (keyCode == EventKeyboard::KeyCode::KEY_LEFT_ALT || keyCode == EventKeyboard::KeyCode::KEY_RIGHT_ALT)
        _altHeld = false;
}

void Stage::takeScreenshot() {
    // The sound and the message come first; the capture itself happens after the next frame is
    // drawn.
    SampleManager::getInstance()->playEffect(kShotSound);
    showMessage("Screenshot has been saved to disk.", kMessageInfo, kMessageSeconds);
    ScreenUtil::captureScreen();
}

void Stage::stopRunning() {
    setKeyboardEnabled(false);
    setTouchEnabled(false);
}

bool Stage::tryLeave() {
    if (_leaving) return false;
    _leaving = true;
    return true;
}

void Stage::showDialog(Node* dialog) {
    _dialog = dialog;
    if (!dialog) return;
    // The caller sets the anchor; with anchor (0.5, 0) the dialog sits at the bottom centre.
    dialog->setPosition(_visibleSize.width * 0.5f, 0);
    addChild(dialog, kDialogZ);
}

void Stage::showConfirmDialog(const std::string& text, int tag) {
    const float f = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    RichDialog* dialog = RichDialog::create();
    if (!dialog) return;
    // The width is 27 font heights: with a font height of 20 the dialog is 540 wide and as tall as
    // the stage.
    dialog->init(Size(kDialogWidthInFonts * f, _visibleSize.height));
    dialog->addTitle(text, f);
    dialog->setAnchorPoint(Vec2(0.5f, 0.0f));
    // The tag lets onDialogClosed tell which confirmation was closed.
    dialog->setTag(tag);
    dialog->_onResult = [this](RichDialog* closed, int button) { onDialogClosed(closed, button); };
    showDialog(dialog);
    // Buttons are added after showDialog; "Yes" reports index 0 and "No" index 1.
    dialog->addButton("Yes", 0, f);
    dialog->addButton("No", 1, f);
}

void Stage::onDialogClosed(Node* dialog, int buttonIndex) { _dialog = nullptr; }

bool Stage::onServerReply(int requestType, void* record) {
    if (record) StageReplies::handle(*this, *static_cast<const ApiRequest*>(record));
    pollPopup();
    // Returns false whatever the reply.
    return false;
}

bool Stage::onDropEvent(int code, void* data) {
    if (!data) return false;
    const std::string path = static_cast<const char*>(data);
    // Skin archives are recognised by extension and packages by isPackageFile; any other file is
    // ignored yet reported as handled.
    if (FileSystemUtil::getExtension(path) == ".vsz") {
        // A result of 0 means success for both the install and the import.
        bool ok = FileSystemUtil::installSkinArchive(path) == 0;
        showMessage(I18nManager::lookup(ok ? kTextSkinInstalled : kTextSkinFailed),
                    ok ? kMessageSuccess : kMessageError, kMessageSeconds);
    } else if (FileSystemUtil::isPackageFile(path)) {
        ChartManager library;
        bool ok = library->importPackage(path, false, false) == 0;
        showMessage(I18nManager::lookup(ok ? kTextChartsImported : kTextChartsFailed),
                    ok ? kMessageSuccess : kMessageError, kMessageSeconds);
    }
    return true;
}

void Stage::showMessage(const std::string& text, int kind, float seconds) {
    // The message is allocated here and handed to the message centre through postMessage.
    auto* message = new VtMsgPack();
    message->text = text;
    message->param = kind;
    message->type = kMessageBar;
    message->seconds = seconds;
    postMessage(message);
}

void Stage::postMessage(VtMsgPack* message) {
    MessageCenter::getInstance()->post(message);
    // Polling right after posting lets the pop-up layer show the message without waiting.
    pollPopup();
}

void Stage::showWaiting(bool show) {
    if (!_waiting) {
        // Hiding before the spinner exists does nothing; it is built only on the first show.
        if (!show) return;
        _waiting = Sprite::createWithSpriteFrameName("in-wait0.png");
        if (!_waiting) return;
        _waiting->setPosition(_visibleSize.width * 0.5f, _visibleSize.height * 0.1f);
        float height = _waiting->getContentSize().height;
        // Scaled to 5 % of the stage height: a sprite 36 high on a stage 720 high keeps scale 1.
        if (height > 0) _waiting->setScale(_visibleSize.height * 0.05f / height);
        _waiting->setAnchorPoint(Vec2(0.5f, 0.5f));
        _waiting->setVisible(false);
        addChild(_waiting, kWaitingZ);
        if (Sprite* ring = Sprite::createWithSpriteFrameName("in-wait1.png")) {
            ring->setAnchorPoint(Vec2::ZERO);
            _waiting->addChild(ring);
        }
    }
    if (!show) {
        _waiting->setVisible(false);
        return;
    }
    // A spinner that is already visible keeps its running animation.
    if (_waiting->isVisible()) return;
    _waiting->setVisible(true);
    if (_waiting->getChildren().empty()) return;
    Node* ring = _waiting->getChildren().front();
    ring->stopAllActions();
    ring->setOpacity(0);
    // The ring fades in for 1.6 s, holds for 0.4 s and fades out for 1.6 s, a 3.6 s cycle.
    ring->runAction(RepeatForever::create(
        Sequence::create(FadeIn::create(1.6f), DelayTime::create(0.4f), FadeOut::create(1.6f), nullptr)));
}

void Stage::refreshFps() {
    bool show = false;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // The setting is read under configMutex, and the lock is released before the counter is
        // built.
        show = GlobalConfigBase::getInstance()->showFps;
    }
    if (show) {
        // The counter is built once and reused; later calls only show or hide it.
        if (!_fpsCounter) {
            _fpsCounter = DynamicNumberSprite::create();
            _fpsCounter->init("font-number", LayoutMetrics::getInstance()->getValue("NormalFont_H"));
            _fpsCounter->setFormat("%d", kNumberInteger);
            _fpsCounter->setDuration(kFpsRollMs);
            _fpsCounter->_advance = kFpsDigitAdvance;
            _fpsCounter->setPosition(Vec2::ZERO);
            _fpsCounter->setAnchorPoint(Vec2::ZERO);
            _fpsCounter->setEventTag(kTagExcluded);
            addChild(_fpsCounter, kFpsZ);
        }
        _fpsCounter->setVisible(true);
        // The counter rolls toward the measured rate in its own per-frame update.
        schedule(
            [this](float) {
                // Every 0.25 seconds the director's measured rate, truncated to an integer,
                // becomes the counter's target.
                if (_fpsCounter->isVisible())
                    _fpsCounter->rollTo(false, static_cast<int>(Director::getInstance()->getFrameRate()));
            },
            kFpsRefreshSeconds, "fps");
    } else if (_fpsCounter) {
        _fpsCounter->setVisible(false);
        // Hiding also stops the sampling scheduled under the key "fps".
        unschedule("fps");
    }
}

void Stage::quitGame() { requestExit(kExitNormal); }
