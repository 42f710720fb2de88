#pragma once
#include <memory>
#include <string>

#include "ManiaModeLayer.h"

class UIS;

// The key mode of a chart that comes with a key-mode UI script
// ("script-key-<keys>K.vui", or the script the chart names): the play is the
// key mode's, the look comes from the script. The script is loaded with the
// chart; a missing or broken script (one that does not parse, or lacks the
// note element of a lane) refuses the play with the reason logged.
class KeyModeLayer : public ManiaModeLayer {
public:
    static constexpr int kMaxLanes = 20;

    KeyModeLayer();
    ~KeyModeLayer() override;

    // Whether a key-mode script applies to the chart: the chart's own script
    // (a chart of our format naming one), the script of its key count in the
    // chart folder, in a skin of the skin chain or in the skin folder. The
    // program's package never makes a chart scripted.
    static bool hasScript(VtChart* chart);
    // The path of the script that applies, or empty.
    static std::string findScript(VtChart* chart);

    bool loadChart(VtChart* chart) override;
    // F3 and F4 lower and raise the chart's speed level by one on a press
    // (also in replays and auto play); they are never used up.
    bool onKey(int code, bool pressed) override;
    // The field laid out by the script; the script's nodes are dropped once it is built.
    cocos2d::Node* createView() override;

    UIS& script() const { return *_script; }
    // The scroll speed scale of the rate mods.
    double speedScale() const { return _speedScale; }
    // Holds sound again when they are let go (the script's "view wide").
    bool releaseSounds() const { return _releaseSounds; }

    // The key-sound player's sounds of the judgement classes best, cool, good
    // and miss: the script's, else the hit sound; -2 while presses play nothing.
    int judgeSound(int judgementClass) const { return _judgeSounds[judgementClass]; }

protected:
    void makeRules(int32_t mods) override;
    // A judged press sounds its class's sound (a note's own sound first); a
    // miss sounds nothing. With release sounds a hold sounds again when let go.
    void inputSound(const HitObject* note, bool pressed, int code) override;

private:
    bool loadScript(VtChart* chart);
    void loadJudgeSounds();
    std::string songText(const std::string& key) const;

    std::unique_ptr<UIS> _script;
    VtChart* _chart = nullptr;
    double _speedScale = 1;
    bool _releaseSounds = false;
    int _judgeSounds[4] = {kNoKeySounds, kNoKeySounds, kNoKeySounds, kNoKeySounds};
};
