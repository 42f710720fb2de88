/*
 * Maps a key press on the hub to an action, and says whether the stage's own key handling should
 * also see it, based on the page the page machine last recorded. hubKeyAction ignores held-down
 * repeats, then sends the detail and list pages to their own tables. Every other page reacts only
 * to Escape.
 */
#include "HubKeys.h"

#include "HubPage.h"

using Key = cocos2d::EventKeyboard::KeyCode;

namespace {

// only() keeps the key from the stage's handling; also() passes it on as well.
HubKeyResult only(HubKeyAction action) { return {action, false}; }
HubKeyResult also(HubKeyAction action) { return {action, true}; }

HubKeyResult detailKey(Key key) {
    switch (key) {
        case Key::KEY_ESCAPE: return only(HubKeyAction::ClosePage);
        case Key::KEY_ENTER:
        case Key::KEY_KP_ENTER: return also(HubKeyAction::Play);
        case Key::KEY_E: return also(HubKeyAction::OpenEditor);
        case Key::KEY_M: return also(HubKeyAction::OpenMods);
        case Key::KEY_V: return also(HubKeyAction::OpenCharts);
        default: return also(HubKeyAction::None);
    }
}

// On the list page Escape asks to quit only when no dialog is open.
HubKeyResult listKey(Key key, bool dialogOpen) {
    switch (key) {
        case Key::KEY_ESCAPE:
            // With a dialog open the stage's own Escape closes the dialog.
            return dialogOpen ? also(HubKeyAction::None) : only(HubKeyAction::AskQuit);
        case Key::KEY_SPACE: return also(HubKeyAction::FocusSearch);
        case Key::KEY_F5: return also(HubKeyAction::Rescan);
        default: return also(HubKeyAction::None);
    }
}

}  // namespace

HubKeyResult hubKeyAction(int32_t page, Key key, bool dialogOpen, bool repeat) {
    // A held key is kept from the stage too, since passOn is false.
    if (repeat) return only(HubKeyAction::None);
    if (page == HubEvent::kOpenDetail) return detailKey(key);
    if (page == HubEvent::kList) return listKey(key, dialogOpen);
    // Other overlays (mods, options, messages and the rest) react only to Escape; any other key
    // goes straight on to the stage.
    if (key != Key::KEY_ESCAPE) return also(HubKeyAction::None);
    if (page == HubEvent::kOnlineList) return only(HubKeyAction::BackToLocal);
    return only(HubKeyAction::ClosePage);
}
