#pragma once
#include "WebLink.h"

#include <functional>
#include <string>

// Node tags of the login pane's controls; every control reports its tag when pressed.
enum LoginControl : int {
    kLoginSubmit = 1,
    kLoginRegister = 2,
    kLoginLogout = 3,
    kLoginAccount = 4,
    kLoginEye = 5,
    kLoginBackdrop = 6,
    kLoginNameBox = 7,
    kLoginPasswordBox = 8,
};

// Key codes as the text-box manager reports them.
enum LoginKey : int {
    kLoginKeyTextChanged = 0,
    kLoginKeyEscape = 6,
    kLoginKeyTab = 8,
    kLoginKeyEnter = 32,
    kLoginKeyPadEnter = 161,
};

enum class LoginField { kNone, kName, kPassword };

// The sign-in pane's behaviour without its drawing: which form is shown, what
// the two fields hold, where the focus is, which field is marked wrong, and
// what is sent and stored on submit. Observes login-pane requests (key 5) and
// API replies (key 4) for as long as it lives. The drawn pane mirrors this
// state and forwards presses and keys to it.
class LoginForm {
public:
    // The placeholder put into the password box for the stored digest.
    static constexpr const char* kPasswordPlaceholder = "password";
    static constexpr const char* kPleaseWait = "Please wait";
    static constexpr const char* kPlayerPrefix = "Player:";

    explicit LoginForm(LinkOpener opener = openWebLink);
    ~LoginForm();
    LoginForm(const LoginForm&) = delete;
    LoginForm& operator=(const LoginForm&) = delete;

    // The node tree exists from the first request to show until a purge.
    bool isBuilt() const { return _built; }
    bool isShown() const { return _shown; }
    // Drops a hidden tree (the cache's purge); a shown one is kept.
    void purge();

    // Observer of key 5: code 0 shows the pane. Always false, so every other
    // observer sees every code.
    bool onEvent(int code, void* data);
    void hide();
    // Observer of key 4: handles finished login requests while the tree exists.
    bool onLoginReply(int code, void* data);
    // A press on the control with this tag.
    void press(int tag);
    // A key reported by the text-box manager for the given box.
    void onTextboxKey(LoginField box, int key);
    // A key from the pane's own keyboard listener; true when the key is kept
    // from every other listener (always, while the pane is shown).
    bool onKeyPressed(int key);
    void submit(const std::string& name, const std::string& password);

    // What the player typed.
    void setNameText(const std::string& text) { _nameText = text; }
    void setPasswordText(const std::string& text) { _passwordText = text; }
    const std::string& nameText() const { return _nameText; }
    const std::string& passwordText() const { return _passwordText; }

    bool accountBoxShown() const { return _accountBox; }
    const std::string& statusText() const { return _status; }
    LoginField focus() const { return _focus; }
    bool passwordMasked() const { return _passwordMasked; }
    bool rememberedPassword() const { return _rememberedPassword; }
    // The field whose frame shows the wrong mark; kNone when neither.
    LoginField wrongField() const { return _wrong; }
    // Ends the wrong mark (one second after it was set, by the drawn pane's timer).
    void clearError() { _wrong = LoginField::kNone; }
    // Set by showError, taken by the drawn pane to start its one-second timer.
    bool takeErrorStarted();
    // Called after every change of what the pane shows, so the drawn pane can follow.
    void setChangeListener(std::function<void()> listener) { _changed = std::move(listener); }

private:
    void show();
    void showLoginBox();
    void showAccountBox(const std::string& status);
    void showError(LoginField box);
    void openPage(const std::string& path);

    void changed() {
        if (_changed) _changed();
    }

    LinkOpener _opener;
    std::function<void()> _changed;
    bool _built = false;
    bool _shown = false;
    bool _accountBox = false;
    bool _passwordVisible = false;
    bool _passwordMasked = true;
    bool _rememberedPassword = false;
    bool _errorStarted = false;
    std::string _nameText;
    std::string _passwordText;
    std::string _status;
    LoginField _focus = LoginField::kNone;
    LoginField _wrong = LoginField::kNone;
};
