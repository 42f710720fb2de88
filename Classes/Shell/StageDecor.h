#pragma once
#include <functional>

class Stage;

// What every stage does that the online layer knows: the default handling of
// API replies. That layer fills the slot when it starts; an empty slot leaves
// replies to the stages' own overrides.
struct StageDecor {
    // The default reaction to API replies (notification 4); its result is
    // Stage::onServerReply's.
    std::function<bool(Stage*, int requestType, void* record)> serverReply;

    static StageDecor& get();
};
