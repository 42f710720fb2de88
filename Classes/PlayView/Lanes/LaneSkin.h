#pragma once
#include <string>
#include <vector>

#include "base/ccTypes.h"

// How one lane of a lane view looks.
struct LaneLook {
    float width = 60;                     // points at 720 lines
    std::string note = "key-note-0.png";  // tap note and hold head
    cocos2d::Color3B noteTint = cocos2d::Color3B::WHITE;
    cocos2d::Color3B body = cocos2d::Color3B(200, 210, 225);  // tint of the hold body
    std::string receptor = "key-key.png";
    std::string receptorDown = "key-key-down.png";
    float rotation = 0;  // degrees, turning the note and the receptor (step arrows)
};

// The look of a lane mode's field: its sheets, lanes and frames, and which
// way the notes travel.
struct LaneSkin {
    std::vector<std::string> sheets;
    std::vector<LaneLook> lanes;
    std::string holdBody = "key-hold-body.png";
    std::string rollBody = "key-roll-body.png";
    std::string holdTail = "key-hold-tail.png";
    cocos2d::Color3B accent = cocos2d::Color3B(0x38, 0xc8, 0xff);
    float noteHeight = 22;  // points at 720 lines (arrows: their width)
    // Notes rise from the bottom to receptors near the top (step), instead of
    // falling onto a judge line above the keys.
    bool rising = false;
    float judgeLine = 120;      // distance of the judge line from the field's receptor edge
    float receptorHeight = 96;  // the keys under the judge line (falling fields)
    bool square = false;        // receptors and notes keep their aspect (arrows)
    // A turntable drawn under lane 0 (DJ).
    std::string turntable;
    // The tall bars beside the lanes ("hp-left.png", "hp-right.png"): none,
    // showing the play's gauge, or always full (they only scroll).
    enum class SideBars { None, Gauge, Full };
    SideBars sideBars = SideBars::None;
};
