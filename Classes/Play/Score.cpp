/*
 * Keeps the base scoring of a play: addResult turns each judge code into combo, a counter, bonus,
 * gauge and an exact decimal score, and setJudgeLevel scales the multiplier that every later
 * scored result uses. Counters are kept per code 0..7, and getCount, computeAccuracy and
 * computeGrade read them in pairs (0/1, 2/3, 4/5, 6/7). reset clears the play state but keeps the
 * multiplier, note count and judge level, and each call of setJudgeLevel multiplies the multiplier
 * again.
 */
#include "Score.h"

#include "JudgeCodes.h"
#include "PlayInfo.h"

namespace {

// Points before multiplier and bonus, change of the bonus, and change of the gauge for one
// judgement class.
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

void Score::setNoteCount(uint32_t count) { _noteCount = count; }

void Score::setJudgeLevel(int level, uint32_t mods) {
    _judgeLevel = static_cast<uint8_t>(level);
    // Levels 0 and 1 lower the multiplier and levels 3 and 4 raise it; level 2 leaves it. Example:
    // level 4 with Dash gives 1.2 x 1.05 = 1.26.
    switch (level) {
        case 0: _multiplier = _multiplier * Decimal::fromParts(78, -2); break;
        case 1: _multiplier = _multiplier * Decimal::fromParts(85, -2); break;
        case 3: _multiplier = _multiplier * Decimal::fromParts(11, -1); break;
        case 4: _multiplier = _multiplier * Decimal::fromParts(12, -1); break;
        default: break;
    }
    // Dash, Rush and Slow exclude each other, and the first one set wins; Const stacks on any of
    // them.
    if (mods & kModDash)
        _multiplier = _multiplier * Decimal::fromParts(105, -2);
    else if (mods & kModRush)
        _multiplier = _multiplier * Decimal::fromParts(112, -2);
    else if (mods & kModSlow)
        _multiplier = _multiplier * Decimal::fromParts(55, -2);
    if (mods & kModConst) _multiplier = _multiplier * Decimal::fromParts(95, -2);
}

void Score::setGauge(float value) {
    _gauge = value;
    clampGauge();
}

void Score::addResult(int code) {
    // Negative codes and kJudgeNothing change nothing at all.
    if (code < 0 || code == kJudgeNothing) return;
    switch (code) {
        case kJudgeMiss:
        case kJudgeMissEarly:
        case kJudgeComboBreak:
            _combo = 0;
            _fullCombo = false;
            break;
        case kJudgeHoldTick: ++_combo; break;
        case 10:
            ++_combo;
            _score = _score + Decimal::fromInt32(200);
            break;
        case kJudgeRollHit: _score = _score + Decimal::fromInt32(100); break;
        case kJudgeBigRollHit: _score = _score + Decimal::fromInt32(200); break;
        case kJudgeBalloonHit: _score = _score + Decimal::fromInt32(300); break;
        case kJudgeBalloonPop: _score = _score + Decimal::fromInt32(5000); break;
        case kJudgeEarlyRelease:
            _combo = 0;
            _fullCombo = false;
            _bonus -= 32;
            break;
        default: break;
    }
    // Codes below 6 add to the combo here as well, on top of any increment in the switch above.
    if (code < 6) ++_combo;
    raiseMaxCombo();
    // Second best and second cool score as best and cool but are not counted, so they leave
    // accuracy and grade unchanged.
    int index = code == kJudgeSecondBest ? 0 : code == kJudgeSecondCool ? 2 : code;
    if (index > 7) return;
    if (code != kJudgeSecondBest && code != kJudgeSecondCool) ++_counters[index];
    const ClassEffect& effect = kClassEffects[index / 2];
    _bonus += effect.bonus;
    _gauge += effect.gauge;
    // The bonus is clamped only after the change, so at 100 a best still scores with factor 2.00.
    if (_bonus > 100) _bonus = 100;
    if (_bonus < 0) _bonus = 0;
    clampGauge();
    Decimal product = Decimal::fromInt32(effect.points) * _multiplier;
    Decimal factor = Decimal::fromUInt32(static_cast<uint32_t>(_bonus + 100)).scaleB(-2);
    // Adds points x multiplier x (bonus + 100) / 100 exactly. Example: a best at bonus 100 and
    // multiplier 1 adds 1000 x 2.00 = 2000; a miss adds 0 and drops the bonus by 32.
    _score = Decimal::fma(product, factor, _score);
}

void Score::finish() {}

uint32_t Score::getScore() { return _score.toUInt32(DEC_ROUND_DOWN); }

float Score::computeAccuracy() {
    // Pairs share a weight. Example: three codes 0 and one code 6 give 3000 x 100 / 4000 = 75.
    return storeAccuracy((_counters[0] + _counters[1]) * 1000 + (_counters[2] + _counters[3]) * 750 +
                         (_counters[4] + _counters[5]) * 400);
}

float Score::storeAccuracy(uint32_t weight) {
    uint32_t n = getJudgedCount();
    _accuracy = n == 0 ? 0.0f : static_cast<float>(weight) * 100.0f / static_cast<float>(n * 1000);
    return _accuracy;
}

float Score::getGauge() { return _gauge; }

uint32_t Score::getCount(int code) {
    switch (code) {
        case 0:
        case 2:
        case 4:
        // An even code reports its class, its own counter plus the next odd one; an odd code
        // reports only its own counter.
        case 6: return _counters[code] + _counters[code + 1];
        case 1:
        case 3:
        case 5:
        case 7: return _counters[code];
        default: return 0;
    }
}

bool Score::hasScored() { return getScore() != 0 && _maxCombo != 0; }

void Score::reset() {
    _score = Decimal();
    _combo = 0;
    _maxCombo = 0;
    _accuracy = 0;
    _grade = 0;
    _bonus = 100;
    offsetMean = 0;
    offsetDeviation = 0;
    _gauge = 1.0f;
    _recordable = true;
    _fullCombo = true;
    _counters.fill(0);
}

void Score::computeGrade() {
    _grade = 0;
    uint32_t n = getJudgedCount();
    if (_noteCount == 0 || n == 0) return;
    float a = computeAccuracy();
    // Grade 1 needs every judged result in counters 0 and 1; grade 2 also needs no result in
    // counters 6 and 7. Below 70 the grade stays 0.
    if (_counters[0] + _counters[1] == n)
        _grade = 1;
    else if (a > 95 && _counters[6] + _counters[7] == 0)
        _grade = 2;
    else if (a > 90)
        _grade = 3;
    else if (a > 80)
        _grade = 4;
    else if (a > 70)
        _grade = 5;
}

int32_t Score::getGrade() {
    computeGrade();
    return _grade;
}

uint32_t Score::getJudgedCount() const {
    uint32_t n = 0;
    for (uint32_t c : _counters) n += c;
    return n;
}

void Score::countCombo(int code) {
    if (code <= 5) {
        ++_combo;
    } else {
        _combo = 0;
        _fullCombo = false;
    }
    raiseMaxCombo();
}

void Score::raiseMaxCombo() {
    if (_combo > _maxCombo) _maxCombo = _combo;
}

void Score::clampGauge() {
    if (_gauge < 0) _gauge = 0;
    if (_gauge > 1) _gauge = 1;
}
