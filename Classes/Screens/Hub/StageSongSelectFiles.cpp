// The hub's ways out and in: play start, replays, dropped and chosen files,
// new charts and the editor.
#include <ctime>

#include "ChartManager.h"
#include "ChartSet.h"
#include "DropDispatch.h"
#include "FileSystemUtil.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "I18nManager.h"
#include "KeySoundManager.h"
#include "Logger.h"
#include "MainStage.h"
#include "NewChart.h"
#include "PackImport.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "OggEncoder.h"
#include "PlayInfo.h"
#include "PlayStart.h"
#include "ReplayOpen.h"
#include "StageIds.h"
#include "StageSongSelect.h"
#include "SubMainList.h"
#include "ThreadingUtil.h"
#include "TimeUtil.h"
#include "Dialogs/RichDialog.h"
#include "VtChart.h"
#include "cocos2d.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace {

// Ids of the localized strings fetched with I18nManager::lookup for the dialogs and errors below.
constexpr int kTextUnknownChart = 1005;
constexpr int kTextMakeChart = 1020;
constexpr int kTextCancel = 1021;
constexpr int kTextNewSongFromMusic = 1027;
constexpr int kTextReplay = 1030;
constexpr int kTextEditOrCreate = 1031;
constexpr int kTextChooseMode = 1035;
constexpr int kTextEdit = 109;
constexpr int kTextNewChart = 110;
constexpr int kTextNotEditable = 2013;
constexpr int kTextNoMusic = 2014;
constexpr int kTextNoPackage = 2027;
constexpr int kTextChartsImported = 1044;
constexpr int kTextChartsFailed = 1045;
// The dialogs' panel rises over this share of the screen; their buttons start
// at 0.4 of its height, the titles above them.
constexpr float kDialogHeightShare = 0.75f;
// The two arrays are index-aligned with the first three buttons of the new-chart mode dialog, so
// button 1 gives the "Pad" label and the NewChart::kPad mask.
constexpr uint32_t kNewChartMasks[3] = {NewChart::kKey, NewChart::kPad, NewChart::kCatch};
constexpr const char* kNewChartModes[3] = {"Key", "Pad", "Catch"};

}  // namespace

// Every hub dialog is built here with zero width and 0.75 of the visible height. Its tag is how
// onDialogClosed tells the prompts apart, and its result goes back to onDialogClosed. Callers add
// titles and buttons, then call showDialog. readReplayFile may replace _onResult after this
// returns.
RichDialog* StageSongSelect::makeDialog(int tag) {
    RichDialog* dialog = RichDialog::createWithSize(Size(0, _visibleSize.height * kDialogHeightShare));
    dialog->setTag(tag);
    dialog->_onResult = [this](RichDialog* d, int button) { onDialogClosed(d, button); };
    return dialog;
}

// Only a HandedOver result marks the config changed and switches MainStage to the play stage.
// NoChart just drops the loading cover. An empty or unloadable chart also shows an error and posts
// kCloseDetail so the detail pane slides away.
void StageSongSelect::startPlay() {
    switch (handOverPlay(_selection, TimeUtil::isStartDate(2017, 4, 1))) {
        case PlayStartResult::NoChart: closeLoading(); return;
        case PlayStartResult::EmptyChart:
            showError("The chart is empty");
            closeLoading();
            post(HubEvent::kCloseDetail);
            return;
        case PlayStartResult::LoadFailed:
            showError("Can't load this chart");
            closeLoading();
            post(HubEvent::kCloseDetail);
            return;
        case PlayStartResult::HandedOver: break;
    }
    _configChanged = true;
    Logger::getInstance()->log("Hub", "play start");
    if (MainStage* main = MainStage::getInstance()) main->switchTo(kStagePlay, 0);
}

void StageSongSelect::readReplayFile(const std::string& path) {
    ReplayOpenResult result = openReplayFile(path, _selection);
    if (result.status == ReplayOpenResult::Unreadable) return;
    if (result.status == ReplayOpenResult::NotAReplay) {
        showError("Unknown replay file");
        return;
    }
    const bool ready = result.status == ReplayOpenResult::Ready;
    // Only a ready replay gets the kDialogReplay tag. That tag lets onDialogClosed play it on
    // button 0 or drop it on button 1.
    RichDialog* dialog = makeDialog(ready ? kDialogReplay : 0);
    dialog->addTitle(
        I18nManager::lookup(result.status == ReplayOpenResult::ChartMissing ? kTextUnknownChart : kTextReplay), -1);
    dialog->addTitle("Title: " + result.title, -1);
    dialog->addTitle("Artist: " + result.artist, -1);
    dialog->addTitle("Version: " + result.version, -1);
    if (ready) {
        dialog->addButton(I18nManager::lookup(kTextMakeChart), 0, -1);
        dialog->addButton(I18nManager::lookup(kTextCancel), 1, -1);
    } else {
        // For a replay that cannot be played, the handler goes straight to the base
        // Stage::onDialogClosed with no dialog. This skips the hub's tag switch, so the single
        // Close button needs no tag.
        dialog->_onResult = [this](RichDialog*, int) { Stage::onDialogClosed(nullptr, 0); };
        dialog->addButton("Close", 0, -1);
    }
    showDialog(dialog);
    // Every status other than Ready reaches this line, ChartMissing included, so the error shows
    // on top of the info dialog.
    if (!ready) showError("Unknown replay file");
}

// data must be a NUL-terminated path, and dropActionFor chooses the branch from it. The result is
// false for a null path, an ignored file, or a non-package import handed to the base Stage. It is
// true otherwise. onFileDialogResult also re-enters here with chosen files.
bool StageSongSelect::onDropEvent(int code, void* data) {
    if (!data) return false;
    const std::string path = static_cast<const char*>(data);
    switch (dropActionFor(path.c_str())) {
        case DropAction::Ignore: return false;
        case DropAction::ReadReplay: readReplayFile(path); break;
        // The audio is encoded on the general worker queue into the temporary folder under the
        // file's name plus ".ogg". For example, "song.mp3" becomes "<temp>song.mp3.ogg". The
        // result is posted back on the cocos thread as a kRequestMusic file-dialog result, with a
        // null path on failure.
        case DropAction::ConvertMusic: {
            onBusy(true);
            std::string target = GlobalConfigBase::getPath(GlobalConfigBase::kTemporaryFolder) +
                                 FileSystemUtil::getFileName(path) + ".ogg";
            ThreadingUtil::getInstance()->post(
                [path, target](void*) {
                    bool ok = encodeAudioToOgg(path, target, 0);
                    Director::getInstance()->getScheduler()->performFunctionInCocosThread([ok, target] {
                        Notification* centre = Notification::getInstance();
                        centre->postNotification(kNotifyBusy, 0, nullptr);
                        // The local copy keeps the path alive while postNotification runs; the
                        // const_cast pointer is valid only for that call.
                        std::string result = target;
                        centre->postNotification(kNotifyFileDialog, kRequestMusic,
                                                 ok ? const_cast<char*>(result.c_str()) : nullptr);
                    });
                },
                nullptr, ThreadingUtil::kGeneralQueue);
            break;
        }
        case DropAction::NewSongFromOgg: {
            // The music waits in _pendingMusic until the mode dialog runs createFromMode. It is
            // cleared there, or here on cancel through onDialogClosed.
            _pendingMusic = path;
            RichDialog* dialog = makeDialog(kDialogNewSong);
            dialog->addTitle(I18nManager::lookup(kTextNewSongFromMusic), -1);
            dialog->addTitle(FileSystemUtil::getFileName(path), -1);
            dialog->addButton(I18nManager::lookup(kTextMakeChart), 0, -1);
            dialog->addButton(I18nManager::lookup(kTextCancel), 1, -1);
            showDialog(dialog);
            break;
        }
        // Files that are not packages go to the base handler. The import and the scan for
        // unreadable charts both run on the worker queue, and the inner block ends the
        // ChartManager before the cocos-thread callback is scheduled. A result of 0 counts as
        // success.
        case DropAction::Import:
            if (!FileSystemUtil::isPackageFile(path)) return Stage::onDropEvent(code, data);
            onBusy(true);
            ThreadingUtil::getInstance()->post(
                [this, path](void*) {
                    int result = 0;
                    std::string unreadable;
                    {
                        ChartManager library;
                        result = library->importPackage(path, false, false);
                        if (result == 0)
                            unreadable =
                                PackImport::messageFor(PackImport::unreadableCharts(PackImport::folderOf(path)));
                    }
                    Director::getInstance()->getScheduler()->performFunctionInCocosThread([this, result, unreadable] {
                        onBusy(false);
                        bool ok = result == 0;
                        Logger::getInstance()->log("Hub", "pack import: %d", result);
                        showMessage(I18nManager::lookup(ok ? kTextChartsImported : kTextChartsFailed), ok ? 2 : 1,
                                    2.5f);
                        // The charts the pack held that did not read, by name.
                        if (!unreadable.empty()) showError(unreadable);
                        // The list is rebuilt after every import, whether it succeeded or failed.
                        refreshList(true, 0);
                    });
                },
                nullptr, ThreadingUtil::kGeneralQueue);
            break;
    }
    return true;
}

// Only music and package requests are handled, and the shortcut panel is closed for both. A null
// path means nothing was chosen: an error shows and the result is false. A package goes on as a
// dropped package. Music goes on only when isNewSongMusic accepts it, else the same no-music error
// shows.
bool StageSongSelect::onFileDialogResult(int code, void* data) {
    if (code != kRequestMusic && code != kRequestPackage) return false;
    post(HubEvent::kCloseShortcut);
    const char* path = static_cast<const char*>(data);
    if (code == kRequestPackage) {
        if (!path) {
            showError(I18nManager::lookup(kTextNoPackage));
            return false;
        }
        onDropEvent(kOpenedChartPackage, data);
        return true;
    }
    if (!path) {
        showError(I18nManager::lookup(kTextNoMusic));
        return false;
    }
    if (isNewSongMusic(path))
        onDropEvent(kOpenedMusic, data);
    else
        showError(I18nManager::lookup(kTextNoMusic));
    return true;
}

// The set rides on the dialog as user data so createFromMode can read it back. Buttons 0–2 are the
// modes and button 3 is cancel.
void StageSongSelect::newChartMenu(ChartSet* set) {
    RichDialog* dialog = makeDialog(kDialogNewChartMode);
    dialog->setUserData(set);
    dialog->addTitle(I18nManager::lookup(kTextChooseMode), -1);
    for (int i = 0; i < 3; ++i) dialog->addButton(kNewChartModes[i], i, -1);
    dialog->addButton(I18nManager::lookup(kTextCancel), 3, -1);
    showDialog(dialog);
}

// Button 0 opens the editor on the selected chart, 1 goes on to the mode menu, and 2 cancels;
// onDialogClosed handles all three.
void StageSongSelect::askEditOrCreate() {
    RichDialog* dialog = makeDialog(kDialogEditOrCreate);
    dialog->addTitle(I18nManager::lookup(kTextEditOrCreate), -1);
    dialog->addButton(I18nManager::lookup(kTextEdit), 0, -1);
    dialog->addButton(I18nManager::lookup(kTextNewChart), 1, -1);
    dialog->addButton(I18nManager::lookup(kTextCancel), 2, -1);
    showDialog(dialog);
}

// The cancel button (3) or any other out-of-range index drops the pending music. The source is
// chosen in order. Pending music makes a new song from that file. Otherwise a set from the dialog
// makes a new song in it with no music path. Otherwise a chart is added to the selected set next
// to the selected chart.
void StageSongSelect::createFromMode(RichDialog* dialog, int buttonIndex) {
    if (buttonIndex < 0 || buttonIndex > 2) {
        _pendingMusic.clear();
        return;
    }
    const uint32_t mask = kNewChartMasks[buttonIndex];
    const time_t now = time(nullptr);
    auto* set = static_cast<ChartSet*>(dialog->getUserData());
    NewChart::Status status;
    bool newSong = false;
    if (!_pendingMusic.empty()) {
        status = NewChart::fromMusic(_selection, nullptr, _pendingMusic, mask, now);
        newSong = true;
    } else if (set) {
        status = NewChart::fromMusic(_selection, set, "", mask, now);
        newSong = true;
    } else {
        status = NewChart::inSet(_selection, _selection.set, _selection.chart, mask, now);
    }
    // Pending music is consumed before the status is checked, so a failed attempt does not leave
    // it for the next one.
    _pendingMusic.clear();
    switch (status) {
        case NewChart::Status::Nothing: return;
        case NewChart::Status::SongFailed: showError(NewChart::kSongFailed); return;
        case NewChart::Status::ChartFailed: showError(NewChart::kChartFailed); return;
        case NewChart::Status::Created: break;
    }
    // A new song opens the editor with a heap PlayEditInfo marked newChart, and openEditor takes
    // ownership of it. A chart added to an existing song passes no options.
    if (newSong) {
        auto* options = new PlayEditInfo();
        options->newChart = true;
        openEditor(options);
    } else {
        openEditor(nullptr);
    }
}

// Owns editOptions: it is deleted on each early exit, and otherwise handed to GlobalCache. The
// play-item list is cleared and then filled in order, chart first and options second, after key
// sounds are released and before the stage switch.
void StageSongSelect::openEditor(void* editOptions) {
    auto* options = static_cast<PlayEditInfo*>(editOptions);
    if (!_selection.chart) {
        delete options;
        return;
    }
    if (!NewChart::isEditable(_selection.chart)) {
        delete options;
        showError(I18nManager::lookup(kTextNotEditable));
        return;
    }
    KeySoundManager::getInstance()->releaseAll();
    GlobalCache* cache = GlobalCache::getInstance();
    cache->clearPlayItems();
    cache->pushPlayItem(_selection.chart);
    if (options) cache->pushPlayItem(options);
    if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageEditor, 0);
}

// A null dialog gives tag 0 and falls to the base handler. Branches that open a follow-up step
// call the base handler first and return. The others break to the single base call at the end.
void StageSongSelect::onDialogClosed(Node* dialog, int buttonIndex) {
    const int tag = dialog ? dialog->getTag() : 0;
    switch (tag) {
        case kDialogAudioGuide:
            Logger::getInstance()->log("Hub", "audio guide answer %d", buttonIndex);
            // The prompt was never the open dialog.
            if (buttonIndex == 0)
                if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageAudioGuide, 0);
            return;
        case kDialogQuit:
            if (buttonIndex == 0) {
                quitGame();
                return;
            }
            break;
        case kDialogNewSong:
            if (buttonIndex == 0) {
                Stage::onDialogClosed(dialog, buttonIndex);
                newChartMenu(nullptr);
                return;
            }
            _pendingMusic.clear();
            break;
        case kDialogReplay:
            if (buttonIndex == 0) {
                Stage::onDialogClosed(dialog, buttonIndex);
                post(HubEvent::kPlay);
                return;
            }
            // Cancelling a replay drops both the replay and the selection openReplayFile filled
            // in.
            _selection.forgetReplay();
            _selection.clear();
            break;
        case kDialogEditOrCreate:
            Stage::onDialogClosed(dialog, buttonIndex);
            if (buttonIndex == 0) openEditor(nullptr);
            if (buttonIndex == 1) newChartMenu(nullptr);
            return;
        case kDialogNewChartMode:
            Stage::onDialogClosed(dialog, buttonIndex);
            createFromMode(static_cast<RichDialog*>(dialog), buttonIndex);
            return;
        default: break;
    }
    Stage::onDialogClosed(dialog, buttonIndex);
}
