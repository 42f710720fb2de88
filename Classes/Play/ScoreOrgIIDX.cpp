#include "ScoreOrgIIDX.h"

#include "JudgeCodes.h"
#include "ScoreOrgJubeat.h"

void ScoreOrgIIDX::setNoteCount(uint32_t count) {
    noteCount_ = count;
    gaugeStep_ = 1.6f / static_cast<float>(count);
}

void ScoreOrgIIDX::setJudgeLevel(int level, uint32_t mods) {
    Score::setJudgeLevel(level, mods);
    gauge_ = (level == 0 || level == 1) ? 0.2f : 1.0f;
}

double ScoreOrgIIDX::gaugeChange(int code) const {
    const double g = gauge_;
    const double step = gaugeStep_;
    const int level = judgeLevel_;
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3:
            if (level <= 1) return step;
            return level == 2 ? 0.0016 : 0.0008;
        case 4:
        case 5: return level <= 1 ? step * 0.5 : 0.0;
        case kJudgeBad:
            if (level <= 1) return -0.016;
            if (level == 2) return g < 0.3 ? -0.025 : -0.05;
            return -0.05;
        default:  // miss and head outside every window
            if (level == 0) return -0.048;
            if (level == 1) return -0.06;
            if (level == 2) return g < 0.3 ? -0.048 : -0.096;
            return -0.096;
    }
}

void ScoreOrgIIDX::addResult(int code) {
    if (code < 0 || code == kJudgeHoldTick || code == kJudgeNothing) return;
    countCombo(code);
    int points = 0;
    switch (code) {
        case 0:
        case 1: points = 2, ++counters_[0]; break;
        case 2:
        case 3: points = 1, ++counters_[1]; break;
        case 4:
        case 5: ++counters_[2]; break;
        case kJudgeBad: ++counters_[3]; break;
        case kJudgeHeadOutside: counters_[4] += 2; break;
        case kJudgeMiss: ++counters_[4]; break;
        default: return;
    }
    gauge_ = static_cast<float>(gauge_ + gaugeChange(code));
    clampGauge();
    if (code <= 3) score_ = score_ + Decimal::fromInt32(points);
}

float ScoreOrgIIDX::computeAccuracy() {
    return storeAccuracy(counters_[0] * 1000 + counters_[1] * 500 + counters_[2] * 200 + counters_[3] * 130);
}

uint32_t ScoreOrgIIDX::getCount(int code) { return classCounterOf(counters_, code); }

void ScoreOrgIIDX::computeGrade() {
    grade_ = 0;
    uint32_t n = getJudgedCount();
    if (n == 0) return;
    float r = static_cast<float>(Score::getScore()) / static_cast<float>(2 * n);
    double rd = r;
    if (rd > 7.0 / 9)
        grade_ = 1;
    else if (rd > 6.0 / 9)
        grade_ = 2;
    else if (rd > 5.0 / 9)
        grade_ = 3;
    else if (rd > 4.0 / 9)
        grade_ = 4;
    else if (rd > 3.0 / 9)
        grade_ = 5;
}
