#pragma once
#include "Score.h"

// Origin-mod scoring of the DJ mode and of eight-lane key charts: two points
// per best, one per cool, and a level-dependent gauge. Counters are indexed
// by class: 0 best, 1 cool, 2 good, 3 bad, 4 miss.
class ScoreOrgIIDX : public Score {
public:
    void computeGrade() override;
    void setNoteCount(uint32_t count) override;
    void setJudgeLevel(int level, uint32_t mods) override;
    void setGauge(float value) override {}
    void addResult(int code) override;
    float computeAccuracy() override;
    uint32_t getCount(int code) override;
    bool hasScored() override { return false; }

    float getGaugeStep() const { return _gaugeStep; }

private:
    double gaugeChange(int code) const;

    float _gaugeStep = 0.0016f;
};
