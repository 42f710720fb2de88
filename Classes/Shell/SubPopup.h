#pragma once
#include <memory>

#include "SubStage.h"

struct VtMsgPack;

// The pane of every stage that takes the player's messages off the message
// queue one at a time: a short note slides in as a bar at the bottom edge (on
// the mobile layout it drops in at the top), a dialog message opens a notify
// mask. The next message is taken only when the current one has gone.
class SubPopup : public SubStage {
public:
    static constexpr int kPopupZ = 200000011;

    SubPopup();
    ~SubPopup() override;

    void init(Stage* stage);
    void show() override {}
    void hide() override {}

    // Shows the next queued message unless one is on screen or the queue is paused.
    void poll();
    void showBottomMessage(VtMsgPack* message);
    void showDialog(VtMsgPack* message);
    bool isBusy() const { return _busy; }

private:
    void showDesktopBar(VtMsgPack* message);
    void showMobileBar(VtMsgPack* message);
    // Called from the actions of a message that has gone: frees the layer and shows the next.
    void onMessageGone();

    Stage* _stage = nullptr;
    bool _busy = false;
    // The actions of a message on screen may outlive the pane (they belong
    // to the stage's nodes); they reach the pane only while this lives.
    std::shared_ptr<SubPopup*> _self;
};
