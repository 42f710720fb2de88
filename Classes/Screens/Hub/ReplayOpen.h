#pragma once
#include <string>

class SongSelection;

// The outcome of opening a replay file on the hub.
struct ReplayOpenResult {
    enum Status {
        Unreadable,    // the file cannot be opened: nothing is shown
        NotAReplay,    // wrong head or chart hash: only "Unknown replay file"
        ChartMissing,  // the chart is not in the library: its details and a "Close" button
        Refused,       // damaged options or play record: its details and a "Close" button
        Ready,         // the chart is selected and the replay waits for the play
    };
    Status status = Unreadable;
    std::string title;
    std::string artist;
    std::string version;
};

// Reads a replay file into the selection: on success the file's chart and set
// are selected, the PlayInfo takes the file's mode, mods and judge level as a
// replay, and the selection holds the play record. On any failure the
// selection forgets both the chart and the replay, so the next ordinary play
// starts with the player's own options.
ReplayOpenResult openReplayFile(const std::string& path, SongSelection& selection);
