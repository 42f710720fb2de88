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
    void setRecordable(bool value) { recordable_ = value; }
    bool isRecordable() const { return recordable_; }
    uint32_t getCombo() const { return combo_; }
    uint32_t getMaxCombo() const { return maxCombo_; }
    bool isFullCombo() const { return fullCombo_ && maxCombo_ > 0; }
    float getAccuracy() const { return accuracy_; }
    uint32_t getJudgedCount() const;
    // The exact decimal score, fraction included.
    const Decimal& getDecimalScore() const { return score_; }
    const Decimal& getMultiplier() const { return multiplier_; }
    int32_t getBonus() const { return bonus_; }
    uint32_t getNoteCount() const { return noteCount_; }
    uint8_t getJudgeLevel() const { return judgeLevel_; }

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

    int32_t grade_ = 0;
    Decimal score_;
    uint32_t combo_ = 0;
    uint32_t maxCombo_ = 0;
    bool fullCombo_ = true;
    std::array<uint32_t, 8> counters_{};
    uint32_t noteCount_ = 0;
    float accuracy_ = 0;
    float gauge_ = 1.0f;
    int32_t bonus_ = 100;
    bool recordable_ = true;
    Decimal multiplier_ = Decimal::fromInt32(1);
    uint8_t judgeLevel_ = 2;
};
