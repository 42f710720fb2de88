/*
 * Keeps the sign-in pane's state and turns presses, keys and API replies into login requests,
 * logouts and page openings. The constructor registers both notification observers and the
 * destructor removes them. show picks the account box when the HTTP client is online; otherwise it
 * picks the login box, prefilled from the stored name and digest. submit hashes the password or
 * reuses the stored digest, stores both in the global config and requests a login; onLoginReply
 * then hides the pane on success or returns to the login box. Each change of what the pane shows
 * ends in changed(), so the drawn pane can follow.
 */
#include "LoginForm.h"

#include "ApiRequest.h"
#include "ClientTcp.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "MD5Generator.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ServerConfig.h"
#include "ViretaClientHttp.h"

#include <mutex>

namespace {

// These are the codes under the login-pane key: 0 asks for the pane, while 1 and 2 are posted by
// this form after hiding and after a successful login.
enum LoginPaneCode : int { kLoginShow = 0, kLoginHidden = 1, kLoginSucceeded = 2 };

}  // namespace

LoginForm::LoginForm(LinkOpener opener) : _opener(std::move(opener)) {
    auto* centre = Notification::getInstance();
    centre->addObserver(this, kNotifyLoginPane, [this](int code, void* data) { return onEvent(code, data); });
    centre->addObserver(this, kNotifyApiReply, [this](int code, void* data) { return onLoginReply(code, data); });
}

LoginForm::~LoginForm() { Notification::getInstance()->removeObservers(this); }

void LoginForm::purge() {
    // A shown pane keeps its tree. A later show sets _built again.
    if (_built && !_shown) _built = false;
}

bool LoginForm::onEvent(int code, void* data) {
    // Every other code, including the 1 and 2 this form posts itself, is ignored.
    if (code == kLoginShow) {
        show();
        changed();
    }
    return false;
}

void LoginForm::show() {
    _built = true;
    // A repeated request only marks the tree built; whatever is typed in the boxes is not reset.
    if (_shown) return;
    if (ViretaClientHttp::getInstance()->isOnline()) {
        std::string name;
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            name = GlobalConfigBase::getInstance()->userName;
        }
        showAccountBox(kPlayerPrefix + name);
    } else {
        showLoginBox();
        std::string name;
        bool hasDigest = false;
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            name = GlobalConfigBase::getInstance()->userName;
            hasDigest = !GlobalConfigBase::getInstance()->soundHash.empty();
        }
        // An empty stored name leaves the name box as it was.
        if (!name.empty()) _nameText = name;
        // The digest itself never goes into the box. The placeholder marks it, and submit swaps
        // the stored digest back in.
        if (hasDigest) _passwordText = kPasswordPlaceholder;
        _rememberedPassword = hasDigest;
    }
    _shown = true;
}

void LoginForm::hide() {
    // Hiding a pane that was never built or is already hidden posts nothing, so observers see one
    // hidden code per real hide.
    if (!_built || !_shown) return;
    _shown = false;
    _focus = LoginField::kNone;
    changed();
    Notification::getInstance()->postNotification(kNotifyLoginPane, kLoginHidden, nullptr);
}

bool LoginForm::onLoginReply(int code, void* data) {
    // Replies of other API types, and login replies that arrive after a purge, are left to other
    // observers.
    if (code != kApiLogin || !_built || data == nullptr) return false;
    int result = static_cast<ApiRequest*>(data)->code;
    Logger::getInstance()->log("Online", "login result %d", result);
    // Code 0 is success. The success code is posted after hide has posted the hidden code.
    if (result == 0) {
        hide();
        Notification::getInstance()->postNotification(kNotifyLoginPane, kLoginSucceeded, nullptr);
        return false;
    }
    showLoginBox();
    if (result == kApiWrongPassword) showError(LoginField::kPassword);
    // A placeholder left in the box is hashed as typed on the next submit.
    if (result < 0) _rememberedPassword = false;
    changed();
    return false;
}

void LoginForm::press(int tag) {
    auto* client = ViretaClientHttp::getInstance();
    switch (tag) {
        case kLoginSubmit: submit(_nameText, _passwordText); break;
        case kLoginRegister: openPage("accounts/register"); break;
        case kLoginLogout:
            // Logout does nothing while the client is offline, and neither does the account page
            // below.
            if (!client->isOnline()) break;
            Logger::getInstance()->log("Online", "logout");
            client->request(kApiLogout, "", nullptr);
            client->logout();
            ClientTcp::getInstance()->close();
            showLoginBox();
            break;
        case kLoginAccount:
            if (!client->isOnline()) break;
            {
                int userId = 0;
                {
                    std::lock_guard<std::recursive_mutex> lock(configMutex);
                    userId = GlobalConfigBase::getInstance()->userId;
                }
                openPage("accounts/user/" + std::to_string(static_cast<uint32_t>(userId)));
            }
            break;
        case kLoginEye:
            // The first press shows the password in plain text.
            _passwordMasked = _passwordVisible;
            _passwordVisible = !_passwordVisible;
            break;
        case kLoginBackdrop: hide(); break;
        case kLoginNameBox: _focus = LoginField::kName; break;
        case kLoginPasswordBox: _focus = LoginField::kPassword; break;
        default: break;
    }
    changed();
}

void LoginForm::onTextboxKey(LoginField box, int key) {
    switch (key) {
        case kLoginKeyEscape: hide(); break;
        // Tab from the name box goes to the password box; Tab from any other box goes to the name
        // box.
        case kLoginKeyTab: _focus = box == LoginField::kName ? LoginField::kPassword : LoginField::kName; break;
        case kLoginKeyEnter:
        case kLoginKeyPadEnter:
            if (box == LoginField::kName) {
                _focus = LoginField::kPassword;
            } else {
                submit(_nameText, _passwordText);
            }
            break;
        default: break;
    }
    changed();
}

bool LoginForm::onKeyPressed(int key) {
    // Only Escape acts, but every key is kept from other listeners while the pane is shown.
    if (!_built || !_shown) return false;
    if (key == kLoginKeyEscape) hide();
    return true;
}

void LoginForm::submit(const std::string& name, const std::string& password) {
    if (name.empty()) {
        showError(LoginField::kName);
        return;
    }
    if (password.empty()) {
        showError(LoginField::kPassword);
        return;
    }
    std::string digest;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        auto* config = GlobalConfigBase::getInstance();
        // The stored digest is reused only when the box still holds the exact placeholder of a
        // remembered password. A typed password equal to the placeholder text is then not hashed.
        if (_rememberedPassword && password == kPasswordPlaceholder) {
            digest = config->soundHash;
        } else {
            // Otherwise the typed password is hashed with MD5 and used as hex. It replaces the
            // stored digest before any reply comes, so a failed login also overwrites it.
            digest = MD5Generator::getInstance()->digestString(password.data(), password.size()).toHex();
        }
        config->userName = name;
        config->soundHash = digest;
    }
    // The name is URL-encoded; the hex digest needs no encoding.
    std::string body = "name=" + ViretaClientHttp::urlEncode(name) + "&psw=" + digest;
    auto* client = ViretaClientHttp::getInstance();
    // Any pending check request is cancelled and the socket closed before the new login. Its reply
    // arrives in onLoginReply.
    client->setOffline(false);
    client->cancelByType(kApiCheck);
    client->request(kApiLogin, body, nullptr);
    ClientTcp::getInstance()->close();
    showAccountBox(kPleaseWait);
    changed();
}

bool LoginForm::takeErrorStarted() {
    // This returns the flag once and clears it, so the drawn pane starts one timer per showError.
    bool started = _errorStarted;
    _errorStarted = false;
    return started;
}

void LoginForm::showLoginBox() {
    _accountBox = false;
    _status.clear();
}

void LoginForm::showAccountBox(const std::string& status) {
    _accountBox = true;
    _status = status;
    _focus = LoginField::kNone;
}

void LoginForm::showError(LoginField box) {
    // Any box other than the name box, kNone included, marks the password field.
    _wrong = box == LoginField::kName ? LoginField::kName : LoginField::kPassword;
    _errorStarted = true;
    changed();
}

void LoginForm::openPage(const std::string& path) {
    // The web server's address is joined to a relative page path such as "accounts/register".
    _opener(ServerConfig::getInstance()->getServerUrl(kRoleWeb) + path);
}
