/*
 * Builds and drives the drawn sign-in pane for a stage. The node tree is made by show, which
 * refresh calls when the LoginForm reports itself built and no tree exists, and is removed in
 * onCachePurge once the form is no longer built. The form holds all behaviour: presses on nodes
 * with event tag kEventTag, textbox keys and keyboard keys are forwarded to it, and its change
 * listener calls refresh, which copies visibility, texts, masking, error marks and focus back onto
 * the nodes. Pointer and textbox handlers are held only while the pane is visible, and the
 * _refreshing flag keeps callbacks that refresh itself causes from re-entering it.
 */
#include "SubLogin.h"

#include "DesktopDialogs.h"
#include "GlobalCache.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MainStage.h"
#include "Stage.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "Util/UIUtilWidgets.h"
#include "Widgets/Scale3Sprite.h"
#include "Widgets/Textbox.h"

#include "2d/SpriteFrameCache.h"
#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "base/CCScheduler.h"
#include "ui/UIImageView.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

// Text ids looked up through I18nManager for the titles and the button labels.
constexpr int kTextLogin = 401;
constexpr int kTextAccount = 402;
constexpr int kTextRegister = 403;
constexpr int kTextLogout = 807;
// Input frames: the second marks the field the form reports wrong, and isMarked compares the
// loaded texture name against it.
constexpr const char* kFrameNormal = "login-input0.png";
constexpr const char* kFrameWrong = "login-input1.png";
constexpr auto kFrameType = ui::Widget::TextureResType::PLIST;
// Height of the panel as a share of the screen height, when the layout has none.
constexpr float kDefaultPanelShare = 0.6f;
// Label colours of the left and right buttons, and the colour of titles, status line and typed
// text.
const Color4B kLoginColour(104, 233, 167, 255);
const Color4B kRegisterColour(238, 207, 110, 255);
const Color4B kTextColour(0xe9, 0xed, 0xf5, 0xff);

// The panel's three-slice background: its top cap and the end of its middle, in pixels of the frame.
const Vec2 kBackgroundInsets(158, 166);

// Nine-slice cap insets are read by name from the layout metrics at scale 1, in pixels of the
// frame.
Rect capInsets(const char* name) { return LayoutMetrics::getInstance()->getRect(name, 1.0f); }

// A sprite-frame image scaled to the height, or an empty node when the frame is missing.
Node* iconOfHeight(const char* frame, float height) {
    // A missing frame still yields a node, so callers can position and tag it without checks.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) return Node::create();
    auto* icon = ui::ImageView::create(frame, kFrameType);
    float h = icon->getContentSize().height;
    // The zero-height guard avoids a division by zero; e.g. a 40-pixel-tall frame asked for height
    // 52 gets scale 1.3.
    if (h > 0) icon->setScale(height / h);
    return icon;
}

}  // namespace

// The constructor and init are private, so a pane is only made here, already bound to its owner
// stage.
SubLogin* SubLogin::create(Stage* owner, LinkOpener opener) {
    auto* pane = new SubLogin(std::move(opener));
    pane->init(owner);
    return pane;
}

SubLogin::SubLogin(LinkOpener opener) : _form(std::move(opener)) {}

void SubLogin::init(Stage* owner) {
    _owner = owner;
    _root = nullptr;
    _zOrder = kRootZ;
    // The sprite sheet is loaded here so that every frame show asks for is in the cache.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("login.plist");
    // Every change of the form calls refresh, which is the only place the nodes are brought up to
    // date.
    _form.setChangeListener([this] { refresh(); });
    _keyboard = EventListenerKeyboard::create();
    _keyboard->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) { onKeyPressed(key, event); };
    // A very low fixed priority makes the dispatcher offer keys to this listener before listeners
    // with higher priority values; it stays registered for the pane's whole life, and onKeyPressed
    // ignores keys until the tree exists.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_keyboard, -99999);
}

SubLogin::~SubLogin() {
    // Drops the purge still pending for this pane, releases the delegate and textbox callback if
    // they are held, and removes the keyboard listener added in init.
    GlobalCache::getInstance()->cancelPurge(this);
    unregisterHandlers();
    Director::getInstance()->getEventDispatcher()->removeEventListener(_keyboard);
}

bool SubLogin::onEvent(int code, void* data) {
    // The hub keeps a login pane too and is built behind the start-up stage:
    // only the pane of the stage on screen opens.
    MainStage* main = MainStage::getInstance();
    // With no main stage every event goes to the form.
    if (main && main->getCurrentStage() != _owner) return false;
    return _form.onEvent(code, data);
}

void SubLogin::show() {
    // Builds only once per tree, and never without an owner.
    if (_root || !_owner) return;
    const Size v = _owner->_visibleSize;
    float share = LayoutMetrics::getInstance()->getValue("Login_H");
    // E.g. a visible height of 720 with share 0.6 gives a panel 432 high and about 423.4 wide.
    if (share <= 0) share = kDefaultPanelShare;
    const float h = share * v.height;
    const float w = 0.98f * h;

    auto* root = ui::Widget::create();
    root->setContentSize(v);
    root->setAnchorPoint(Vec2::ZERO);
    root->setPosition(Vec2::ZERO);
    // The root starts hidden; refresh shows it when the form is shown, which also registers the
    // handlers.
    root->setVisible(false);
    root->setTag(kLoginBackdrop);
    root->setEventTag(kEventTag);
    _owner->addChild(root, _zOrder);
    _root = root;

    auto* background = Scale3Sprite::create(true);
    float m = 1.0f;
    // m is the panel's scale against the background frame's width, and every margin, text size and
    // button height below is multiplied by it; if the frame fails to load, m stays 1 and the
    // background just takes the size.
    if (background->initWithSpriteFrameName("login-bg.png", kBackgroundInsets)) {
        m = w / background->getOriginalSize().width;
        background->setScale(m);
        background->setScaledContentSize(Size(w, h));
    } else {
        background->setContentSize(Size(w, h));
    }
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(Vec2(v.width / 2, v.height / 2));
    // The panel takes presses itself, so that a press on it does not close the pane.
    background->setEventTag(kTagSwallow);
    root->addChild(background);

    // Both boxes share size and centre, so they overlap; refresh shows one of them at a time.
    // Cascade opacity makes a fade of a box reach its children.
    for (Node** box : {&_loginBox, &_accountBox}) {
        *box = Node::create();
        (*box)->setCascadeOpacityEnabled(true);
        (*box)->setContentSize(Size(w, h));
        (*box)->setAnchorPoint(Vec2(0.5f, 0.5f));
        (*box)->setPosition(Vec2(v.width / 2, v.height / 2));
        root->addChild(*box);
    }
    buildLoginBox(_loginBox, w, h, m);
    buildAccountBox(_accountBox, w, h, m);
    _accountBox->setVisible(false);
    _focusShown = LoginField::kNone;
    // After kPurgeSeconds the cache calls onCachePurge, which removes the tree only if the form is
    // no longer built.
    GlobalCache::getInstance()->purgeLater(this, static_cast<int>(kPurgeSeconds));
}

Node* SubLogin::makeButton(Node* box, int tag, bool left, int textId, float w, float m) {
    // Two buttons of width (w - 45m)/2 leave 15m at both sides and between them; e.g. w 423.4 and
    // m 1 give buttons 189.2 wide and 80 high, from 15 to 204.2 and from 219.2 to 408.4.
    const Size size((w - 45 * m) / 2, 80 * m);
    auto* button = ui::Widget::create();
    button->setContentSize(size);
    button->setAnchorPoint(Vec2(left ? 0.0f : 1.0f, 0.0f));
    button->setPosition(Vec2(left ? 15 * m : w - 15 * m, 15 * m));
    button->setTag(tag);
    button->setEventTag(kEventTag);
    // The frame is drawn at the panel's scale with its caps scaled alike, and covers the button exactly.
    auto* face = UIUtil::createScale9Image(left ? "login-btn0.png" : "login-btn1.png",
                                           capInsets(left ? "LoginBox_BtnL" : "LoginBox_BtnR"));
    face->ignoreContentAdaptWithSize(false);
    face->setScale(m);
    // Dividing the size by m cancels the scale, so the face ends up exactly the button's size.
    face->setContentSize(Size(size.width / m, size.height / m));
    face->setAnchorPoint(Vec2::ZERO);
    face->setPosition(Vec2::ZERO);
    button->addChild(face);
    auto* label = UIUtil::createText(0.4f * size.height);
    label->setString(I18nManager::lookup(textId));
    label->setTextColor(left ? kLoginColour : kRegisterColour);
    // The label hugs the inner edge: right-aligned in the left button and left-aligned in the
    // right one, 15m from that edge.
    label->setAnchorPoint(Vec2(left ? 1.0f : 0.0f, 0.5f));
    label->setPosition(Vec2(left ? size.width - 15 * m : 15 * m, size.height / 2));
    button->addChild(label, 1);
    box->addChild(button);
    return button;
}

void SubLogin::makeField(Node* box, int tag, float y, float rowHeight, float w, bool password) {
    // The frame takes 66% of the panel width and 70% of the row height, centred on the row.
    const Size size(0.66f * w, 0.7f * rowHeight);
    auto* frame = UIUtil::createScale9Image(kFrameNormal, capInsets("LoginBox_Rect"));
    frame->ignoreContentAdaptWithSize(false);
    frame->setContentSize(size);
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setPosition(Vec2(w / 2, y));
    box->addChild(frame);

    Textbox* field = UIUtil::createTextbox(size, 0.3f * rowHeight);
    field->setTextColor(kTextColour);
    field->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The text starts a little inside the frame's rounded edge.
    field->setContentSize(Size(size.width - 0.3f * size.height, size.height));
    field->setPosition(Vec2(w / 2, y));
    field->setTag(tag);
    field->setEventTag(kEventTag);
    field->setPasswordMode(password);
    box->addChild(field, 1);

    // The field icon sits 8.5% of the width from the left edge; the eye in buildLoginBox mirrors
    // it on the right.
    Node* icon = iconOfHeight(password ? "login-icon1.png" : "login-icon0.png", 0.65f * rowHeight);
    icon->setPosition(Vec2(0.085f * w, y));
    box->addChild(icon);

    (password ? _passwordFrame : _nameFrame) = frame;
    (password ? _passwordBox : _nameBox) = field;
}

void SubLogin::buildLoginBox(Node* box, float w, float h, float m) {
    auto* title = UIUtil::createText(32 * m);
    title->setString(I18nManager::lookup(kTextLogin));
    title->setTextColor(kTextColour);
    title->setAnchorPoint(Vec2(0.5f, 0.0f));
    title->setPosition(Vec2(w / 2, h - 154 * m));
    box->addChild(title);
    makeButton(box, kLoginSubmit, true, kTextLogin, w, m);
    makeButton(box, kLoginRegister, false, kTextRegister, w, m);

    // The space between the title area (its top 180m) and the buttons (80m high plus a 15m margin)
    // is split into two rows, with fields at their centres; e.g. h 432 and m 1 give row 78.5, y1
    // 212.75 and y2 134.25, whose lower edge meets the button tops at 95.
    const float row = (h - 80 * m - 180 * m - 15 * m) / 2;
    const float y1 = h - 180 * m - row / 2;
    const float y2 = y1 - row;
    makeField(box, kLoginNameBox, y1, row, w, false);
    makeField(box, kLoginPasswordBox, y2, row, w, true);

    // The eye carries kEventTag and its own tag, so a press on it reaches form.press like a
    // button's.
    Node* eye = iconOfHeight("login-icon3.png", 0.65f * row);
    eye->setPosition(Vec2(w - 0.085f * w, y2));
    eye->setTag(kLoginEye);
    eye->setEventTag(kEventTag);
    box->addChild(eye);
}

void SubLogin::buildAccountBox(Node* box, float w, float h, float m) {
    auto* title = UIUtil::createText(32 * m);
    title->setString(I18nManager::lookup(kTextAccount));
    title->setTextColor(kTextColour);
    title->setAnchorPoint(Vec2(0.5f, 0.0f));
    title->setPosition(Vec2(w / 2, h - 154 * m));
    box->addChild(title);
    makeButton(box, kLoginLogout, true, kTextLogout, w, m);
    makeButton(box, kLoginAccount, false, kTextAccount, w, m);

    const float row = (h - 80 * m - 180 * m - 15 * m) / 2;
    // The same centre as the login box's password row; e.g. with h 432 and m 1, 1.5 × 134.25 is
    // about 201.4, below h - 200m = 232, so the status sits at 201.4.
    const float y2 = h - 180 * m - row / 2 - row;
    _status = UIUtil::createText(32 * m);
    _status->setTextColor(kTextColour);
    _status->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Midway between the title and the buttons.
    _status->setPosition(Vec2(w / 2, std::min(1.5f * y2, h - 200 * m)));
    box->addChild(_status, 1);
}

// Only the form is told; the nodes follow through refresh.
void SubLogin::hide() { _form.hide(); }

// The form purges first; the tree is removed only if that left the form unbuilt, and every node
// pointer is cleared so refresh and the accessors see no removed nodes. Returns false in every
// case.
bool SubLogin::onCachePurge() {
    _form.purge();
    if (_root && !_form.isBuilt()) {
        _owner->removeChild(_root, true);
        _root = nullptr;
        _nameBox = _passwordBox = nullptr;
        _nameFrame = _passwordFrame = nullptr;
        _loginBox = _accountBox = nullptr;
        _status = nullptr;
    }
    return false;
}

bool SubLogin::isMarked(Textbox* box) const {
    // Any box other than the name box counts as the password box; a frame not yet built reads as
    // unmarked.
    const ui::ImageView* frame = box == _nameBox ? _nameFrame : _passwordFrame;
    return frame && frame->getTextureName() == kFrameWrong;
}

void SubLogin::takeTexts() {
    // Before show no boxes exist and nothing is copied.
    if (!_nameBox) return;
    _form.setNameText(_nameBox->getText());
    _form.setPasswordText(_passwordBox->getText());
}

bool SubLogin::onTouch(int eventCode, Node* node, Vec2 position) {
    // Only presses that hit a node count; the form decides what its tag means. Returns false in
    // every case.
    if (eventCode != kPointerPress || !node) return false;
    takeTexts();
    _form.press(node->getTag());
    return false;
}

void SubLogin::onTextboxKey(Textbox* box, EventKeyboard::KeyCode key) {
    takeTexts();
    // A changed text needs nothing more: the form reads the boxes when it acts.
    if (key == EventKeyboard::KeyCode::KEY_NONE || _refreshing) return;
    // Keys that arrive while refresh is moving focus or text are ignored, so the form does not
    // react to changes it caused itself.
    _form.onTextboxKey(box == _nameBox ? LoginField::kName : LoginField::kPassword, static_cast<int>(key));
}

void SubLogin::onKeyPressed(EventKeyboard::KeyCode key, Event* event) {
    // Keys are ignored until the tree exists; propagation stops only when the form handled the key
    // and an event was given.
    if (_root && _form.onKeyPressed(static_cast<int>(key)) && event) event->stopPropagation();
}

void SubLogin::setFrames(const char* nameFrame, const char* passwordFrame) {
    // Both frames must exist, so this is only called while the tree is built.
    _nameFrame->loadTexture(nameFrame, kFrameType);
    _passwordFrame->loadTexture(passwordFrame, kFrameType);
}

void SubLogin::registerHandlers() {
    // A second call while registered does nothing, so showing again does not register twice.
    if (_handlersOn) return;
    _handlersOn = true;
    if (globalEventDelegate)
        globalEventDelegate->registerDelegate(
            kEventTag, [this](int code, Node* node, Vec2 position) { return onTouch(code, node, position); });
    // Replaces whatever key callback the textbox manager held.
    TextboxManager::getInstance()->_keyCallback = [this](Textbox* box, EventKeyboard::KeyCode key) {
        onTextboxKey(box, key);
    };
}

void SubLogin::unregisterHandlers() {
    if (!_handlersOn) return;
    _handlersOn = false;
    if (globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
    // Resets the whole textbox manager, not only the key callback.
    TextboxManager::getInstance()->reset();
}

void SubLogin::refresh() {
    // Focusing a box reports a text change, which comes back here.
    if (_refreshing) return;
    _refreshing = true;
    // show leaves the root hidden, so the visibility step below still runs for a new tree.
    if (_form.isBuilt() && !_root) show();
    if (_root) {
        const bool shown = _form.isShown();
        const bool account = _form.accountBoxShown();
        _loginBox->setVisible(!account);
        _accountBox->setVisible(account);
        _nameBox->setVisible(shown && !account);
        _passwordBox->setVisible(shown && !account);
        _status->setString(_form.statusText());
        // Texts are written into the boxes only when they differ from the form's.
        if (_nameBox->getText() != _form.nameText()) _nameBox->setText(_form.nameText());
        if (_passwordBox->getText() != _form.passwordText()) _passwordBox->setText(_form.passwordText());
        _passwordBox->setPasswordMode(_form.passwordMasked());
        // On a new error the wrong field's frame gets the wrong mark and the other the normal one;
        // a one-shot task keyed "hide_error" clears the error after kErrorSeconds and restores
        // both frames only if the tree still exists.
        if (_form.takeErrorStarted()) {
            const bool name = _form.wrongField() == LoginField::kName;
            setFrames(name ? kFrameWrong : kFrameNormal, name ? kFrameNormal : kFrameWrong);
            Director::getInstance()->getScheduler()->schedule(
                [this](float) {
                    _form.clearError();
                    if (_root) setFrames(kFrameNormal, kFrameNormal);
                },
                this, 0, 0, kErrorSeconds, false, "hide_error");
        }
        // Handlers follow visibility: held while shown, released on hiding after the focus record
        // is reset and onPanelClosed runs.
        if (shown != _root->isVisible()) {
            _root->setVisible(shown);
            Logger::getInstance()->log("Online", shown ? "login pane shown" : "login pane hidden");
            if (shown) {
                registerHandlers();
            } else {
                _focusShown = LoginField::kNone;
                onPanelClosed();
                unregisterHandlers();
            }
        }
        // Text focus applies only while the login box is shown; otherwise the wanted focus is
        // none.
        const LoginField focus = shown && !account ? _form.focus() : LoginField::kNone;
        // Focus is pushed only when it differs from the last one pushed, so a refresh with
        // unchanged form focus does not move the textbox focus.
        if (focus != _focusShown) {
            _focusShown = focus;
            if (focus == LoginField::kName) _nameBox->focus();
            if (focus == LoginField::kPassword) _passwordBox->focus();
            Textbox* focused = TextboxManager::getInstance()->_focusedTextbox;
            // Blurs only when one of this pane's boxes holds focus, leaving other textboxes alone.
            if (focus == LoginField::kNone && (focused == _nameBox || focused == _passwordBox)) focused->blur();
        }
    }
    _refreshing = false;
}
