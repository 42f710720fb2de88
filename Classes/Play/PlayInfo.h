#pragma once
#include <cstdint>

class VtChart;
class ChartSet;

// Play modes (the mode field of PlayInfo).
enum PlayMode : int32_t {
    kModeKey = 0,
    kModeStep = 1,
    kModeDJ = 2,
    kModeCatch = 3,
    kModePad = 4,
    kModeTaiko = 5,
    kModeNone = 6,
};

// Mod bits (the mods field of PlayInfo).
enum ModBit : int32_t {
    kModAuto = 0x001,
    kModLuck = 0x002,
    kModFlip = 0x004,
    kModConst = 0x008,
    kModDash = 0x010,
    kModRush = 0x020,
    kModHide = 0x040,
    kModOrigin = 0x080,
    kModSlow = 0x100,
};

// Play types.
enum PlayType : int32_t {
    kPlayNormal = 0,
    kPlayAuto = 1,
    kPlayReplay = 2,
};

// The options of one play: chart, mode, mods, judge level and play type.
class PlayInfo {
public:
    PlayInfo() = default;
    PlayInfo(const PlayInfo&) = delete;
    PlayInfo& operator=(const PlayInfo&) = delete;
    virtual ~PlayInfo();

    // False without a chart; otherwise clamps the start gauge and turns an
    // Auto play into an unranked automatic play.
    bool validate();
    // Sets the bit after clearing the partners of its exclusive group; returns
    // the partner mask.
    int32_t setMod(int32_t bit);
    void clearMod(int32_t bit);

    VtChart* chart = nullptr;      // not owned
    ChartSet* chartSet = nullptr;  // not owned
    int32_t judgeLevel = 1;
    int32_t mode = kModeKey;
    int32_t mods = 0;
    int32_t playType = kPlayNormal;
    int32_t startGauge = 100;
    bool carryGauge = false;
    bool fool = false;
    bool unranked = false;
    bool startHints = true;
    PlayInfo* next = nullptr;  // owned follow-up play
};

// The options of an editor test play.
class PlayEditInfo : public PlayInfo {
public:
    PlayEditInfo();

    int32_t startTime = 0;  // ms; above 0 the play starts here
    bool newChart = false;
};
