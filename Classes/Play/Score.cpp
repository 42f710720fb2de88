#include "Score.h"

#include "JudgeCodes.h"
#include "PlayInfo.h"

namespace {

struct ClassEffect {
    int32_t points;
    int32_t bonus;
    float gauge;
};

// Effect of a judgement class (code / 2 for codes 0..7).
constexpr ClassEffect kClassEffects[4] = {
    {1000, +1, 0.012f},
    {750, -2, 0.004f},
    {400, -8, 0.0f},
    {0, -32, -0.05f},
};

}  // namespace

void Score::setNoteCount(uint32_t count) { noteCount_ = count; }

void Score::setJudgeLevel(int level, uint32_t mods) {
    judgeLevel_ = static_cast<uint8_t>(level);
    switch (level) {
        case 0: multiplier_ = multiplier_ * Decimal::fromParts(78, -2); break;
        case 1: multiplier_ = multiplier_ * Decimal::fromParts(85, -2); break;
        case 3: multiplier_ = multiplier_ * Decimal::fromParts(11, -1); break;
        case 4: multiplier_ = multiplier_ * Decimal::fromParts(12, -1); break;
        default: break;
    }
    if (mods & kModDash)
        multiplier_ = multiplier_ * Decimal::fromParts(105, -2);
    else if (mods & kModRush)
        multiplier_ = multiplier_ * Decimal::fromParts(112, -2);
    else if (mods & kModSlow)
        multiplier_ = multiplier_ * Decimal::fromParts(55, -2);
    if (mods & kModConst) multiplier_ = multiplier_ * Decimal::fromParts(95, -2);
}

void Score::setGauge(float value) {
    gauge_ = value;
    clampGauge();
}

void Score::addResult(int code) {
    if (code < 0 || code == kJudgeNothing) return;
    switch (code) {
        case kJudgeMiss:
        case kJudgeMissEarly:
        case kJudgeComboBreak:
            combo_ = 0;
            fullCombo_ = false;
            break;
        case kJudgeHoldTick: ++combo_; break;
        case 10:
            ++combo_;
            score_ = score_ + Decimal::fromInt32(200);
            break;
        case kJudgeRollHit: score_ = score_ + Decimal::fromInt32(100); break;
        case kJudgeBigRollHit: score_ = score_ + Decimal::fromInt32(200); break;
        case kJudgeBalloonHit: score_ = score_ + Decimal::fromInt32(300); break;
        case kJudgeBalloonPop: score_ = score_ + Decimal::fromInt32(5000); break;
        case kJudgeEarlyRelease:
            combo_ = 0;
            fullCombo_ = false;
            bonus_ -= 32;
            break;
        default: break;
    }
    if (code < 6) ++combo_;
    raiseMaxCombo();
    int index = code == kJudgeSecondBest ? 0 : code == kJudgeSecondCool ? 2 : code;
    if (index > 7) return;
    if (code != kJudgeSecondBest && code != kJudgeSecondCool) ++counters_[index];
    const ClassEffect& effect = kClassEffects[index / 2];
    bonus_ += effect.bonus;
    gauge_ += effect.gauge;
    if (bonus_ > 100) bonus_ = 100;
    if (bonus_ < 0) bonus_ = 0;
    clampGauge();
    Decimal product = Decimal::fromInt32(effect.points) * multiplier_;
    Decimal factor = Decimal::fromUInt32(static_cast<uint32_t>(bonus_ + 100)).scaleB(-2);
    score_ = Decimal::fma(product, factor, score_);
}

void Score::finish() {}

uint32_t Score::getScore() { return score_.toUInt32(DEC_ROUND_DOWN); }

float Score::computeAccuracy() {
    return storeAccuracy((counters_[0] + counters_[1]) * 1000 + (counters_[2] + counters_[3]) * 750 +
                         (counters_[4] + counters_[5]) * 400);
}

float Score::storeAccuracy(uint32_t weight) {
    uint32_t n = getJudgedCount();
    accuracy_ = n == 0 ? 0.0f : static_cast<float>(weight) * 100.0f / static_cast<float>(n * 1000);
    return accuracy_;
}

float Score::getGauge() { return gauge_; }

uint32_t Score::getCount(int code) {
    switch (code) {
        case 0:
        case 2:
        case 4:
        case 6: return counters_[code] + counters_[code + 1];
        case 1:
        case 3:
        case 5:
        case 7: return counters_[code];
        default: return 0;
    }
}

bool Score::hasScored() { return getScore() != 0 && maxCombo_ != 0; }

void Score::reset() {
    score_ = Decimal();
    combo_ = 0;
    maxCombo_ = 0;
    accuracy_ = 0;
    grade_ = 0;
    bonus_ = 100;
    offsetMean = 0;
    offsetDeviation = 0;
    gauge_ = 1.0f;
    recordable_ = true;
    fullCombo_ = true;
    counters_.fill(0);
}

void Score::computeGrade() {
    grade_ = 0;
    uint32_t n = getJudgedCount();
    if (noteCount_ == 0 || n == 0) return;
    float a = computeAccuracy();
    if (counters_[0] + counters_[1] == n)
        grade_ = 1;
    else if (a > 95 && counters_[6] + counters_[7] == 0)
        grade_ = 2;
    else if (a > 90)
        grade_ = 3;
    else if (a > 80)
        grade_ = 4;
    else if (a > 70)
        grade_ = 5;
}

int32_t Score::getGrade() {
    computeGrade();
    return grade_;
}

uint32_t Score::getJudgedCount() const {
    uint32_t n = 0;
    for (uint32_t c : counters_) n += c;
    return n;
}

void Score::countCombo(int code) {
    if (code <= 5) {
        ++combo_;
    } else {
        combo_ = 0;
        fullCombo_ = false;
    }
    raiseMaxCombo();
}

void Score::raiseMaxCombo() {
    if (combo_ > maxCombo_) maxCombo_ = combo_;
}

void Score::clampGauge() {
    if (gauge_ < 0) gauge_ = 0;
    if (gauge_ > 1) gauge_ = 1;
}
