/*
 * Builds the layout workbench screen and handles its keys and pointer. init draws the background,
 * a 20-pixel grid and the crosshair with its labels, and listens for file-dialog results.
 * startRunning and onExit pair the hover delegate that names the widget under the pointer. F5 and
 * F6 open the file dialog on first use, and onDialogResult stores the chosen script or picture.
 * reloadScript rebuilds the script's widgets inside a tagged container, and resizeTo changes the
 * window and has MainStage build a fresh test stage at the new size.
 */
#include "StageTest.h"

#include <sstream>

#include "DesktopDialogs.h"
#include "GlobalConfigBase.h"
#include "Input/EventDelegate.h"
#include "Logger.h"
#include "MainStage.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ScreenMetrics.h"
#include "Lists/ListSprite.h"
#include "Script/UIS.h"
#include "Script/UISNode.h"
#include "StageIds.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

using Key = EventKeyboard::KeyCode;

// Request codes given to openFileDialog; onDialogResult compares the notification code against
// them.
constexpr int kScriptRequest = 1;
constexpr int kPictureRequest = 2;
// File kinds for openFileDialog: pictures only, or any file.
constexpr int kPictureType = 1;
constexpr int kAnyType = 0;
constexpr int kSuccess = 2;
constexpr float kMessageSeconds = 2.5f;
const Color4B kCrossColour(239, 102, 102, 255);

// The digit keys' window sizes and frame zoom factors.
struct Resize {
    // The key, the window size set for it, and the zoom given to the view's frame zoom factor.
    Key key;
    float width, height, zoom;
} const kResizes[] = {
    {Key::KEY_1, 1136, 640, 0.37f}, {Key::KEY_2, 1280, 720, 0.5f}, {Key::KEY_3, 1920, 1080, 0.4f},
    {Key::KEY_4, 1024, 768, 1.0f},  {Key::KEY_5, 1280, 720, 1.0f},
};

}  // namespace

StageTest::StageTest() = default;

StageTest::~StageTest() = default;

StageTest* StageTest::create() {
    auto* stage = new StageTest();
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

bool StageTest::init() {
    if (!Stage::init()) return false;
    // A solid background below everything, at z -1.
    addChild(LayerColor::create(Color4B(0x10, 0x13, 0x1c, 0xff), _visibleSize.width, _visibleSize.height), -1);

    auto* grid = DrawNode::create();
    // Lines run every 20 px, and those at whole hundreds are brighter: x = 100 is white, x = 80
    // light grey.
    for (float x = 20; x < _visibleSize.width; x += 20) {
        Color4F colour = static_cast<int>(x) % 100 == 0 ? Color4F(1, 1, 1, 1) : Color4F(0.8f, 0.8f, 0.8f, 1);
        grid->drawLine(Vec2(x, 0), Vec2(x, _visibleSize.height), colour);
    }
    for (float y = 20; y < _visibleSize.height; y += 20) {
        Color4F colour = static_cast<int>(y) % 100 == 0 ? Color4F(1, 1, 1, 1) : Color4F(0.8f, 0.8f, 0.8f, 1);
        grid->drawLine(Vec2(0, y), Vec2(_visibleSize.width, y), colour);
    }
    grid->setEventTag(kTagExcluded);
    addChild(grid, 0);

    // At z 99 the labels sit above the script container (z 1) and the crosshair (98). A reference
    // picture at 100000 covers them all.
    _positionLabel = Label::createWithSystemFont("0:0", "", 20);
    _positionLabel->setAnchorPoint(Vec2(0, 1));
    _positionLabel->setPosition(10, _visibleSize.height - 10);
    addChild(_positionLabel, 99);
    _nameLabel = Label::createWithSystemFont("", "", 20);
    _nameLabel->setAnchorPoint(Vec2(1, 1));
    _nameLabel->setPosition(_visibleSize.width - 10, _visibleSize.height - 10);
    addChild(_nameLabel, 99);
    // A full-width one-pixel line and a full-height one, which onMouseMove moves to the pointer.
    _lineH = LayerColor::create(kCrossColour, _visibleSize.width, 1);
    _lineV = LayerColor::create(kCrossColour, 1, _visibleSize.height);
    for (Node* node : {static_cast<Node*>(_positionLabel), static_cast<Node*>(_lineH), static_cast<Node*>(_lineV)})
        node->setEventTag(kTagExcluded);
    addChild(_lineH, 98);
    addChild(_lineV, 98);

    // onDialogResult's result is what this observer returns to Notification.
    Notification::getInstance()->addObserver(this, kNotifyFileDialog,
                                             [this](int code, void* data) { return onDialogResult(code, data); });
    setTouchEnabled(true);
    setKeyboardEnabled(true);
    // update only adds the elapsed milliseconds to _elapsedMs.
    scheduleUpdate();
    return true;
}

void StageTest::startRunning() {
    // Registered while current, not from init to the destructor: a fresh test
    // stage (after a resize) starts before the one it replaces has gone.
    if (globalEventDelegate)
        globalEventDelegate->registerDelegate(kNamedWidgetTag, [this](int event, Node* node, Vec2) {
            if (event == kPointerHoverEnter && node) _nameLabel->setString(node->getName());
            return false;
        });
}

void StageTest::onExit() {
    // Unregisters by the same tag startRunning registered.
    if (globalEventDelegate) globalEventDelegate->unregisterDelegate(kNamedWidgetTag);
    Stage::onExit();
}

void StageTest::update(float dt) { _elapsedMs += dt * 1000.0; }

std::string StageTest::positionText(const Vec2& p, const Size& visible) {
    std::ostringstream text;
    // One unit is a 720th of the height. At (640, 360) in 1280x720 the label reads 640px:360px,
    // 50%:50% and 640:360.
    const float unit = visible.height / 720.0f;
    text << p.x << "px:" << p.y << "px\n"
         << static_cast<int>(p.x * 100 / visible.width) << "%:" << static_cast<int>(p.y * 100 / visible.height) << "%\n"
         << static_cast<int>(p.x / unit) << ":" << static_cast<int>(p.y / unit);
    return text.str();
}

void StageTest::onMouseMove(const Vec2& position) {
    _positionLabel->setString(positionText(position, _visibleSize));
    _lineH->setPositionY(position.y);
    _lineV->setPositionX(position.x);
}

void StageTest::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {
    Logger::getInstance()->log("Test", "Key up %d", static_cast<int>(keyCode));
    Stage::onKeyReleased(keyCode, event);
}

void StageTest::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    Logger::getInstance()->log("Test", "Key down %d", static_cast<int>(keyCode));
    MainStage* main = MainStage::getInstance();
    switch (keyCode) {
        // Escape goes back to the start-up stage.
        case Key::KEY_ESCAPE:
            if (main) main->switchTo(kStageStart);
            return;
        case Key::KEY_F5:
            // The first F5 asks for a script through the dialog, and later ones reload it
            // directly. A rejected pick clears the path, so the dialog opens again.
            if (_scriptPath.empty())
                openFileDialog(kScriptRequest, kAnyType);
            else
                reloadScript();
            return;
        case Key::KEY_F6:
            // F6 toggles the laid-over picture once one is loaded; before that, it asks for one.
            if (_picture)
                _picture->setVisible(!_picture->isVisible());
            else
                openFileDialog(kPictureRequest, kPictureType);
            return;
        case Key::KEY_MINUS:
            if (main) main->update(-5.0f);
            return;
        case Key::KEY_EQUAL:
            if (main) main->update(5.0f);
            return;
        case Key::KEY_O:
            if (main) main->switchTo(kStageAudioGuide);
            return;
        default: break;
    }
    // Digit keys 1 to 5 look up their size: 3 shows "Resize to 1920x1080" and sets zoom 0.4. Any
    // other key does nothing.
    for (const Resize& resize : kResizes) {
        if (resize.key != keyCode) continue;
        char text[48];
        std::snprintf(text, sizeof text, "Resize to %dx%d", static_cast<int>(resize.width),
                      static_cast<int>(resize.height));
        showMessage(text, kSuccess, kMessageSeconds);
        resizeTo(Size(resize.width, resize.height));
        if (GLView* view = Director::getInstance()->getOpenGLView()) view->setFrameZoomFactor(resize.zoom);
        return;
    }
}

bool StageTest::onDialogResult(int code, void* data) {
    // A chosen picture replaces any earlier one, scaled so its height fills the screen. A
    // 1440-line image at 720 visible lines gets 0.5; a zero height keeps scale 1. A failed load
    // leaves _picture null, so the next F6 asks again.
    if (code == kPictureRequest && data) {
        _picturePath = static_cast<const char*>(data);
        if (_picture) _picture->removeFromParentAndCleanup(true);
        _picture = Sprite::create(_picturePath);
        if (_picture) {
            float height = _picture->getContentSize().height;
            if (height > 0) _picture->setScale(_visibleSize.height / height);
            _picture->setPosition(_visibleSize.width * 0.5f, _visibleSize.height * 0.5f);
            // Slightly see-through, so the layout under it stays visible.
            _picture->setOpacity(220);
            _picture->setAnchorPoint(Vec2(0.5f, 0.5f));
            addChild(_picture, 100000);
        }
        return false;
    }
    if (code == kScriptRequest && data) {
        std::string path = static_cast<const char*>(data);
        // The path must contain ".vui" after its first character; a path starting with ".vui" is
        // rejected and clears the script path.
        if (path.find(".vui") != std::string::npos && path.find(".vui") > 0) {
            _scriptPath = path;
            reloadScript();
            return true;
        }
        _scriptPath.clear();
    }
    return false;
}

void StageTest::reloadScript() {
    if (_scriptPath.empty()) _scriptPath = GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder) + "test/test.vui";
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    // The container is reused across reloads: emptied if present, otherwise created at z 1 under
    // kContainerTag.
    Node* container = getChildByTag(kContainerTag);
    if (container) {
        container->removeAllChildren();
    } else {
        container = Node::create();
        container->setContentSize(_visibleSize);
        addChild(container, 1, kContainerTag);
    }
    // The logger timer is reset, so the "loaded" timing covers only this load.
    Logger::setTimerEnabled(true);
    Logger::getInstance()->resetTimer();
    // Each reload gets a new UIS; assigning it releases the previous one.
    _script = std::make_unique<UIS>();
    if (_script->load(_scriptPath))
        _script->createGroup("", container, true);
    else
        Logger::getInstance()->error("Test", "cannot load %s", _scriptPath.c_str());
    Logger::getInstance()->timer("UIS", "loaded");
    // A "_setlist" widget that is a ListSprite is refreshed once the group is built.
    if (UISNode* node = _script->findNode("_setlist"))
        if (auto* list = dynamic_cast<ListSprite*>(node->_widget)) list->refresh(false);
    showMessage("UI script reload", kSuccess, kMessageSeconds);
}

void StageTest::resizeTo(const Size& size) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) return;
    // The size first goes through clampToScreen. The design resolution is that size over
    // baseInterfaceScale, so 1280x720 at scale 2 gives 640x360.
    Size fitted = director->clampToScreen(size);
    view->setFrameSize(fitted.width, fitted.height);
    director->centerWindow(view);
    view->setDesignResolutionSize(fitted.width / baseInterfaceScale, fitted.height / baseInterfaceScale,
                                  ResolutionPolicy::SHOW_ALL);
    // Switching to the test stage builds a fresh one at the new size.
    if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageTest);
}
