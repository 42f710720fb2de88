#pragma once
#include "Score.h"

// Origin-mod scoring of the pad mode: 900,000 points shared by the notes plus
// up to 100,000 bonus points. Counters are indexed by class: 0 best, 1 cool,
// 2 good, 3 bad, 4 miss.
class ScoreOrgJubeat : public Score {
public:
    void computeGrade() override;
    void setNoteCount(uint32_t count) override;
    void addResult(int code) override;
    void finish() override;
    uint32_t getScore() override;
    float computeAccuracy() override;
    uint32_t getCount(int code) override;
    bool hasScored() override { return false; }
    void reset() override;

    float getBonusPoints() const { return _bonusPoints; }
    float getBonusCap() const { return _bonusCap; }
    const Decimal& getPointsPerNote() const { return _pointsPerNote; }

private:
    float _bonusPoints = 0;
    float _bonusCap = 512;
    Decimal _pointsPerNote;
};

// Counter of the class-indexed rules for a result code (0 best, 2 cool,
// 4 good, 6 miss, 11 bad); 0 for every other code.
uint32_t classCounterOf(const std::array<uint32_t, 8>& counters, int code);
