#pragma once
#include <functional>
#include <string>

namespace cocos2d {
class Node;
}
class Stage;
class SubStage;

// What every stage shows that the interface toolkit and the online layer
// make: the message pop-up layer, the drawn cursor, dialogs, the frame-rate
// counter and the default handling of API replies. Those layers sit above the
// shell, so they fill these slots when they start; an empty slot leaves the
// piece out (the stage still works, with a log line where a user would miss it).
struct StageDecor {
    // The pop-up layer bound to the stage, and its poll of the message queue.
    std::function<SubStage*(Stage*)> createPopup;
    std::function<void(SubStage*)> pollPopup;
    // The stage's cursor node (added by the stage at its cursor z order).
    std::function<cocos2d::Node*(Stage*)> createCursor;
    // A Yes/No dialog with the text as its title; it reports its button
    // through Stage::onDialogClosed.
    std::function<cocos2d::Node*(Stage*, const std::string& text, int tag)> createConfirmDialog;
    // The frame-rate counter and its refresh with the measured rate.
    std::function<cocos2d::Node*(Stage*)> createFpsCounter;
    std::function<void(cocos2d::Node*, int framesPerSecond, float elapsedMs)> updateFpsCounter;
    // The default reaction to API replies (notification 4); its result is
    // Stage::onServerReply's.
    std::function<bool(Stage*, int requestType, void* record)> serverReply;

    static StageDecor& get();
};
