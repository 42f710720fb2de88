/*
 * Draws the catch field each frame from the layer's state. update reads the layer's judge time,
 * forwards new judgements to the HUD, then places the falling objects, the slide streaks and the
 * catcher with its afterimages and flash. Positions are kept in chart units and mapped to the
 * screen by toScreen. Sprites come from pools indexed by slot: each draw pass fills slots from
 * zero and hides every slot it did not use. _first and _lastTime carry the scan position from
 * frame to frame, and a drop in judge time resets it.
 */
#include "CatchView.h"

#include <algorithm>
#include <cmath>

#include "CatchModeLayer.h"
#include "GlobalConfigBase.h"
#include "HideFade.h"
#include "PlayInfo.h"
#include "JudgeCodes.h"
#include "PlayKit/HPBarPad.h"
#include "Score.h"
#include "Script/UISSheets.h"

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

// How long a miss marker stays on screen; it fades linearly from full opacity to nothing over this
// time.
constexpr double kMissShown = 300;  // ms
const Color3B kCatchAccent(90, 214, 125);
const Color3B kHyper(255, 93, 93);
const Color3B kBroken(139, 149, 171);
const Color3B kBanana(102, 105, 239);

// The frame is looked up by name in the frame cache, so init loads the play-catch sheet before the
// first call.
Sprite* addSprite(cocos2d::Node* parent, const char* frame, int z, const Vec2& anchor) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint(anchor);
    parent->addChild(sprite, z);
    return sprite;
}

// A solid rectangle of the given colour, placed by its lower-left corner at (x, y).
cocos2d::LayerColor* addBand(cocos2d::Node* parent, const Color4B& colour, float x, float y, float w, float h, int z) {
    auto* band = cocos2d::LayerColor::create(colour, w, h);
    band->setPosition(x, y);
    parent->addChild(band, z);
    return band;
}

// Codes that count as a catch for fading, bouncing and the flash; any other code, a miss included,
// leaves the object drawn at full opacity all the way down.
bool isCaught(int code) { return code == kJudgeBest || code == kJudgeCool || code == kJudgeGood || code == 10; }

}  // namespace

// A failed init deletes the view and returns null; a good one goes to the autorelease pool, so the
// caller must add it to a parent to keep it.
CatchView* CatchView::create(CatchModeLayer* layer, const cocos2d::Size& visible) {
    auto* view = new CatchView();
    if (!view->init(layer, visible)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool CatchView::init(CatchModeLayer* layer, const cocos2d::Size& visible) {
    if (!layer || !Node::init()) return false;
    _layer = layer;
    _visible = visible;
    _hidden = layer->info() && (layer->info()->mods & kModHide);
    // The field keeps the 4:3 of the chart, at most nine tenths of the width.
    const float field = std::min(visible.height * 640 / 480, 0.9f * visible.width);
    // At 1280×720 the field is min(960, 1152) = 960 points wide, so _left is 160 and both units
    // are 1.875. At 960×720 it is held to 864, which gives an x unit of 1.6875 against a y unit of
    // 1.875, so the two scales can differ.
    _left = (visible.width - field) / 2;
    _unit = field / static_cast<float>(CatchModeLayer::kFieldWidth);
    _yUnit = visible.height / static_cast<float>(CatchModeLayer::kFieldHeight);
    setContentSize(visible);
    // Must come before the frame lookups below and before any addSprite call.
    uissheets::loadSheet("play-catch");
    const char* const names[kKinds] = {"catch-fruit.png", "catch-drop.png", "catch-banana.png"};
    for (int kind = 0; kind < kKinds; ++kind)
        _frames[kind] = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(names[kind]);
    // buildField and buildHud both need _left, _unit and _yUnit, which are set above.
    buildField();
    buildHud();
    // update then runs every frame; it works from the layer's judge time rather than from dt.
    scheduleUpdate();
    return true;
}

void CatchView::buildField() {
    const float field = _unit * static_cast<float>(CatchModeLayer::kFieldWidth);
    addBand(this, Color4B(26, 32, 48, 235), _left, 0, field, _visible.height, 0);
    addBand(this, Color4B(50, 60, 85, 255), _left - 2, 0, 2, _visible.height, 1);
    addBand(this, Color4B(50, 60, 85, 255), _left + field, 0, 2, _visible.height, 1);
    const float plate = static_cast<float>(_layer->plate()) * _yUnit;
    // A thin line at the plate height, centred on it by starting one point below.
    addBand(this, Color4B(50, 60, 85, 160), _left, plate - 1, field, 2, 1);
    _notes = cocos2d::Node::create();
    addChild(_notes, 5);
    // The trails, the bar and the column share the catcher's width in screen points, so they line
    // up with the bar.
    const float width = static_cast<float>(_layer->catcherWidth()) * _unit;
    for (auto& trail : _trails) {
        // Afterimages use the bar's frame and top-centre anchor at z 7, which puts them above the
        // miss markers and below the bar.
        trail = addSprite(this, "catch-bar.png", 7, Vec2(0.5f, 1));
        trail->setScaledWidth(width);
        trail->setVisible(false);
    }
    // A faint column of light over the catcher, fainter at the lower effect levels.
    uint8_t effectLevel;
    {
        // The effect level is read while holding configMutex, and the lock is released before any
        // node is built.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        effectLevel = GlobalConfigBase::getInstance()->effectLevel;
    }
    // Level 2 gets a glow alpha of 35; every other level gets 20.
    const uint8_t glow = effectLevel == 2 ? 35 : 20;
    _column = cocos2d::LayerGradient::create(Color4B(255, 255, 255, glow), Color4B(255, 255, 255, 0), Vec2(0, 1));
    _column->setBlendFunc(cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Covers the screen from the plate up to the top edge; after this, drawCatcher only moves it
    // sideways.
    _column->setContentSize(cocos2d::Size(width, _visible.height - plate));
    _column->setPositionY(plate);
    addChild(_column, 3);
    _bar = addSprite(this, "catch-bar.png", 9, Vec2(0.5f, 1));
    _bar->setScaledWidth(width);
    // Anchored at its bottom centre so the flash rises from the plate.
    _flash = addSprite(this, "catch-flash.png", 8, Vec2(0.5f, 0));
    _flash->setVisible(false);
    // Enough for a dense screen; more are made only when a chart needs them.
    for (size_t i = 0; i < 32; ++i) note(i).body->setVisible(false);
}

void CatchView::buildHud() {
    // Numbers over the upper field, the gauge and the music bar in the margins;
    // no judgement picture: a catch shows itself in the catcher's flash.
    const float s = _visible.height / 720;
    const float field = _unit * static_cast<float>(CatchModeLayer::kFieldWidth);
    HudLayout layout;
    layout.centreX = _visible.width / 2;
    layout.comboHeight = 64 * s;
    layout.comboY = 0.78f * _visible.height;
    layout.judgeY = 0.5f * _visible.height;
    // At 720 lines this is 220 points, unless the field is narrower than 440 points, in which case
    // it is half the field.
    layout.judgeWidth = std::min(220 * s, 0.5f * field);
    layout.scoreX = layout.centreX;
    layout.scoreTop = _visible.height - 10 * s;
    layout.gaugeHeight = 26 * s;
    _hud.build(this, layout, {cocos2d::Size(_visible.height, 24 * s), Vec2(_left - 12 * s, 0), -90}, 10);
    auto* gauge = _hud.hud()->getGauge();
    // After build the gauge is re-anchored by its top-right corner, 16 scaled points in from that
    // corner of the screen.
    gauge->setAnchorPoint(Vec2(1, 1));
    gauge->setPosition(_visible.width - 16 * s, _visible.height - 16 * s);
}

void CatchView::feedHud(double now) {
    Score& score = _layer->score();
    if (_hud.startsAttempt(score)) {
        // A new attempt restarts the count of forwarded judgements at zero.
        _seenJudgements = 0;
        if (!_hud.barFilled()) {
            std::vector<int32_t> times;
            // The music bar is filled only once, from the start times of the non-banana objects;
            // the first and last of those times are passed, the last one twice.
            for (const CatchObject& object : _layer->objects())
                if (!CatchModeLayer::isBanana(object)) times.push_back(static_cast<int32_t>(object.start));
            if (!times.empty()) _hud.fillBar(times, times.front(), times.back(), times.back());
        }
    }
    const auto& judgements = _layer->judgements();
    // Only judgements added since the last call are forwarded, in order; each stored (time, code)
    // pair is passed as code first, then time.
    for (; _seenJudgements < judgements.size(); ++_seenJudgements)
        _hud.judged(judgements[_seenJudgements].second, judgements[_seenJudgements].first, false);
    _hud.refresh(score, now);
}

Vec2 CatchView::toScreen(double x, double y) const {
    // Only x is clamped, to 0..512, so anything past an edge is drawn on that edge; y is not
    // clamped, so objects above the field sit off screen.
    const double clamped = std::clamp(x, 0.0, CatchModeLayer::kFieldWidth);
    return Vec2(_left + static_cast<float>(clamped) * _unit, static_cast<float>(y) * _yUnit);
}

// Traces: 1, 2 and 4 give 0 to 2; 8 or 16 give 3; 3, 6 or 12 (three times a power of two) give 4;
// 5 or 10 give 5.
int CatchView::snapIndex(uint32_t denominator) {
    if (denominator == 1) return 0;
    if (denominator == 2) return 1;
    if (denominator == 4) return 2;
    // Zero must be caught here, because 0 & (0 - 1) is 0 and would pass the power-of-two test
    // below.
    if (denominator == 0) return 5;
    if ((denominator & (denominator - 1)) == 0) return 3;
    if (denominator % 3 == 0) {
        const uint32_t rest = denominator / 3;
        if ((rest & (rest - 1)) == 0) return 4;
    }
    return 5;
}

Color3B CatchView::snapColour(int index) {
    static const Color3B kColours[] = {{239, 102, 102}, {102, 205, 239}, {239, 102, 238},
                                       {239, 208, 102}, {102, 239, 170}, {102, 105, 239}};
    // An index outside 0..5 takes the nearest end colour instead of reading past the table.
    return kColours[std::clamp(index, 0, 5)];
}

CatchView::Note& CatchView::note(size_t slot) {
    // Slots are filled in time order, and later slots are drawn on top: a
    // newer object covers an older one without any reordering per frame.
    while (_pool.size() <= slot) {
        // Each slot owns a body and a ring in _notes. The body at z 2 covers its ring at z 1, and
        // the ring is given kHyper once, here.
        Note made{addSprite(_notes, "catch-fruit.png", 2, Vec2(0.5f, 0.5f)),
                  addSprite(_notes, "catch-ring.png", 1, Vec2(0.5f, 0.5f)), kFruitKind};
        made.ring->setColor(kHyper);
        _pool.push_back(made);
    }
    return _pool[slot];
}

Sprite* CatchView::streak(size_t slot) {
    while (_streaks.size() <= slot) _streaks.push_back(addSprite(_notes, "catch-streak.png", 0, Vec2(0, 0.5f)));
    return _streaks[slot];
}

Sprite* CatchView::miss(size_t slot) {
    while (_misses.size() <= slot) _misses.push_back(addSprite(this, "catch-miss.png", 6, Vec2(0.5f, 0)));
    return _misses[slot];
}

void CatchView::update(float) {
    const double now = _layer->judgeTime();
    // The first frame, with _lastTime still at -1e9, and any backward jump both give an advance of
    // 0, so neither makes an afterimage.
    const double advance = _lastTime < -1e8 ? 0 : std::max(0.0, now - _lastTime);
    // This comparison runs before _lastTime is overwritten; when judge time drops, the scan
    // restarts so already-passed objects are drawn again.
    if (now < _lastTime) _first = 0;  // a retry starts from the top again
    _lastTime = now;
    feedHud(now);
    drawNotes(now);
    drawStreaks();
    drawCatcher(now, advance);
}

void CatchView::drawNotes(double now) {
    const CatchObjectList& objects = _layer->objects();
    const double size = _layer->noteSize();
    const double plate = _layer->plate();
    // With a 1200 ms fall the speed is 0.32, so an object 600 ms ahead is drawn at y 192, half way
    // down.
    const double fallSpeed = CatchModeLayer::kFieldHeight / _layer->fallTime();  // chart y per ms
    size_t slot = 0, misses = 0;
    for (size_t i = _first; i < objects.size(); ++i) {
        const CatchObject& object = objects[i];
        // Objects more than one fall time ahead are not yet on screen; the break relies on the
        // objects being in start order.
        if (object.start - now > _layer->fallTime()) break;
        double y = (object.start - now) * fallSpeed;
        double fade = 1;
        const int code = _layer->codeOf(i);
        // After a top-grade or code-10 catch, y keeps falling below the plate, and the bounce
        // reflects it upwards at 1/1.8 of that speed: with plate 34 and y -20, the object is drawn
        // at 34 + 54 / 1.8 = 64.
        if (_layer->isJudged(i) && isCaught(code)) {
            const double age = now - _layer->judgedAt(i);
            // A caught object fades over kFade from its judge time: at 75 ms it is half
            // transparent, and from 150 ms fade is at or below 0, so the object is skipped.
            fade = 1 - age / kFade;
            // A top-grade catch and a banana bounce off the plate.
            if (code == kJudgeBest || code == 10) y = plate + (plate - y) / 1.8;
        }
        // Marker slots are handed out in scan order, one for each recently missed object still in
        // the scan, at its catch x on the floor.
        if (code == kJudgeMiss && now - _layer->judgedAt(i) < kMissShown) {
            Sprite* marker = miss(misses++);
            marker->setVisible(true);
            marker->setPosition(toScreen(_layer->trueX(i), 0));
            marker->setScaledWidth(static_cast<float>(2 * size) * _unit);
            marker->setOpacity(static_cast<uint8_t>(255 * (1 - (now - _layer->judgedAt(i)) / kMissShown)));
        }
        // _first only moves past a leading run of finished objects; a finished object behind an
        // unfinished one is skipped every frame but stays in the scan. A missed object keeps fade
        // 1, so it leaves only once it sinks two note sizes below the floor.
        if (fade <= 0 || y < -2 * size) {
            if (i == _first) ++_first;
            continue;
        }
        // Slots follow the scan order, so a later object takes a later slot and is drawn over an
        // earlier one.
        Note& drawn = note(slot++);
        const bool banana = CatchModeLayer::isBanana(object);
        const int snap = banana ? 5 : snapIndex(object.object->start.pos.denominator);
        // Objects snapped finer than a quarter beat (mostly slider ticks) are the small droplets.
        const uint32_t snapDenominator = object.object->start.pos.denominator;
        // Slide heads stay full fruits whatever their snap, and bananas are never droplets.
        const bool droplet = !banana && snapDenominator > 4 && !CatchModeLayer::isSlide(object);
        const int kind = banana ? kBananaKind : droplet ? kDropletKind : kFruitKind;
        // The frame is swapped only when the slot's kind changes, using the frames cached in init.
        if (kind != drawn.kind) {
            drawn.body->setSpriteFrame(_frames[kind]);
            drawn.kind = kind;
        }
        drawn.body->setColor(banana ? Color3B::WHITE : snapColour(snap));
        // Droplets are drawn at 0.55 of a note size.
        drawn.body->setScaledWidth(static_cast<float>(size * (droplet ? 0.55 : 1.0)) * _unit);
        // From its start x at the top it slides to where it is caught at the plate.
        const double x = _layer->trueX(i) +
                         (y - plate) / (CatchModeLayer::kFieldHeight - plate) * (_layer->startX(i) - _layer->trueX(i));
        // y marks the object's bottom, so half a size is added for the centre anchor.
        drawn.body->setPosition(toScreen(x, y + size / 2));
        // Under Hide, the smaller of the catch fade and the height fade wins.
        if (_hidden) fade = std::min(fade, hideFade(y, CatchModeLayer::kFieldHeight));
        // Clamping keeps the opacity within 0..255 whatever hideFade returns.
        drawn.body->setOpacity(static_cast<uint8_t>(255 * std::clamp(fade, 0.0, 1.0)));
        drawn.body->setVisible(true);
        // The ring marks an object with a dashLink until that object is judged.
        drawn.ring->setVisible(object.dashLink != nullptr && !_layer->isJudged(i));
        if (drawn.ring->isVisible()) {
            drawn.ring->setPosition(drawn.body->getPosition());
            drawn.ring->setScaledWidth(static_cast<float>(size * 1.5) * _unit);
            // 0.72 degrees per ms makes two full turns a second of judge time.
            drawn.ring->setRotation(static_cast<float>(std::fmod(now * 0.72, 360.0)));
        }
    }
    // Slots not filled this frame are hidden, body and ring both; the pool never shrinks.
    for (size_t i = slot; i < _pool.size(); ++i) {
        _pool[i].body->setVisible(false);
        _pool[i].ring->setVisible(false);
    }
    for (size_t i = misses; i < _misses.size(); ++i) _misses[i]->setVisible(false);
}

void CatchView::drawStreaks() {
    size_t slot = 0;
    const float thickness = static_cast<float>(_layer->noteSize() / 3) * _unit;
    // Streak slots go only to shown streaks, in the layer's order.
    for (const CatchModeLayer::Streak& shown : _layer->streaks()) {
        if (!shown.shown) continue;
        // Streak.object indexes the slide's head; its hit object is read as a HitObjectCatchSlide
        // to get the end x.
        const auto* slide = static_cast<const HitObjectCatchSlide*>(_layer->objects()[shown.object].object.get());
        const Vec2 head = toScreen(shown.headX, shown.headY);
        // The tail x goes through fieldX, while the head x already comes from the layer in field
        // units.
        const Vec2 tail = toScreen(_layer->fieldX(slide->endX), shown.tailY);
        Sprite* bar = streak(slot++);
        bar->setVisible(true);
        bar->setPosition(head);
        const Vec2 along = tail - head;
        // The sprite stretches from head to tail but is never shorter than its thickness, a third
        // of a note size, so a streak seen end-on still shows as a dot.
        bar->setScaledSize(std::max(along.length(), thickness), thickness);
        // atan2 measures counter-clockwise while cocos2d rotation turns clockwise, hence the
        // minus.
        bar->setRotation(-std::atan2(along.y, along.x) * 180 / static_cast<float>(M_PI));
        // A broken streak turns grey and dimmer: opacity 110 against 220.
        bar->setColor(shown.broken ? kBroken : kCatchAccent);
        bar->setOpacity(shown.broken ? 110 : 220);
    }
    for (size_t i = slot; i < _streaks.size(); ++i) _streaks[i]->setVisible(false);
}

void CatchView::drawCatcher(double now, double advance) {
    const float plate = static_cast<float>(_layer->plate()) * _yUnit;
    // Only the x of toScreen is used, so the catcher is clamped to the field like every object.
    const float x = toScreen(_layer->catcherX(), 0).x;
    const bool hyper = _layer->hyperDashFactor() > 1.0;
    _bar->setPosition(x, plate);
    // The column is positioned by its left edge, so half its width is taken off to centre it on
    // the bar.
    _column->setPositionX(x - _column->getContentSize().width / 2);
    _bar->setColor(hyper ? kHyper : Color3B::WHITE);
    // While dash is held an afterimage stays where the catcher was.
    if (_layer->isDashing() && advance > 0) {
        // The ten afterimages form a ring buffer: each dashing frame overwrites the oldest slot at
        // the catcher's previous x.
        const int slot = _nextTrail;
        _nextTrail = (_nextTrail + 1) % kTrails;
        _trails[slot]->setPositionX(toScreen(_layer->previousX(), 0).x);
        _trails[slot]->setPositionY(plate);
        // Opacity grows with frame length at 0.06 per ms and is full from about 16.7 ms; a 10 ms
        // frame gives 0.6 × 255 = 153.
        _trailOpacity[slot] = static_cast<uint8_t>(std::lround(std::min(1.0, advance * 0.06) * 255));
        _trailBorn[slot] = now;
        // The hyper state is stored per afterimage, so isTrailHyper reports what it was when the
        // afterimage was made.
        _trailHyper[slot] = hyper;
        _trails[slot]->setColor(hyper ? kHyper : kCatchAccent);
    }
    for (int i = 0; i < kTrails; ++i) {
        const double age = now - _trailBorn[i];
        // The age >= 0 test hides afterimages stamped later than now after judge time goes back.
        const bool shown = age >= 0 && age < kFade;
        _trails[i]->setVisible(shown);
        // An afterimage starts at 60% of its stored opacity and fades to nothing over kFade.
        if (shown) _trails[i]->setOpacity(static_cast<uint8_t>(_trailOpacity[i] * (1 - age / kFade) * 0.6));
    }
    // A catch lights the catcher in the colour of what was caught.
    const auto& judgements = _layer->judgements();
    // Only the newest judgement is checked, once per frame, and only a time later than the last
    // flash restarts the flash; a catch followed by a miss in the same frame gives no flash.
    if (!judgements.empty() && isCaught(judgements.back().second) && judgements.back().first > _flashTime) {
        _flashTime = judgements.back().first;
        // The code 10 flashes in kBanana; every other catch flashes in the accent colour.
        _flash->setColor(judgements.back().second == 10 ? kBanana : kCatchAccent);
    }
    const double age = now - _flashTime;
    // With _flashTime at -1e9 from the start, the flash stays hidden until the first catch.
    _flash->setVisible(age >= 0 && age < kFade);
    if (_flash->isVisible()) {
        const float width = static_cast<float>(_layer->catcherWidth()) * _unit;
        _flash->setPosition(x, plate);
        // Over kFade the flash widens from 0.8 to 1.4 catcher widths while its opacity falls from
        // 220 to 0.
        _flash->setScaledWidth(width * static_cast<float>(0.8 + age / kFade * 0.6));
        _flash->setOpacity(static_cast<uint8_t>(220 * (1 - age / kFade)));
    }
}

int CatchView::visibleTrails() const {
    int count = 0;
    // Counts visibility as set by the last drawCatcher.
    for (auto* trail : _trails) count += trail->isVisible();
    return count;
}
