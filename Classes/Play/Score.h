#pragma once
#include <array>
#include <cstdint>

#include "Decimal.h"

// The result of one play: exact decimal score, combo, judgement counters,
// accuracy, grade, gauge and bonus. Base of the alternative scoring rules.
class Score {
public:
    Score() = default;
    Score(const Score&) = delete;
    Score& operator=(const Score&) = delete;

    virtual void computeGrade();
    virtual ~Score() = default;
    virtual void setNoteCount(uint32_t count);
    virtual void setJudgeLevel(int level, uint32_t mods);
    virtual void setGauge(float value);
    virtual void addResult(int code);
    virtual void finish();
    virtual uint32_t getScore();
    virtual float computeAccuracy();
    virtual float getGauge();
    virtual uint32_t getCount(int code);
    virtual bool hasScored();
    virtual void reset();

    int32_t getGrade();
    void setRecordable(bool value) { _recordable = value; }
    bool isRecordable() const { return _recordable; }
    uint32_t getCombo() const { return _combo; }
    uint32_t getMaxCombo() const { return _maxCombo; }
    bool isFullCombo() const { return _fullCombo && _maxCombo > 0; }
    float getAccuracy() const { return _accuracy; }
    uint32_t getJudgedCount() const;
    // The exact decimal score, fraction included.
    const Decimal& getDecimalScore() const { return _score; }
    const Decimal& getMultiplier() const { return _multiplier; }
    int32_t getBonus() const { return _bonus; }
    uint32_t getNoteCount() const { return _noteCount; }
    uint8_t getJudgeLevel() const { return _judgeLevel; }

    float offsetMean = 0;
    float offsetDeviation = 0;
    int32_t restartCount = -1;

protected:
    // Combo bookkeeping shared by the rules: combo up for codes 0..5, else a
    // combo break; then the maximum combo follows.
    void countCombo(int code);
    void raiseMaxCombo();
    void clampGauge();
    // Stores and returns weight x 100 / (judged count x 1000), 0 when nothing is judged.
    float storeAccuracy(uint32_t weight);

    int32_t _grade = 0;
    Decimal _score;
    uint32_t _combo = 0;
    uint32_t _maxCombo = 0;
    bool _fullCombo = true;
    std::array<uint32_t, 8> _counters{};
    uint32_t _noteCount = 0;
    float _accuracy = 0;
    float _gauge = 1.0f;
    int32_t _bonus = 100;
    bool _recordable = true;
    Decimal _multiplier = Decimal::fromInt32(1);
    uint8_t _judgeLevel = 2;
};
