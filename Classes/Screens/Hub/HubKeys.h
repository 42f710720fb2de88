#pragma once
#include "events/CCEventKeyboard.h"

#include <cstdint>

// What a key press does on the hub.
enum class HubKeyAction {
    None,
    ClosePage,  // posts the close event of the open overlay (as a dim tap)
    Play,       // posts the play event
    OpenEditor,
    OpenMods,
    OpenCharts,
    AskQuit,
    FocusSearch,
    Rescan,
    BackToLocal,  // posts the event back from the online list
};

struct HubKeyResult {
    HubKeyAction action = HubKeyAction::None;
    // The key also goes on to the stage's own handling (dialogs, screenshots).
    bool passOn = true;
};

// The hub's key table by page. A repeated key (held down) does nothing at all.
HubKeyResult hubKeyAction(int32_t page, cocos2d::EventKeyboard::KeyCode key, bool dialogOpen, bool repeat);
