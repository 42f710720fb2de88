#pragma once
#include "SubMainList.h"

// The hub's online page: the song list's cards filled with the online
// catalogue's songs. The first opening builds it and queries the catalogue;
// the online top bar's reloads query again. Picking a card opens the song's
// chart pane. Songs uploaded after the newest one seen when the player last
// left the page carry the new label.
class SubOnlineList : public SubMainList {
public:
    ~SubOnlineList() override;
    void init(StageSongSelect* owner) override;
    void hide() override {}
    bool onEvent(int code, void* data) override;
    cocos2d::ui::Widget* fillRow(int row, cocos2d::ui::Widget* reuse) override;
    void onCellTap(int row, cocos2d::ui::Widget* rowWidget, cocos2d::Vec2& point) override;
    // The catalogue's report of its song count after a query.
    void onListChanged(int count);

    bool isAwaitingReply() const { return _awaitingReply; }

private:
    void open(const int* onlineId);
    void leave();
    // Asks the catalogue for the first page; the spinner stays up only while
    // a request is out.
    void query();
    // The player hears once about a reply that brought no songs or failed.
    void tellOutcome(int count, bool failed);

    bool _awaitingReply = false;
    bool _querying = false;
};
