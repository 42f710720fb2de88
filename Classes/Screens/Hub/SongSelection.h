#pragma once
#include <cstdint>

class ChartSet;
class PlayInfo;
class PlayRecord;
class VtChart;

// The hub's record of what the player has selected and of the options of the
// next play, with the rules on which play modes a chart can be played in and
// which mods a play mode allows. Lives as long as one hub visit.
class SongSelection {
public:
    // Mode masks of the chart records, as the readers set them.
    static constexpr uint32_t kColumnModes = 0x71;  // osu mania, BMS, StepMania, own key
    static constexpr uint32_t kTaikoModes = 0x60c;  // osu taiko, osu standard, own taiko, TJA
    static constexpr uint32_t kMaskStepMania = 32;

    SongSelection();
    ~SongSelection();
    SongSelection(const SongSelection&) = delete;
    SongSelection& operator=(const SongSelection&) = delete;

    // A fresh PlayInfo with the mode, mods and judge level of the configuration.
    void resetPlayInfo();
    void releasePlayInfo();

    // The DJ mode needs the desktop layout.
    bool isModePlayable(const VtChart* chart, int mode) const;
    static bool isModAllowed(const VtChart* chart, int32_t modBit, int mode);
    int firstPlayableMode(const VtChart* chart) const;
    void fixMode();
    void dropForbiddenMods();

    // Forgets the set and chart in the record and in its PlayInfo.
    void clear();
    // Forgets a replay that will not be played: the replay record is freed and
    // the PlayInfo, which the replay reader filled from the file, starts again
    // from the configuration, so the next ordinary play is not a replay.
    void forgetReplay();
    // Takes the replay record; the caller owns it afterwards.
    PlayRecord* takeReplay();
    // Replaces (and frees) the replay record held so far.
    void setReplay(PlayRecord* record);
    const PlayRecord* replay() const { return _replay; }
    // Takes the PlayInfo; the caller owns it afterwards and info is null.
    PlayInfo* takePlayInfo();

    // Deletions return false when nothing was deleted. A deleted chart or set
    // is forgotten at once, so nothing keeps pointing at it.
    bool deleteChart();
    bool deleteChartSet();

    ChartSet* set = nullptr;
    VtChart* chart = nullptr;
    PlayInfo* info = nullptr;
    bool desktopLayout = true;

private:
    PlayRecord* _replay = nullptr;
};
