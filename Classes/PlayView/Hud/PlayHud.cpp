/*
 * Builds and animates the play overlay. init creates the combo, accuracy and score numbers, the
 * judgement picture with a tinted marker on its top and bottom edge, and the gauge, then schedules
 * the frame update. showJudgement and refresh only set targets and reset ages. update advances the
 * early, late and combo ages each frame and derives scale, opacity and colour from them, so all
 * motion comes from those three timers. The ages start at 1e9, so nothing animates before the
 * first event.
 */
#include "PlayHud.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "PlayKit/HPBarPad.h"
#include "PlayKit/ScoreSprite.h"
#include "Score.h"
#include "Widgets/NumberFormat.h"
#include "Widgets/NumberSprite.h"

using namespace cocos2d;

namespace {
const Color3B kEarlyColour(97, 199, 241);
const Color3B kLateColour(239, 102, 102);
const Color3B kAccuracyColour(239, 102, 102);
constexpr int kJudgementClasses = 4;
constexpr float kComboPop = 1.1f;
constexpr float kComboSettle = 0.16f;
constexpr float kComboRedSeconds = 0.8f;
constexpr int kComboMark = 100;
// The marker grows to 0.8 x 2 of its scale while it flashes: in 0.08 s, held 0.12 s, out in 0.04 s.
constexpr float kMarkerGrow = 0.24f;
constexpr float kMarkerIn = 0.08f;
constexpr float kMarkerHold = 0.12f;
constexpr float kMarkerOut = 0.04f;
// Our digit frames leave room around each glyph: digits advance by 0.82 of a frame.
constexpr float kDigitAdvance = 0.82f;
constexpr unsigned kScoreRounding = kRoundFlipNegative;
constexpr unsigned kComboRounding = kRoundFlipNegative | kRoundAlways;

// Creates a number sprite from the frame prefix and digit height, gives it a printf format and
// number mode, a roll duration in milliseconds and a glyph advance.
DynamicNumberSprite* number(const char* prefix, float height, const char* format, int mode, float ms, float advance) {
    DynamicNumberSprite* n = DynamicNumberSprite::create();
    n->init(prefix, height);
    n->setFormat(format, mode);
    n->setDuration(ms);
    n->_advance = advance;
    return n;
}

// Falls back to an empty sprite when the frame is missing. Opacity starts at 0, so the marker
// stays hidden until it flashes. The bottom-centre anchor makes the Y scale grow away from the
// sprite's position.
Sprite* marker(const Color3B& colour) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("score-late.png");
    if (!sprite) sprite = Sprite::create();
    sprite->setColor(colour);
    sprite->setAnchorPoint(Vec2(0.5f, 0));
    sprite->setOpacity(0);
    return sprite;
}
}  // namespace

PlayHud* PlayHud::create(const HudLayout& layout) {
    auto* hud = new PlayHud();
    if (!hud->init(layout)) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool PlayHud::init(const HudLayout& layout) {
    if (!Node::init()) return false;
    _layout = layout;
    const float c = layout.comboHeight;
    _combo = number("font-combo", c, "%d", kNumberInteger, 150, kDigitAdvance);
    _combo->setAnchorPoint(Vec2(0.5f, 0.5f));
    _combo->setPosition(layout.centreX, layout.comboY);
    addChild(_combo);
    _accuracy = number("font-number", 0.5f * c, "%.2f%%", kNumberFloat, 300, kDigitAdvance);
    _accuracy->setColor(kAccuracyColour);
    _accuracy->setAnchorPoint(Vec2(0.5f, 1));
    _accuracy->setPosition(layout.centreX, layout.comboY - 0.5f * c - 8);
    addChild(_accuracy);
    _score = number("font-number", c / 1.5f, "%d", kNumberInteger, 300, kDigitAdvance);
    _score->setAnchorPoint(Vec2(0.5f, 1));
    _score->setPosition(layout.scoreX, layout.scoreTop);
    addChild(_score);

    _judgement = ScoreSprite::create();
    // The picture keeps a 256:72 shape, so a width of 220 gives a height of 61.875.
    _judgement->setContentSize(Size(layout.judgeWidth, layout.judgeWidth * 72 / 256));
    _judgement->initWithPrefix("score", kJudgementClasses);
    _judgement->setAnchorPoint(Vec2(0.5f, 0));
    _judgement->setPosition(layout.centreX, layout.judgeY);
    addChild(_judgement);
    const float pictureHeight = _judgement->getContentSize().height;
    _early = marker(kEarlyColour);
    _late = marker(kLateColour);
    const float markerWidth = _early->getContentSize().width;
    // Sizes each marker to a quarter of the picture's width, so a 110-point frame under a
    // 220-point picture gets 0.5. A zero-width fallback sprite keeps scale 1 rather than dividing
    // by zero.
    _markerScale = markerWidth > 0 ? 0.25f * layout.judgeWidth / markerWidth : 1;
    // The early marker stands on the picture's top edge and the late one on its bottom edge; the
    // late marker's negative Y scale then extends it downward, below the picture.
    _early->setPosition(layout.centreX, layout.judgeY + pictureHeight);
    _late->setPosition(layout.centreX, layout.judgeY);
    addChild(_early);
    addChild(_late);

    _gauge = HPBarPad::create();
    _gauge->init(kGaugeCells, layout.gaugeHeight);
    addChild(_gauge);
    scheduleUpdate();
    return true;
}

void PlayHud::showJudgement(int code) {
    // Codes outside 0..7 are ignored.
    if (code < 0 || code > 7) return;
    // Two codes share each of the four picture classes: 0 and 1 give 0, 6 and 7 give 3.
    _judgement->showJudge(code / 2);
    // Codes 0 and 1 show the picture without a marker.
    if (code < 2) return;
    // Restarting an age replays that marker's flash; for example, code 5 shows class 2 and flashes
    // the early marker.
    if (code % 2)
        _earlyAge = 0;
    else
        _lateAge = 0;
}

void PlayHud::refresh(Score& score, bool atOnce) {
    const uint32_t combo = score.getCombo();
    _score->setNumber(static_cast<int>(score.getScore()), kScoreRounding, atOnce);
    _combo->setNumber(static_cast<int>(combo), kComboRounding, atOnce);
    _accuracy->rollTo(atOnce, score.computeAccuracy());
    _gauge->setValue(score.getGauge(), atOnce);
    // After a restart, the combo age is pushed past kComboRedSeconds, so update leaves the combo
    // alone, and its red is cleared at once.
    if (atOnce) {
        _shownCombo = combo;
        _comboAge = 1e9f;
        _combo->setColor(Color3B::WHITE);
        return;
    }
    // An unchanged combo must not restart the pop.
    if (combo == _shownCombo) return;
    _shownCombo = combo;
    _comboAge = 0;
    // The current Y scale becomes the base that update pops the X scale around.
    _comboScale = _combo->getScaleY();
    // 100, 200 and so on turn the combo red, and update fades it back to white.
    if (combo > 0 && combo % kComboMark == 0) _combo->setColor(kLateColour);
}

void PlayHud::animateMarker(Sprite* sprite, float age) {
    // After 0.24 s in total the marker is hidden, and setOpacity is only called if it is still
    // visible.
    if (age > kMarkerIn + kMarkerHold + kMarkerOut) {
        if (sprite->getOpacity() != 0) sprite->setOpacity(0);
        return;
    }
    // grow runs from 0 to 1 over the whole 0.24 s flash.
    const float grow = std::min(1.0f, age / kMarkerGrow);
    const float sign = sprite == _late ? -1.0f : 1.0f;
    // X narrows from 0.8 to 0.64 of the marker scale while Y doubles. At age 0.12, grow is 0.5, so
    // X is 0.72 and Y is 1.5 times the scale, negative for the late marker.
    sprite->setScale(_markerScale * (0.8f * grow + (1 - grow)) * 0.8f, sign * _markerScale * (1 + grow));
    float opacity = 1;
    // Opacity rises over 0.08 s, holds, then falls over the last 0.04 s. At age 0.22 it is 1 -
    // 0.02/0.04 = 0.5, which gives 127.
    if (age < kMarkerIn)
        opacity = age / kMarkerIn;
    else if (age > kMarkerIn + kMarkerHold)
        opacity = 1 - (age - kMarkerIn - kMarkerHold) / kMarkerOut;
    sprite->setOpacity(static_cast<uint8_t>(255 * std::clamp(opacity, 0.0f, 1.0f)));
}

void PlayHud::update(float dt) {
    // Both ages grow every frame, so an idle marker stays past its flash and stays hidden.
    _earlyAge += dt;
    _lateAge += dt;
    animateMarker(_early, _earlyAge);
    animateMarker(_late, _lateAge);
    // The age is checked before the increment, so the combo gets one frame past 0.8 s, which
    // brings the colour all the way to white.
    if (_comboAge > kComboRedSeconds) return;
    _comboAge += dt;
    const float settle = std::min(1.0f, _comboAge / kComboSettle);
    // X starts at 1.1 times the base and settles to the base over 0.16 s while Y stays at the
    // base. At age 0.08, settle is 0.5, so X is 1.05 times the base.
    _combo->setScale(_comboScale * (kComboPop + (1 - kComboPop) * settle), _comboScale);
    if (_combo->getColor() != Color3B::WHITE) {
        // The hundred's red turns back to white over 0.8 s.
        const float t = std::min(1.0f, _comboAge / kComboRedSeconds);
        // At t = 0.5 this gives (247, 178, 178). At t = 1 it is exactly white, which ends this
        // branch.
        _combo->setColor(Color3B(static_cast<uint8_t>(239 + (255 - 239) * t),
                                 static_cast<uint8_t>(102 + (255 - 102) * t),
                                 static_cast<uint8_t>(102 + (255 - 102) * t)));
    }
}
