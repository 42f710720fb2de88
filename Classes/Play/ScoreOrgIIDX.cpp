/*
 * Scores a play by the IIDX origin rule: two points per best, one per cool, with the gauge changed
 * by amounts that depend on the judge level and, on level 2, on whether the gauge is below 0.3.
 * Counters hold classes rather than codes, and the grade compares the score with the maximum of
 * two points per judged result. setNoteCount must run before results come in, because it sets the
 * gauge step used on levels 0 and 1.
 */
#include "ScoreOrgIIDX.h"

#include "JudgeCodes.h"
#include "ScoreOrgJubeat.h"

void ScoreOrgIIDX::setNoteCount(uint32_t count) {
    _noteCount = count;
    // Example: 800 notes give a step of 0.002 per best or cool on levels 0 and 1.
    _gaugeStep = 1.6f / static_cast<float>(count);
}

void ScoreOrgIIDX::setJudgeLevel(int level, uint32_t mods) {
    Score::setJudgeLevel(level, mods);
    // Runs after the base call, so the start gauge replaces whatever value the gauge held before.
    _gauge = (level == 0 || level == 1) ? 0.2f : 1.0f;
}

double ScoreOrgIIDX::gaugeChange(int code) const {
    const double g = _gauge;
    const double step = _gaugeStep;
    const int level = _judgeLevel;
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3:
            if (level <= 1) return step;
            // Above level 1 the gain is fixed and no longer depends on the note count.
            return level == 2 ? 0.0016 : 0.0008;
        case 4:
        case 5: return level <= 1 ? step * 0.5 : 0.0;
        case kJudgeBad:
            if (level <= 1) return -0.016;
            // On level 2 a gauge below 0.3 loses only half as much.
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
    // Hold ticks are ignored here, so they neither count nor change the gauge.
    if (code < 0 || code == kJudgeHoldTick || code == kJudgeNothing) return;
    countCombo(code);
    int points = 0;
    switch (code) {
        case 0:
        case 1: points = 2, ++_counters[0]; break;
        case 2:
        case 3: points = 1, ++_counters[1]; break;
        case 4:
        case 5: ++_counters[2]; break;
        case kJudgeBad: ++_counters[3]; break;
        // A head outside every window counts as two misses, so it also counts twice in the judged
        // total used by accuracy and grade.
        case kJudgeHeadOutside: _counters[4] += 2; break;
        case kJudgeMiss: ++_counters[4]; break;
        // Any other code has already gone through countCombo before it returns here.
        default: return;
    }
    _gauge = static_cast<float>(_gauge + gaugeChange(code));
    clampGauge();
    if (code <= 3) _score = _score + Decimal::fromInt32(points);
}

float ScoreOrgIIDX::computeAccuracy() {
    return storeAccuracy(_counters[0] * 1000 + _counters[1] * 500 + _counters[2] * 200 + _counters[3] * 130);
}

uint32_t ScoreOrgIIDX::getCount(int code) { return classCounterOf(_counters, code); }

void ScoreOrgIIDX::computeGrade() {
    _grade = 0;
    uint32_t n = getJudgedCount();
    if (n == 0) return;
    // The score is compared with its maximum, two points per judged result, in ninths. Example: 90
    // judged results and a score of 150 give 150 / 180 = 0.83 > 7/9, grade 1.
    float r = static_cast<float>(Score::getScore()) / static_cast<float>(2 * n);
    double rd = r;
    if (rd > 7.0 / 9)
        _grade = 1;
    else if (rd > 6.0 / 9)
        _grade = 2;
    else if (rd > 5.0 / 9)
        _grade = 3;
    else if (rd > 4.0 / 9)
        _grade = 4;
    else if (rd > 3.0 / 9)
        _grade = 5;
}
