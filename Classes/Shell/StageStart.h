#pragma once
#include <functional>

#include "Stage.h"

namespace cocos2d {
class Label;
}

// What the start-up stage needs of the online layer, which sits above the
// shell and fills these slots when it starts. Empty slots leave the player
// offline: the login button then says so.
struct StartServices {
    // Picks the server, restores the stored session and sends the first requests.
    std::function<void()> beginSession;
    // Whether the stored session has been confirmed by the server.
    std::function<bool()> sessionConfirmed;
    // Puts the API client offline and closes the chat session.
    std::function<void()> goOffline;
    // The login pane for the stage (its first pane).
    std::function<SubStage*(Stage*)> createLoginPane;

    static StartServices& get();
};

// The first screen (stage id 6): a splash while the start-up work runs, then
// two buttons, log in or play offline. It builds the song-select hub behind
// itself and finishes the switch to it when the player is ready.
class StageStart : public Stage {
public:
    static StageStart* create();

    bool init() override;
    void startRunning() override;
    void onSwitchFailed() override;

    // The start-up work, in the first frame after the stage became current.
    void doLoad(float dt);
    // The intro animation, 0.5 s later.
    void afLoad(float dt);
    // Leaves the stage: the second step of the switch to the hub.
    void doFinish();
    // Button handler: 0 log in, 1 play offline.
    void onButton(int index);

    cocos2d::Node* _logo = nullptr;
    cocos2d::Node* _title = nullptr;
    cocos2d::Node* _buttonBar = nullptr;
    cocos2d::Node* _buttons[2] = {nullptr, nullptr};

private:
    // The script's widget of the tag, or the picture made here when the script gave none.
    cocos2d::Node* scriptPicture(int tag, const char* frame, const cocos2d::Size& size);
    void addLoadingDots();
    void buildButtonBar();
    bool onLoginState(int code);

    bool _finishing = false;
    bool _hubMissing = false;
};
