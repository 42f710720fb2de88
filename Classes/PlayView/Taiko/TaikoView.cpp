/*
 * Draws the taiko play field from the mode layer's state: the lane, drum and judge circle, the
 * scrolling notes and bar lines, the splash, the drum flashes, the touch drum and the counter.
 * Each frame, update reads the layer's judge time and resets its per-attempt state when that time
 * runs backwards or the position list changes size. It then feeds the HUD and draws the notes, bar
 * lines, effects and counter. Notes and bar lines reuse pooled sprites by slot, while _first and
 * _firstBar skip records gone for good. The layer's judgement list is read incrementally through
 * two cursors, one for the HUD and one for the splash.
 */
#include "TaikoView.h"

#include <algorithm>
#include <cmath>

#include "GlobalConfigBase.h"
#include "HideFade.h"
#include "JudgeCodes.h"
#include "PlayInfo.h"
#include "PlayKit/HPBarPad.h"
#include "Score.h"
#include "ProcessorTaiko.h"
#include "Script/UISSheets.h"
#include "TaikoLane.h"
#include "TaikoModeLayer.h"
#include "Widgets/NumberSprite.h"

using cocos2d::Color3B;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

constexpr float kNoteRatio = 0.42f;  // note height / lane height
constexpr float kBigRatio = 0.67f;
constexpr float kBeatRatio = 1.4f;   // beat space / lane height
constexpr double kRollLinger = 500;  // ms a roll's counter stays after its end
constexpr double kPulse = 200;       // ms a balloon circle takes to settle after a strike
// Tint of a roll's head, body and tail once the roll has taken a hit.
const Color3B kRollStruck(255, 100, 100);
// Flash images indexed by drum part 0 to 3, from left outer to right outer, matching the layer's
// key order where 1 and 2 are the don keys.
const char* const kDrumParts[] = {"taiko-trackdrum-leftouter.png", "taiko-trackdrum-leftinner.png",
                                  "taiko-trackdrum-rightinner.png", "taiko-trackdrum-rightouter.png"};

// Creates a sprite from a cached frame name, so the frame's sheet must already be loaded.
Sprite* addSprite(cocos2d::Node* parent, const char* frame, int z, const Vec2& anchor) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint(anchor);
    parent->addChild(sprite, z);
    return sprite;
}

// Unlike the mode layer's test, type 6, the big roll, counts as big here, so it is drawn at
// kBigRatio.
bool isBig(int type) { return type == 3 || type == 4 || type == 6; }
bool isRoll(int type) { return type == 5 || type == 6; }
bool isBalloon(int type) { return type == 7 || type == 9; }

// The splash of a judgement code.
const char* splashFrame(int code) {
    // Codes without a splash give nullptr; init caches no frame for them and drawEffects skips
    // them.
    switch (code) {
        case kJudgeBest:
        case kJudgeBestEarly: return "taiko-judge-great.png";
        case kJudgeCool:
        case kJudgeCoolEarly: return "taiko-judge-good.png";
        case kJudgeMiss: return "taiko-judge-bad.png";
        case kJudgeSecondBest: return "taiko-judge-greatbig.png";
        case kJudgeSecondCool: return "taiko-judge-goodbig.png";
        default: return nullptr;
    }
}

}  // namespace

// A failed init deletes the view and returns nullptr; a successful one hands it to the autorelease
// pool.
TaikoView* TaikoView::create(TaikoModeLayer* layer, const cocos2d::Size& visible) {
    auto* view = new TaikoView();
    if (!view->init(layer, visible)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Type 1 and any type not listed, balloons included, take the red head.
const char* TaikoView::headFrame(int type) {
    switch (type) {
        case 2: return "taiko-noteblue-0.png";
        case 3: return "taiko-notered-big-0.png";
        case 4: return "taiko-noteblue-big-0.png";
        case 5: return "taiko-noteyellow-0.png";
        case 6: return "taiko-noteyellow-big-0.png";
        default: return "taiko-notered-0.png";
    }
}

bool TaikoView::init(TaikoModeLayer* layer, const cocos2d::Size& visible) {
    if (!layer || !Node::init()) return false;
    _layer = layer;
    _visible = visible;
    _hidden = layer->info() && (layer->info()->mods & kModHide);
    setContentSize(visible);
    // Geometry follows the visible height: at 720 points _height is 136.8, the drum ends at x 171,
    // the circle's centre is at x 255.8 and a beat spans 191.5 points at speed scale 1.
    _height = 0.19f * visible.height;
    _laneY = 0.5f * visible.height;
    _judgeX = 1.25f * _height + 0.62f * _height;
    _beatSpace = kBeatRatio * _height * layer->speedScale();
    uissheets::loadSheet("play-taiko");
    uissheets::loadSheet("font-number");
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    // Head frames are looked up once, so placeNote only swaps a pointer when a slot's type
    // changes.
    for (int type = 0; type < kTypes; ++type) _headFrames[type] = frames->getSpriteFrameByName(headFrame(type));
    _rollEnd = frames->getSpriteFrameByName("taiko-renda-end.png");
    for (int code = 0; code < kJudgeNothing; ++code)
        if (const char* name = splashFrame(code)) _splashFrames[code] = frames->getSpriteFrameByName(name);
    _balloon = frames->getSpriteFrameByName("taiko-balloon.png");
    buildLane();
    buildTouchDrum();
    buildHud();
    scheduleUpdate();
    return true;
}

void TaikoView::buildTouchDrum() {
    // Half a screen high on the bottom edge's middle, faint, so the notes show through.
    {
        // The config is read under its shared lock; with stepKeyHide on, no drum is made, and
        // drawEffects only moves the drum when _touchDrum is set.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        if (GlobalConfigBase::getInstance()->stepKeyHide) return;
    }
    _touchDrum = addSprite(this, "taiko-touchdrum.png", 18, Vec2(0.5f, 0));
    _touchDrum->setPosition(0.5f * _visible.width, 0);
    _touchDrum->setScaledHeight(0.5f * _visible.height);
    _touchDrum->setOpacity(100);
}

// The note and bar layers sit at the judge point, so their children's x counts from the circle and
// y 0 is the lane's middle.
void TaikoView::buildLane() {
    const float drumWidth = 1.25f * _height;
    Sprite* lane = addSprite(this, "taiko-track.png", 1, Vec2(0, 0));
    lane->setPosition(drumWidth, _laneY);
    lane->setScaledSize(_visible.width - drumWidth, _height);
    Sprite* circle = addSprite(this, "taiko-track-judge.png", 2, Vec2(0.5f, 0.5f));
    circle->setPosition(judgePoint());
    circle->setScaledHeight(0.8f * _height);
    Sprite* drum = addSprite(this, "taiko-trackdrum.png", 5, Vec2(0, 0));
    drum->setPosition(0, _laneY);
    drum->setScaledSize(drumWidth, _height);
    // One hidden flash per drum part lies exactly over the drum, shown by drawEffects after that
    // part is struck.
    for (int part = 0; part < 4; ++part) {
        _flashes[part] = addSprite(this, kDrumParts[part], 6, Vec2(0, 0));
        _flashes[part]->setPosition(0, _laneY);
        _flashes[part]->setScaledSize(drumWidth, _height);
        _flashes[part]->setVisible(false);
    }
    _barLayer = cocos2d::Node::create();
    _barLayer->setPosition(judgePoint());
    addChild(_barLayer, 3);
    _noteLayer = cocos2d::Node::create();
    _noteLayer->setPosition(judgePoint());
    addChild(_noteLayer, 4);
    // Above the circle, so that the notes coming in stay in sight.
    _splash = addSprite(this, "taiko-judge-great.png", 7, Vec2(0.5f, 0));
    _splash->setPosition(_judgeX, _laneY + _height);
    _splash->setVisible(false);
    // The counter stands above the lane right of the circle, clear of the splash.
    const Vec2 counterAt(_judgeX + 1.5f * _height, _laneY + 1.45f * _height);
    // The balloon circle shares the counter's point one depth below it, so the number stays on
    // top.
    _circle = addSprite(this, "taiko-balloon-circle.png", 7, Vec2(0.5f, 0.5f));
    _circle->setPosition(counterAt);
    _circle->setVisible(false);
    _counter = NumberSprite::create();
    _counter->init("font-number", 0.4f * _height);
    _counter->setFormat("%d", kNumberInteger);
    _counter->setAnchorPoint(Vec2(0.5f, 0.5f));
    _counter->setPosition(counterAt);
    _counter->setVisible(false);
    addChild(_counter, 8);
    // Makes the first 48 note slots up front, hidden, so the pool rarely grows during play.
    for (size_t i = 0; i < 48; ++i) note(i).head->setVisible(false);
}

void TaikoView::buildHud() {
    // The combo under the lane, the score at the top, the gauge at the top
    // right and the music bar along the bottom; the lane shows its own splash.
    const float s = _visible.height / 720;
    HudLayout layout;
    const float top = _layer->topInset();
    layout.centreX = _visible.width / 2;
    layout.comboHeight = 56 * s;
    layout.comboY = _laneY - 0.75f * _height;
    layout.judgeY = _laneY - 2 * _height;
    layout.judgeWidth = 200 * s;
    layout.scoreX = layout.centreX;
    layout.scoreTop = _visible.height - top - 10 * s;
    layout.gaugeHeight = 26 * s;
    _hud.build(this, layout, {cocos2d::Size(_visible.width, 24 * s), Vec2(0, 8 * s), 0}, 10);
    auto* gauge = _hud.hud()->getGauge();
    gauge->setAnchorPoint(Vec2(1, 1));
    gauge->setPosition(_visible.width - 16 * s, _visible.height - top - 16 * s);
}

void TaikoView::feedHud() {
    Score& score = _layer->score();
    // On a new attempt the HUD cursor starts over; the music bar is filled once, from the notes'
    // start times and their first and last values.
    if (_hud.startsAttempt(score)) {
        _seenHud = 0;
        if (!_hud.barFilled() && !_layer->positions().empty()) {
            std::vector<int32_t> times;
            for (const auto& record : _layer->positions()) times.push_back(static_cast<int32_t>(record->start));
            _hud.fillBar(times, times.front(), times.back(), times.back());
        }
    }
    const auto& judgements = _layer->judgements();
    // Each new judgement reaches the HUD in list order as its code and time.
    for (; _seenHud < judgements.size(); ++_seenHud)
        _hud.judged(judgements[_seenHud].second, judgements[_seenHud].first, false);
    _hud.refresh(score, _now);
}

bool TaikoView::isCounterShown() const { return _counter->isVisible(); }

void TaikoView::drawCounter() {
    // The running roll or balloon: struck at least once, not yet over.
    const TaikoNotePosition* running = nullptr;
    // A later running record replaces an earlier one, so the counter follows the latest roll or
    // balloon that has started.
    for (size_t i = _first; i < _layer->positions().size(); ++i) {
        const TaikoNotePosition& record = *_layer->positions()[i];
        if (record.start > _now) break;
        const int type = record.taikoType;
        if (!isRoll(type) && !isBalloon(type)) continue;
        const HitObjectTaiko* note = record.note;
        // A roll's counter stays kRollLinger ms past the roll's end; a balloon's goes at its end
        // or once all its hits are taken.
        const double until = note->end.time + (isRoll(type) ? kRollLinger : 0);
        const bool popped = isBalloon(type) && note->hitsTaken >= note->hits;
        if (note->hitsTaken > 0 && _now <= until && !popped) running = &record;
    }
    const bool balloon = running && isBalloon(running->taikoType);
    _counter->setVisible(running != nullptr);
    _circle->setVisible(balloon);
    if (!running) {
        _counterValue = -1;
        return;
    }
    const HitObjectTaiko* note = running->note;
    // A balloon counts down the hits it still needs, a roll counts up: a 10-hit balloon struck 3
    // times shows 7.
    const int value = balloon ? note->hits - note->hitsTaken : note->hitsTaken;
    if (value != _counterValue) {
        _counterValue = value;
        _counter->setNumber(value, 0);
        // Any change of value restarts the pulse; _counterValue is -1 while nothing runs, so each
        // newly running note restarts it too.
        _pulseTime = _now;
    }
    if (balloon) {
        // Turning a third of a turn a second; swells on each strike.
        const double age = std::clamp((_now - _pulseTime) / kPulse, 0.0, 1.0);
        // 100 ms after a strike, age is 0.5 and the height is 0.9 × 1.175, about 1.06 lane
        // heights.
        _circle->setScaledHeight(static_cast<float>(_height * 0.9 * (1.35 - 0.35 * age)));
        _circle->setRotation(static_cast<float>(std::fmod(_now * 0.12, 360.0)));
    }
}

Vec2 TaikoView::judgePoint() const { return Vec2(_judgeX, _laneY + _height / 2); }

// A note of speed 1 due at 1500 ms, seen at 1000 ms with a beat length of 500, is one beat away,
// so it is drawn one _beatSpace right of the circle.
float TaikoView::headX(const TaikoNotePosition& record) const {
    return _judgeX + static_cast<float>(taikoNoteDistance(record, _now, 0, true, _layer->beatLength())) * _beatSpace;
}

TaikoView::Note& TaikoView::note(size_t slot) {
    // Slots are filled in time order; an earlier slot is drawn above the later
    // ones (a fixed z per slot, so nothing is reordered per frame).
    while (_notes.size() <= slot) {
        // A head sits at depth -2n and its body and tail at -2n-1: under their own head but over
        // the next slot's head at -2n-2.
        const int z = -2 * static_cast<int>(_notes.size());
        Note made{addSprite(_noteLayer, "taiko-notered-0.png", z, Vec2(0.5f, 0.5f)),
                  addSprite(_noteLayer, "taiko-renda-middle.png", z - 1, Vec2(0, 0.5f)),
                  addSprite(_noteLayer, "taiko-renda-end.png", z - 1, Vec2(0, 0.5f)), 1};
        made.body->setVisible(false);
        made.tail->setVisible(false);
        _notes.push_back(made);
    }
    // The returned reference lasts only until the pool grows again.
    return _notes[slot];
}

Sprite* TaikoView::barLine(size_t slot) {
    while (_barLines.size() <= slot)
        _barLines.push_back(addSprite(_barLayer, "taiko-barline.png", 0, Vec2(0.5f, 0.5f)));
    return _barLines[slot];
}

void TaikoView::update(float) {
    _now = _layer->judgeTime();
    // A backward time or a changed record count marks a new attempt, so struck times, both draw
    // cursors, the splash cursor and the splash are reset.
    if (_now < _lastTime || _struckAt.size() != _layer->positions().size()) {
        // A new attempt: every note back on the lane.
        _struckAt.assign(_layer->positions().size(), -1);
        _first = _firstBar = 0;
        _seenJudgements = 0;
        _splashTime = -1e9;
    }
    _lastTime = _now;
    feedHud();
    drawNotes();
    drawBarLines();
    drawEffects();
    drawCounter();
}

bool TaikoView::placeNote(Note& drawn, const TaikoNotePosition& record, size_t index) {
    // Returns false when the note is gone from the lane for good.
    const HitObjectTaiko* taiko = record.note;
    const int type = record.taikoType;
    const float height = (isBig(type) ? kBigRatio : kNoteRatio) * _height;
    const float local = headX(record) - _judgeX;
    float tailLocal = local;
    if (isRoll(type)) {
        // The tail reuses the head's record with the start moved to the roll's end time, so both
        // scroll at one speed.
        TaikoNotePosition tail = record;
        tail.start = taiko->end.time;
        tailLocal = static_cast<float>(taikoNoteDistance(tail, _now, 0, true, _layer->beatLength())) * _beatSpace;
    }
    // A non-roll counts as struck once its first judgement is set and coded below kJudgeMiss; a
    // balloon also leaves once its hits are all taken.
    const bool struck = !isRoll(type) && taiko->firstJudge >= 0 && taiko->firstJudge < kJudgeMiss;
    const bool popped = isBalloon(type) && taiko->hitsTaken >= taiko->hits;
    // The first frame that sees the note struck fixes the flight's start, and later frames keep
    // it.
    if ((struck || popped) && _struckAt[index] < 0) _struckAt[index] = _now;
    Vec2 at(local, 0);
    uint8_t opacity = 255;
    if (_struckAt[index] >= 0) {
        // Struck: the note flies off in an arc up and to the right.
        const double u = (_now - _struckAt[index]) / kFlight;
        if (u >= 1) return false;
        // At u = 0.5 the head is 1.8 lane heights right and 0.6 + 0.8 = 1.4 lane heights up, the
        // peak of the parabola term.
        at = Vec2(static_cast<float>(3.6 * _height * u),
                  static_cast<float>(1.2 * _height * u + 0.8 * _height * 4 * u * (1 - u)));
        // Fully opaque for the first 66% of the flight, then fading linearly to 0.
        opacity = static_cast<uint8_t>(u < 0.66 ? 255 : 255 * (1 - u) / 0.34);
    } else if (std::max(local, tailLocal) < -_judgeX - 200) {
        return false;
    } else if (_hidden) {
        // With the hide mod, opacity follows hideFade over 3.7 beat spaces that ignore the speed
        // scale.
        opacity = static_cast<uint8_t>(255 * hideFade(local, 3.7 * kBeatRatio * _height));
    }
    // The clamp keeps the frame index inside _headFrames for any type.
    if (drawn.type != type) {
        drawn.type = type;
        drawn.head->setSpriteFrame(_headFrames[std::clamp(type, 0, kTypes - 1)]);
        drawn.tail->setSpriteFrame(isBalloon(type) ? _balloon : _rollEnd);
    }
    drawn.head->setScaledHeight(height);
    drawn.head->setPosition(at);
    drawn.head->setOpacity(opacity);
    drawn.head->setVisible(true);
    // Only unstruck rolls and balloons get extras: a roll gets a body and tail, a balloon only its
    // balloon image as the tail.
    const bool hasBody = _struckAt[index] < 0 && (isRoll(type) || isBalloon(type));
    drawn.body->setVisible(hasBody && isRoll(type));
    drawn.tail->setVisible(hasBody);
    if (!hasBody) return true;
    // This overrides the white that drawNotes set on the head before the call.
    const Color3B tint = isRoll(type) && taiko->hitsTaken > 0 ? kRollStruck : Color3B::WHITE;
    drawn.head->setColor(tint);
    if (isRoll(type)) {
        drawn.body->setPosition(at);
        // The body runs from head to tail and is never narrower than 1 point.
        drawn.body->setScaledSize(std::max(1.0f, tailLocal - local), height);
        drawn.body->setColor(tint);
        drawn.tail->setPosition(tailLocal, 0);
        drawn.tail->setColor(tint);
    } else {
        drawn.tail->setPosition(at.x + height * 0.2f, 0);
        drawn.tail->setColor(Color3B::WHITE);
    }
    drawn.tail->setScaledHeight(isBalloon(type) ? kBigRatio * _height * 1.2f : height);
    return true;
}

void TaikoView::drawNotes() {
    const TaikoPositionList& records = _layer->positions();
    // Relative to the circle, the right edge lies one lane height past the screen, so heads are
    // drawn before their centre enters.
    const float reach = _visible.width - _judgeX + _height;
    size_t slot = 0;
    for (size_t i = _first; i < records.size(); ++i) {
        const TaikoNotePosition& record = *records[i];
        // Ten seconds ahead covers every speed a chart uses; further notes wait.
        if (record.start - _now > 10000) break;
        // Notes past that edge take no slot, unless they are still flying off after a strike.
        if (headX(record) - _judgeX > reach && _struckAt[i] < 0) continue;
        Note& drawn = note(slot);
        // Clears any roll tint left on the reused slot.
        drawn.head->setColor(Color3B::WHITE);
        if (placeNote(drawn, record, i)) {
            ++slot;
        } else if (i == _first) {
            ++_first;
        }
    }
    _shown = static_cast<int>(slot);
    for (size_t i = slot; i < _notes.size(); ++i) {
        _notes[i].head->setVisible(false);
        _notes[i].body->setVisible(false);
        _notes[i].tail->setVisible(false);
    }
}

// Uses the same slot scheme as drawNotes; each bar line is two points wide and one lane high.
void TaikoView::drawBarLines() {
    const TaikoPositionList& bars = _layer->barLines();
    size_t slot = 0;
    for (size_t i = _firstBar; i < bars.size(); ++i) {
        const float x = headX(*bars[i]) - _judgeX;
        // Lines more than 200 points past the left edge are skipped, and they advance _firstBar
        // only at the front.
        if (x < -_judgeX - 200) {
            if (i == _firstBar) ++_firstBar;
            continue;
        }
        if (x > _visible.width) break;
        Sprite* line = barLine(slot++);
        line->setVisible(true);
        line->setPosition(x, 0);
        line->setScaledSize(2, _height);
    }
    for (size_t i = slot; i < _barLines.size(); ++i) _barLines[i]->setVisible(false);
}

void TaikoView::drawEffects() {
    const auto& judgements = _layer->judgements();
    for (; _seenJudgements < judgements.size(); ++_seenJudgements) {
        const int code = judgements[_seenJudgements].second;
        if (!splashFrame(code)) continue;
        _splash->setSpriteFrame(_splashFrames[code]);
        _splashTime = _now;
        // The tag keeps the code, so later frames can size the splash 1.2 times larger for second
        // hits on big notes.
        _splash->setTag(judgements[_seenJudgements].second);
    }
    const double age = _now - _splashTime;
    _splash->setVisible(age >= 0 && age < kSplash);
    if (_splash->isVisible()) {
        const int code = _splash->getTag();
        const bool big = code == kJudgeSecondBest || code == kJudgeSecondCool;
        const float full = 0.6f * _height * (big ? 1.2f : 1.0f);
        // The splash grows from 92% to full size over 60 ms; at 30 ms it is at 96%.
        _splash->setScaledHeight(full * static_cast<float>(age < 60 ? 0.92 + 0.08 * age / 60 : 1.0));
        // Opacity stays at 220 for 160 ms, then falls linearly to 0 at kSplash.
        _splash->setOpacity(static_cast<uint8_t>(age < 160 ? 220 : 220 * (1 - (age - 160) / (kSplash - 160))));
    }
    double lastHit = -1e9;
    // Each part flashes for kDrumFlash ms after its own last strike; the touch drum follows the
    // latest strike of any part.
    for (int part = 0; part < 4; ++part) {
        const double since = _now - _layer->lastHit(part);
        _flashes[part]->setVisible(since >= 0 && since < kDrumFlash);
        lastHit = std::max(lastHit, _layer->lastHit(part));
    }
    // A strike drops the touch drum by 20 points; it rises back over kDrumJump.
    if (_touchDrum) {
        const double since = _now - lastHit;
        // Halfway through kDrumJump the drum is 10 points down. Before any strike, since is about
        // 1e9, so the drum rests at 0.
        _touchDrum->setPositionY(since >= 0 && since < kDrumJump ? static_cast<float>(-20 * (1 - since / kDrumJump))
                                                                 : 0);
    }
}
