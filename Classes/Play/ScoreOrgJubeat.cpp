/*
 * Scores a play by the jubeat origin rule: 900,000 points are split evenly among the notes and
 * each class earns a fraction of a note's share, while bonus points collected per result become up
 * to 100,000 points in finish. setNoteCount must run first, because it sets both the share per
 * note and the bonus cap. classCounterOf maps result codes to the class counters that this rule
 * and the IIDX rule share.
 */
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
    // The cap is the largest power of two not above the count, at most 512. Example: 300 notes
    // give frexp exponent 9 and a cap of 2^8 = 256.
    if (count >= 512) {
        _bonusCap = 512;
    } else {
        int exponent = 0;
        std::frexp(static_cast<float>(count), &exponent);
        _bonusCap = std::ldexp(1.0f, exponent - 1);
    }
    _noteCount = count;
    _pointsPerNote = Decimal::fromUInt32(900000) / Decimal::fromUInt32(count);
}

void ScoreOrgJubeat::addResult(int code) {
    if (code < 0 || code == kJudgeNothing) return;  // not judge results
    // A hold tick only raises the combo; it earns no points or bonus.
    if (code == kJudgeHoldTick) {
        ++_combo;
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
    ++_counters[counter];
    _bonusPoints += bonus;
    _gauge += gauge;
    if (_bonusPoints < 0) _bonusPoints = 0;
    if (_bonusPoints > _bonusCap) _bonusPoints = _bonusCap;
    clampGauge();
    // Points are thousandths of one note's share. Example: with 300 notes a good adds 0.4 x 3000 =
    // 1200.
    _score = _score + Decimal::fromInt32(points).scaleB(-3) * _pointsPerNote;
}

void ScoreOrgJubeat::finish() {
    // A full bonus gives 100,000. Example: 128 bonus points under a cap of 256 add 50,000.
    float b = std::floor(_bonusPoints * 100000.0f / _bonusCap);
    _score = _score + Decimal::fromUInt32(static_cast<uint32_t>(b));
    // Clearing the bonus makes a second call to finish add nothing.
    _bonusPoints = 0;
}

uint32_t ScoreOrgJubeat::getScore() { return _score.toUInt32(DEC_ROUND_HALF_UP); }

float ScoreOrgJubeat::computeAccuracy() {
    return storeAccuracy(_counters[0] * 1000 + _counters[1] * 750 + _counters[2] * 400 + _counters[3] * 100);
}

uint32_t ScoreOrgJubeat::getCount(int code) { return classCounterOf(_counters, code); }

void ScoreOrgJubeat::computeGrade() {
    _grade = 0;
    if (getJudgedCount() == 0) return;
    computeAccuracy();
    uint32_t s = getScore();
    if (s > 900000)
        _grade = 1;
    else if (s > 850000)
        _grade = 2;
    else if (s > 800000)
        _grade = 3;
    else if (s > 700000)
        _grade = 4;
    else if (s > 500000)
        _grade = 5;
}

void ScoreOrgJubeat::reset() {
    Score::reset();
    // The cap and the share per note stay as setNoteCount left them.
    _bonusPoints = 0;
}
