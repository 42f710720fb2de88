/*
 * Turns each finished API request into the shell's common reactions before any pane sees it.
 * handle first ends on transport outcomes (cancelled, failed, offline) and then dispatches on the
 * request type. A login or session check updates the stored login and, on success, sends the
 * session's first pull and opens the TCP connection. A successful score submission pulls again,
 * and a successful pull posts the server's notices to the MessageCenter. The global config is only
 * touched under configMutex here.
 */
#include "StageReplies.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "ClientTcp.h"
#include "DesktopDialogs.h"
#include "Dialogs/NotifyBar.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "MessageCenter.h"
#include "ScreenMetrics.h"
#include "Stage.h"
#include "ViretaClientHttp.h"

namespace {

constexpr float kReplyMessageSeconds = 2.5f;
constexpr float kNoticeSeconds = 2.0f;

void error(Stage& stage, const std::string& text) { stage.showMessage(text, kMessageError, kReplyMessageSeconds); }

void logout() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->logout();
}

// The session's first request: the notices and profile for this platform and play mode.
void pullMainPack() {
    // The mode is copied out under the lock, so the network request is sent without holding
    // configMutex.
    int mode = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        mode = GlobalConfigBase::getInstance()->userMode;
    }
    ViretaClientHttp::getInstance()->request(
        kApiPull, "plat=" + std::to_string(platformId) + "&mode=" + std::to_string(mode), nullptr);
}

void onLogin(Stage& stage, int result) {
    // Any nonzero code clears the stored login. -3 and -2 get their own language texts; any other
    // code is shown raw, so code 5 shows "Login failed: 5".
    if (result == StageReplies::kLoginSessionExpired) {
        logout();
        error(stage, I18nManager::lookup(StageReplies::kTextSessionExpired));
    } else if (result == StageReplies::kLoginWrongPassword) {
        logout();
        error(stage, I18nManager::lookup(StageReplies::kTextWrongLogin));
    } else if (result != 0) {
        logout();
        char text[64];
        std::snprintf(text, sizeof text, "Login failed: %d", result);
        error(stage, text);
    } else {
        stage.showMessage("Online", kMessageSuccess, kReplyMessageSeconds);
        pullMainPack();
        // The id is copied under the lock and passed on after it is released.
        int userId = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            userId = GlobalConfigBase::getInstance()->userId;
        }
        onUserIdChanged(userId);
        ClientTcp::getInstance()->connect();
    }
    // This runs on success and failure alike, so a cleared login is saved as well as a fresh one.
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->save(true);
}

// Each notice becomes a player message of the type its kind asks for.
void queueNotices(const ReplyMainPack& pack) {
    for (const auto& notice : pack.messages) {
        // Each message is allocated here and handed to MessageCenter::post; nothing in this file
        // deletes it.
        auto* message = new VtMsgPack();
        message->text = notice->text;
        message->text2 = notice->picture;
        message->text3 = notice->link;
        switch (notice->type) {
            case StageReplies::kNoticeDialog: message->type = kMessageDialog | kMessageRings; break;
            case StageReplies::kNoticeHistoryOnly: message->type = kMessageHistoryOnly; break;
            case StageReplies::kNoticePicture:
                message->type = kMessageDialog | kMessageRings | kMessageLargeText;
                break;
            // Unknown kinds, 0 included, become a short success bar lasting 2 seconds.
            default:
                message->type = kMessageBar;
                message->param = kMessageSuccess;
                message->seconds = kNoticeSeconds;
                break;
        }
        MessageCenter::getInstance()->post(message);
    }
}

}  // namespace

void StageReplies::handle(Stage& stage, const ApiRequest& request) {
    // Transport outcomes end the handling before the type switch. An offline session check stays
    // silent, while any other offline request shows the offline text.
    switch (request.code) {
        case kApiCancelled: return;
        case kApiTransferFailed: error(stage, I18nManager::lookup(kTextNetworkError)); return;
        case kApiOffline:
            if (request.type != kApiCheck) error(stage, I18nManager::lookup(kTextOffline));
            return;
        default: break;
    }
    switch (request.type) {
        case kApiLogin:
        // For login and session checks, request.code carries the login result.
        case kApiCheck: onLogin(stage, request.code); break;
        case kApiLogout:
            logout();
            ClientTcp::getInstance()->close();
            break;
        case kApiSubmitScore:
            if (request.code == 0) pullMainPack();
            break;
        case kApiPull:
            if (request.code != 0) break;
            // dynamic_cast yields null for any other reply object, and then nothing is posted.
            if (auto* pack = dynamic_cast<const ReplyMainPack*>(request.reply)) queueNotices(*pack);
            break;
        default: break;
    }
}
