/*
 * Runs file and folder dialogs as child processes and reports their results through notifications,
 * without blocking the main loop. Each request gets a shared OpenDialog that the scheduler polls
 * every 0.05 s until the process ends; it then posts kNotifyFileDialog with the request id. When
 * no dialog program starts, a message bar tells the player and the request is answered at once
 * with no path. The other functions forward to platform services.
 */
#include "DesktopDialogs.h"

#include <memory>
#include <vector>

#include "DesktopServices.h"
#include "Logger.h"
#include "MessageCenter.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace {

constexpr float kPollSeconds = 0.05f;
constexpr float kMessageSeconds = 2.5f;
constexpr int kErrorKind = 1;

// The patterns of the open-file types.
std::vector<std::string> patternsOf(int type) {
    switch (type) {
        case 1: return {"*.jpg", "*.png", "*.JPG", "*.PNG"};
        case 2: return {"*.mp3", "*.ogg", "*.MP3", "*.OGG"};
        case 3: return {"*.vcz", "*.zip", "*.ZIP", "*.osz", "*.OSZ"};
        case 4: return {"*.vsz"};
        default: return {};
    }
}

void postResult(int requestId, const std::string& path) {
    Notification::getInstance()->postNotification(kNotifyFileDialog, requestId,
                                                  path.empty() ? nullptr : const_cast<char*>(path.c_str()));
}

// One open dialog, watched from the scheduler until it closes.
struct OpenDialog {
    int requestId = 0;
    platform::DialogProcess process;
};

void runDialog(int requestId, platform::DialogKind kind, const std::string& title,
               const std::vector<std::string>& patterns) {
    auto dialog = std::make_shared<OpenDialog>();
    dialog->requestId = requestId;
    if (!dialog->process.start(kind, title, patterns)) {
        Logger::getInstance()->error("Dialog", "no dialog program (zenity or kdialog): request %d cancelled",
                                     requestId);
        auto* message = new VtMsgPack();
        message->text = "No file dialog is available: install zenity or kdialog.";
        message->type = kMessageBar;
        message->param = kErrorKind;
        message->seconds = kMessageSeconds;
        MessageCenter::getInstance()->post(message);
        postResult(requestId, "");
        return;
    }
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // The key is built from the dialog's address, which is also the scheduler target, so dialogs
    // open at the same time get separate timers.
    const std::string key = "dialog" + std::to_string(reinterpret_cast<uintptr_t>(dialog.get()));
    scheduler->schedule(
        [dialog, key](float) {
            std::string chosen;
            // Until poll returns true the timer does nothing, and it fires again 0.05 s later.
            if (!dialog->process.poll(chosen)) return;
            // The timer holds the dialog: take it out before unscheduling.
            std::shared_ptr<OpenDialog> done = dialog;
            // Unscheduling destroys this lambda and the pointer it captured, so the local copy
            // keeps the dialog alive until postResult has read requestId.
            cocos2d::Director::getInstance()->getScheduler()->unschedule(key, done.get());
            postResult(done->requestId, chosen);
        },
        dialog.get(), kPollSeconds, false, key);
}

}  // namespace

void openFileDialog(int requestId, int type) {
    runDialog(requestId, platform::DialogKind::OpenFile, "Open", patternsOf(type));
}

void openFolderDialog(int requestId) { runDialog(requestId, platform::DialogKind::OpenFolder, "Choose a folder", {}); }

void saveFileDialog(int requestId) { runDialog(requestId, platform::DialogKind::SaveFile, "Save", {}); }

void relaunchApplication() {
    if (!platform::relaunch()) Logger::getInstance()->error("General", "cannot start a new instance");
}

void revealInFinder(const std::string& path) { platform::revealFile(path); }

uint64_t getPhysicalMemory() { return platform::physicalMemory(); }

void onUserIdChanged(int userId) {}

void onPanelClosed() {}

void onPlayExit(int code) {}
