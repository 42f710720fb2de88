#pragma once
#include <string>

#include "ui/UILayout.h"

#include "HubPage.h"
#include "SongSelection.h"
#include "Stage.h"

namespace cocos2d {
class Label;
namespace extension {
class EditBox;
}
}  // namespace cocos2d
class ChartSet;
class RichDialog;
class SubMainList;
class SubTopbar;

// The song-select hub (stage 1): the library as a list of song cards with a
// top bar, sort bar and the detail, chart-list, mod and option panes. It owns
// the selection record and the panes; the panes talk to each other only
// through hub events (notification key 2048), whose last code is the hub page.
class StageSongSelect : public Stage {
public:
    // Dialog tags of the hub.
    enum DialogTag : int {
        kDialogDoublePart = 101,
        kDialogAudioGuide = 103,
        kDialogQuit = 102,
        kDialogNewSong = 104,
        kDialogReplay = 105,
        kDialogEditOrCreate = 106,
        kDialogNewChartMode = 107,
    };
    // File-dialog request ids answered on notification key 12.
    static constexpr int kRequestMusic = 2087;
    static constexpr int kRequestPackage = 2088;
    static constexpr float kPlayDelay = 0.25f;
    static constexpr int kDimOpacity = 150;
    static constexpr int kBusyDimZ = 500;
    static constexpr int kDimZ = 90;

    static StageSongSelect* create();
    // Registers the hub as stage 1 with the main stage.
    static void registerStage();

    StageSongSelect();
    ~StageSongSelect() override;

    bool init() override;
    void startRunning() override;
    void onExit() override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    void onSwitchFailed() override;
    void onDialogClosed(cocos2d::Node* dialog, int buttonIndex) override;
    bool onDropEvent(int code, void* data) override;

    SongSelection& selection() { return _selection; }
    int32_t page() const { return _pages.page(); }
    SubMainList* listPane() const { return _list; }
    SubTopbar* topbar() const { return _topbar; }

    void setDimmed(bool on);
    void setDetailHidden(bool hide);
    // The online list queries the catalogue again, under the waiting spinner.
    void refreshOnlineList();
    // Posts a hub event on key 2048.
    static void post(int32_t code, void* data = nullptr);

    // Play start (0.25 s after the play event).
    void startPlay();
    void readReplayFile(const std::string& path);
    bool onFileDialogResult(int code, void* data);
    // The menu of modes ("Key", "Pad", "Catch") for a new chart in the set
    // (null: in the selected song, or a new song from the pending music).
    void newChartMenu(ChartSet* set);
    void askEditOrCreate();
    void openEditor(void* editOptions);
    // Rebuilds the song list from the library's filtered list.
    void refreshList(bool updateFirst, int startRow);

    // Error message at the bottom for 2.5 s.
    void showError(const std::string& text);

    cocos2d::Node* dimLayer() const { return _dim; }
    cocos2d::Node* loadingLayer() const { return _loading; }
    const std::string& pendingMusic() const { return _pendingMusic; }

private:
    void buildLayers();
    void buildPanes();
    bool onHubEvent(int code, void* data);
    void onDimTouched();
    void showFirstList();
    // After a library change: a selected song the library no longer holds is
    // forgotten and its detail page closed.
    void forgetDroppedSelection();
    void closeLoading();
    void onMusicConverted(const std::string& ogg);
    void createFromMode(RichDialog* dialog, int buttonIndex);
    RichDialog* makeDialog(int tag);
    void onBusy(bool busy);
    void takeBackPlayItems();
    // The notice of a new program version, once per version.
    void addVersionNotice();
    // The first-run question whether to open the audio offset guide.
    void askAudioGuide();
    void lendEditBox();

    SongSelection _selection;
    HubPageMachine _pages;
    cocos2d::ui::Layout* _dim = nullptr;
    cocos2d::Node* _detailLayer = nullptr;
    cocos2d::ui::Layout* _loading = nullptr;
    cocos2d::Label* _progress = nullptr;
    SubMainList* _list = nullptr;
    SubTopbar* _topbar = nullptr;
    std::string _pendingMusic;
    // The folder of the song the detail page shows.
    std::string _selectedPath;
    bool _doublePartAsked = false;
    bool _playScheduled = false;
    cocos2d::extension::EditBox* _ownEditBox = nullptr;
};
