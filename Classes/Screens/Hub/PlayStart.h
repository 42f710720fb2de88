#pragma once

class SongSelection;

// How preparing a play of the selected chart ended.
enum class PlayStartResult {
    NoChart,     // nothing selected: the hub takes its loading layer down
    EmptyChart,  // "The chart is empty"
    LoadFailed,  // "Can't load this chart"
    HandedOver,  // the PlayInfo (and a replay record) wait on the hand-over list
};

// The hub's side of a play start, before the switch to the play stage: copies
// the selected set and chart into the PlayInfo, validates it, loads the chart
// fully, remembers mode and mods in the configuration, frees the key sounds
// and hands the PlayInfo and any replay record over to the global cache. After
// a hand-over the selection owns neither.
PlayStartResult handOverPlay(SongSelection& selection, bool startedOnFoolsDay);
