#include "ScoreOrgJubeat.h"

#include <cmath>

#include "JudgeCodes.h"

uint32_t classCounterOf(const std::array<uint32_t, 8>& counters, int code) {
    switch (code) {
        case kJudgeBest: return counters[0];
        case kJudgeCool: return counters[1];
        case kJudgeGood: return counters[2];
        case kJudgeBad: return counters[3];
        case kJudgeMiss: return counters[4];
        default: return 0;
    }
}

void ScoreOrgJubeat::setNoteCount(uint32_t count) {
    if (count == 0) return;
    if (count >= 512) {
        bonusCap_ = 512;
    } else {
        int exponent = 0;
        std::frexp(static_cast<float>(count), &exponent);
        bonusCap_ = std::ldexp(1.0f, exponent - 1);
    }
    noteCount_ = count;
    pointsPerNote_ = Decimal::fromUInt32(900000) / Decimal::fromUInt32(count);
}

void ScoreOrgJubeat::addResult(int code) {
    if (code < 0 || code == kJudgeNothing) return;  // not judge results
    if (code == kJudgeHoldTick) {
        ++combo_;
        raiseMaxCombo();
        return;
    }
    countCombo(code);
    int32_t points;
    float bonus;
    float gauge;
    int counter;
    switch (code) {
        case 0:
        case 1: points = 1000, bonus = 1, gauge = 0.012f, counter = 0; break;
        case 2:
        case 3: points = 750, bonus = 1, gauge = 0.004f, counter = 1; break;
        case 4:
        case 5: points = 400, bonus = 0.5f, gauge = 0, counter = 2; break;
        case 6:
        case 7: points = 0, bonus = -4, gauge = -0.05f, counter = 4; break;
        case kJudgeBad: points = 100, bonus = -4, gauge = -0.03f, counter = 3; break;
        default: return;
    }
    ++counters_[counter];
    bonusPoints_ += bonus;
    gauge_ += gauge;
    if (bonusPoints_ < 0) bonusPoints_ = 0;
    if (bonusPoints_ > bonusCap_) bonusPoints_ = bonusCap_;
    clampGauge();
    score_ = score_ + Decimal::fromInt32(points).scaleB(-3) * pointsPerNote_;
}

void ScoreOrgJubeat::finish() {
    float b = std::floor(bonusPoints_ * 100000.0f / bonusCap_);
    score_ = score_ + Decimal::fromUInt32(static_cast<uint32_t>(b));
    bonusPoints_ = 0;
}

uint32_t ScoreOrgJubeat::getScore() { return score_.toUInt32(DEC_ROUND_HALF_UP); }

float ScoreOrgJubeat::computeAccuracy() {
    return storeAccuracy(counters_[0] * 1000 + counters_[1] * 750 + counters_[2] * 400 + counters_[3] * 100);
}

uint32_t ScoreOrgJubeat::getCount(int code) { return classCounterOf(counters_, code); }

void ScoreOrgJubeat::computeGrade() {
    grade_ = 0;
    if (getJudgedCount() == 0) return;
    computeAccuracy();
    uint32_t s = getScore();
    if (s > 900000)
        grade_ = 1;
    else if (s > 850000)
        grade_ = 2;
    else if (s > 800000)
        grade_ = 3;
    else if (s > 700000)
        grade_ = 4;
    else if (s > 500000)
        grade_ = 5;
}

void ScoreOrgJubeat::reset() {
    Score::reset();
    bonusPoints_ = 0;
}
