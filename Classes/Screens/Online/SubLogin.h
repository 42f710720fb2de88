#pragma once
#include "Cacheable.h"
#include "LoginForm.h"
#include "SubStage.h"

#include "events/CCEventKeyboard.h"
#include "math/Vec2.h"

namespace cocos2d {
class EventListenerKeyboard;
class Node;
namespace ui {
class ImageView;
class Widget;
}  // namespace ui
}  // namespace cocos2d
class SharpText;
class Textbox;

// The drawn sign-in pane: a full-screen catcher with a centred panel that
// holds either the login form (name, password with its eye icon, Login and
// Register) or the account form (status line, Logout and Account). The
// behaviour lives in LoginForm; this pane builds the nodes, forwards presses
// and keys to it and mirrors its state after every change. The owner stage
// keeps the pane in its list of panes and deletes it with itself.
class SubLogin : public SubStage, public Cacheable {
public:
    static constexpr int kEventTag = 99;
    static constexpr int kRootZ = 1000000;
    static constexpr float kErrorSeconds = 1.0f;
    static constexpr float kPurgeSeconds = 30;

    static SubLogin* create(Stage* owner, LinkOpener opener = openWebLink);
    ~SubLogin() override;

    // Builds the node tree, hidden.
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    bool onCachePurge() override;

    // A press on a control of the pane, by its node tag.
    bool onTouch(int eventCode, cocos2d::Node* node, cocos2d::Vec2 position);
    void onTextboxKey(Textbox* box, cocos2d::EventKeyboard::KeyCode key);
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event);

    LoginForm& form() { return _form; }
    bool isShown() const { return _form.isShown(); }
    Textbox* nameBox() const { return _nameBox; }
    Textbox* passwordBox() const { return _passwordBox; }
    cocos2d::Node* loginBox() const { return _loginBox; }
    cocos2d::Node* accountBox() const { return _accountBox; }
    SharpText* statusLabel() const { return _status; }
    // The frame behind the box shows the wrong mark.
    bool isMarked(Textbox* box) const;

private:
    explicit SubLogin(LinkOpener opener);
    void init(Stage* owner);
    // Makes the nodes follow the form.
    void refresh();
    // The boxes' texts into the form, before it acts on them.
    void takeTexts();
    void buildLoginBox(cocos2d::Node* box, float w, float h, float m);
    void buildAccountBox(cocos2d::Node* box, float w, float h, float m);
    cocos2d::Node* makeButton(cocos2d::Node* box, int tag, bool left, int textId, float w, float m);
    void makeField(cocos2d::Node* box, int tag, float y, float rowHeight, float w, bool password);
    void setFrames(const char* nameFrame, const char* passwordFrame);
    void registerHandlers();
    void unregisterHandlers();

    LoginForm _form;
    Textbox* _nameBox = nullptr;
    Textbox* _passwordBox = nullptr;
    cocos2d::ui::ImageView* _nameFrame = nullptr;
    cocos2d::ui::ImageView* _passwordFrame = nullptr;
    cocos2d::Node* _loginBox = nullptr;
    cocos2d::Node* _accountBox = nullptr;
    SharpText* _status = nullptr;
    cocos2d::EventListenerKeyboard* _keyboard = nullptr;
    LoginField _focusShown = LoginField::kNone;
    bool _handlersOn = false;
    bool _refreshing = false;
};
