/*
 * Draws a lane mode's field from the state of its LaneModeLayer. init derives every size from the
 * view height over 720 lines, centres the lanes, and builds the background pictures, field, lane
 * sprites, side bars and HUD, each later part reading positions set by earlier ones. Each frame,
 * update first catches a restart, then takes new judgements into the HUD, music bar and lane
 * bursts. It animates receptors and lights, places visible notes on pooled sprites, and moves the
 * side bars, start pins, background pictures, music bar cursor and beat glow.
 */
#include "LaneView.h"

#include <algorithm>
#include <cmath>

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "Artwork.h"
#include "BGAPlayer.h"
#include "HitObject.h"
#include "JudgeCodes.h"
#include "LaneModeLayer.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "PlayKit/HPBarPad.h"
#include "PlayKit/MusicBar.h"
#include "PlayKit/ScoreSprite.h"
#include "PlayHud.h"
#include "Readers/ChartBMS.h"
#include "Score.h"
#include "TimePoint.h"
#include "VtChart.h"

using namespace cocos2d;

namespace {
// Example: at 1080 lines _scale is 1.5, so a lane of 60 points is 90 pixels wide.
constexpr float kLines = 720.0f;  // the skin's sizes are points at this screen height
const Color4F kBackdrop(0.063f, 0.075f, 0.11f, 0.86f);
const Color4F kLaneLine(0.196f, 0.235f, 0.333f, 1.0f);
const Color3B kBodyDim(150, 150, 150);
constexpr int kBgaZ = -19;
constexpr int kBackdropZ = -8;
constexpr int kLightZ = -4;
constexpr int kGlowZ = 3;
constexpr int kNoteZ = 5;
constexpr int kHudZ = 6;
constexpr int kReceptorZ = 10;
constexpr int kMusicBarZ = 12;
constexpr int kStartPinZ = 13;
constexpr int kSideBarZ = 12;
constexpr int kBurstZ = 20;
constexpr int kNotesPerLane = 48;  // pool entries made at the start, per lane
constexpr int kMusicBarBins = 90;
constexpr float kMusicBarHeight = 26;
constexpr float kHudScale = 0.75f;  // of the side bars' sizes
constexpr float kSideBarGap = 28;   // from the lanes to a side bar
constexpr float kSideBarWidth = 40;
constexpr float kBarSpacing = 8;  // between the left side bar and the music bar
constexpr float kSpinDegreesPerSecond = 120;
// Given in points at 720 lines; updateNotes scales it and turns it into scroll units.
constexpr double kLeaveUnits = 60;  // a note is dropped this far past the judge line
constexpr float kBurstSize = 1.6f;  // burst diameter in lane widths

bool isHold(const HitObject* note) { return (note->flags & NoteFlag::Hold) != 0; }

SpriteFrame* frameNamed(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // A missing skin frame is logged and returned as null; callers then make an empty sprite or
    // keep the frame they have.
    if (!frame) Logger::getInstance()->error("Play", "Missing skin frame %s", name.c_str());
    return frame;
}

// Without a frame an empty sprite is made, so the build code always has a node to place.
Sprite* spriteOf(SpriteFrame* frame) { return frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create(); }

void scaleToSize(Node* node, float width, float height) {
    const Size& size = node->getContentSize();
    // Nodes with no content size are left unscaled rather than divided by zero; a negative target
    // flips the node, which the rising field relies on.
    if (size.width > 0 && size.height > 0) node->setScale(width / size.width, height / size.height);
}
}  // namespace

LaneView* LaneView::create(LaneModeLayer* layer, const LaneSkin& skin) {
    auto* view = new LaneView();
    if (!view->init(layer, skin)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool LaneView::init(LaneModeLayer* layer, const LaneSkin& skin) {
    if (!Node::init()) return false;
    _layer = layer;
    _skin = skin;
    for (const std::string& sheet : _skin.sheets) Artwork::loadSheet(sheet);
    const Size& size = layer->viewSize();
    setContentSize(size);
    _scale = size.height / kLines;
    const int keys = layer->keyCount();
    if (static_cast<int>(_skin.lanes.size()) < keys)
        _skin.lanes.resize(keys, _skin.lanes.empty() ? LaneLook() : _skin.lanes.back());
    float total = 0;
    for (int i = 0; i < keys; ++i) total += _skin.lanes[i].width * _scale;
    // Example: a width of 1280 with seven 60-point lanes at scale 1 gives a total of 420, _left
    // 430 and _right 850.
    _left = std::round((size.width - total) / 2);
    _right = _left + total;
    float x = _left;
    for (int i = 0; i < keys; ++i) {
        const float w = _skin.lanes[i].width * _scale;
        _laneWidth.push_back(w);
        _laneX.push_back(x + w / 2);
        x += w;
    }
    _noteHeight = _skin.noteHeight * _scale;
    // With -1 the field runs down from a judge line near the top, so everything drawn ahead of the
    // judge line is mirrored.
    _direction = _skin.rising ? -1.0f : 1.0f;
    _judgeY = _skin.rising ? size.height - _skin.judgeLine * _scale : _skin.judgeLine * _scale;
    // The distance from the judge line to the far edge the notes come from.
    _fieldLength = _skin.rising ? _judgeY : size.height - _judgeY;
    _bodyFrame = frameNamed(_skin.holdBody);
    _rollFrame = frameNamed(_skin.rollBody);
    // Side bars are built before the HUD because the music bar's x depends on the left bar and on
    // the turntable from buildField.
    buildBga();
    buildField();
    buildLanes();
    buildSideBars();
    buildHud();
    _startPins.attach(this);
    // The pool starts at 48 entries per lane but never more than the number of notes; updateNotes
    // grows it when a frame needs more.
    growPool(std::min(layer->laneNotes().size(), static_cast<size_t>(kNotesPerLane * keys)));
    scheduleUpdate();
    return true;
}

void LaneView::buildField() {
    const Size& size = getContentSize();
    auto* backdrop = DrawNode::create();
    // A falling field's backdrop starts at the judge line, leaving the keys below it on the plain
    // background.
    const float bottom = _skin.rising ? 0 : _judgeY;
    backdrop->drawSolidRect(Vec2(_left, bottom), Vec2(_right, size.height), kBackdrop);
    // Dividers start at the second lane: each one is that lane's left edge.
    for (size_t i = 1; i < _laneX.size(); ++i) {
        const float x = _laneX[i] - _laneWidth[i] / 2;
        backdrop->drawLine(Vec2(x, bottom), Vec2(x, size.height), kLaneLine);
    }
    backdrop->drawLine(Vec2(_left, 0), Vec2(_left, size.height), kLaneLine);
    backdrop->drawLine(Vec2(_right, 0), Vec2(_right, size.height), kLaneLine);
    addChild(backdrop, kBackdropZ);

    Sprite* bar = spriteOf(frameNamed("key-judgebar.png"));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(_left, _judgeY);
    scaleToSize(bar, _right - _left, std::max(4.0f, 6 * _scale));
    addChild(bar, kGlowZ);
    _glow = spriteOf(frameNamed("key-judge-glow.png"));
    _glow->setAnchorPoint(Vec2(0, 0));
    _glow->setPosition(_left, _judgeY);
    // Signed by _direction, the glow reaches into the field: above a falling judge line, below a
    // rising one.
    scaleToSize(_glow, _right - _left, _direction * 40 * _scale);
    _glow->setColor(_skin.accent);
    addChild(_glow, kGlowZ);

    if (!_skin.turntable.empty() && !_laneX.empty()) {
        _turntable = spriteOf(frameNamed(_skin.turntable));
        // Example: lane 0 at 60 points and a judge line at 120 give a diameter of 108, centred
        // 59.4 left of the lanes and halfway up to the judge line.
        const float d = std::min(_laneWidth[0] * 1.8f, _judgeY * 0.9f);
        scaleToSize(_turntable, d, d);
        _turntable->setPosition(_left - d * 0.55f, _judgeY / 2);
        addChild(_turntable, kReceptorZ);
    }
}

void LaneView::buildLanes() {
    SpriteFrame* light = frameNamed("light.png");
    SpriteFrame* burst = frameNamed("hit-burst.png");
    for (size_t i = 0; i < _laneX.size(); ++i) {
        const LaneLook& look = _skin.lanes[i];
        LaneParts parts;
        parts.note = frameNamed(look.note);
        parts.up = frameNamed(look.receptor);
        parts.down = frameNamed(look.receptorDown);
        const float w = _laneWidth[i];
        parts.receptor = spriteOf(parts.up);
        // Square receptors sit centred on the judge line; the others hang from their top edge, 4
        // points under it.
        if (_skin.square) {
            scaleToSize(parts.receptor, 0.9f * w, 0.9f * w);
            parts.receptor->setPosition(_laneX[i], _judgeY);
        } else {
            const float h = _skin.receptorHeight * _scale;
            parts.receptor->setAnchorPoint(Vec2(0.5f, 1));
            scaleToSize(parts.receptor, w - 2, h);
            parts.receptor->setPosition(_laneX[i], _judgeY - 4 * _scale);
        }
        parts.receptor->setRotation(look.rotation);
        addChild(parts.receptor, kReceptorZ);

        parts.light = spriteOf(light);
        parts.light->setAnchorPoint(Vec2(0.5f, 0));
        scaleToSize(parts.light, w, _direction * 0.45f * _fieldLength);
        parts.light->setPosition(_laneX[i], _judgeY);
        parts.light->setColor(_skin.accent);
        // Hidden until its lane is held; updateLanes fades it out again after the release.
        parts.light->setOpacity(0);
        addChild(parts.light, kLightZ);

        parts.burst = spriteOf(burst);
        scaleToSize(parts.burst, kBurstSize * w, kBurstSize * w);
        parts.burst->setPosition(_laneX[i], _judgeY);
        parts.burst->setColor(_skin.accent);
        parts.burst->setBlendFunc(BlendFunc::ADDITIVE);
        parts.burst->setVisible(false);
        addChild(parts.burst, kBurstZ);
        _lanes.push_back(parts);
    }
}

void LaneView::buildHud() {
    const Size& size = getContentSize();
    HudLayout layout;
    const float top = _layer->topInset();
    layout.centreX = (_left + _right) / 2;
    layout.comboHeight = 64 * _scale;
    layout.judgeWidth = std::min(220 * _scale, 0.9f * (_right - _left));
    layout.gaugeHeight = 26 * _scale;
    // A rising field puts the score to the right of the lanes; a falling field keeps it centred
    // over them.
    if (_skin.rising) {
        layout.judgeY = 0.42f * size.height;
        layout.comboY = 0.3f * size.height;
        layout.scoreX = _right + 0.5f * (size.width - _right);
        layout.scoreTop = size.height - top - 60 * _scale;
    } else {
        layout.judgeY = _judgeY + 0.22f * _fieldLength;
        layout.comboY = _judgeY + 0.55f * _fieldLength;
        layout.scoreX = layout.centreX;
        layout.scoreTop = size.height - top - 10 * _scale;
    }
    _hud = PlayHud::create(layout);
    addChild(_hud, kHudZ);
    HPBarPad* gauge = _hud->getGauge();
    gauge->setAnchorPoint(Vec2(1, 1));
    gauge->setPosition(size.width - 16 * _scale, size.height - top - 16 * _scale);

    _musicBar = MusicBarSprite::create();
    const float barHeight = kMusicBarHeight * _scale;
    // Laid out as long as the view is high, then turned -90 degrees so it stands upright along the
    // view's height.
    _musicBar->init(Size(size.height, barHeight), kMusicBarBins, 2);
    _musicBar->setRotation(-90);
    float barX = _left - 12 * _scale;
    // The bar goes left of whatever stands left of the lanes: the turntable first, then the left
    // side bar, otherwise 12 points from the lanes.
    if (_turntable)
        barX = _turntable->getPositionX() - _turntable->getBoundingBox().size.width / 2 - 12 * _scale;
    else if (_sideBars[0])
        barX = _left - (kSideBarGap + kSideBarWidth) * kHudScale * _scale - kBarSpacing * _scale;
    _musicBar->setPosition(barX, 0);
    addChild(_musicBar, kMusicBarZ);
}

void LaneView::buildSideBars() {
    if (_skin.sideBars == LaneSkin::SideBars::None) return;
    const float s = kHudScale * _scale;
    // Side bars are the full view height, at 75 percent of the skin's width.
    const Size size(kSideBarWidth * s, getContentSize().height);
    const struct {
        const char* frame;
        float x;
        Vec2 anchor;
    } sides[2] = {{"hp-left.png", _left - kSideBarGap * s, Vec2(1, 0)},
                  {"hp-right.png", _right + kSideBarGap * s, Vec2(0, 0)}};
    for (int i = 0; i < 2; ++i) {
        auto bar = std::make_unique<HPBar>();
        // The left bar is anchored at its right edge so it extends outward from the lanes. A side
        // whose frame is missing fails init and is left out.
        if (!bar->init(frameNamed(sides[i].frame), Vec2(sides[i].x, 0), sides[i].anchor, size, 0)) continue;
        bar->addTo(this, kSideBarZ);
        _sideBars[i] = std::move(bar);
    }
}

void LaneView::buildBga() {
    auto* bms = dynamic_cast<ChartBMS*>(_layer->chart());
    if (!bms) return;
    const Size& size = getContentSize();
    _bga = BGAPlayer::create();
    // The content size is set before load, which sizes the backdrop and picture layers from it.
    _bga->setContentSize(size);
    _bga->setAnchorPoint(Vec2(0.5f, 0.5f));
    _bga->setPosition(size.width / 2, size.height / 2);
    addChild(_bga, kBgaZ);
    _bga->load(bms->getBgaItems(), bms->getFolder());
}

void LaneView::updateSideBars(float dt) {
    const bool gauge = _skin.sideBars == LaneSkin::SideBars::Gauge;
    for (auto& bar : _sideBars) {
        if (!bar) continue;
        // The gauge is passed with false each frame, against true at a restart in restartView.
        if (gauge) bar->setValue(_layer->score().getGauge(), false);
        // dt arrives in seconds; the bar counts in ms.
        bar->update(dt * 1000.0f);
    }
}

void LaneView::growPool(size_t count) {
    while (_pool.size() < count) {
        NoteSprites sprites{Sprite::create(), Sprite::create(), Sprite::create()};
        sprites.body->setSpriteFrame(_bodyFrame);
        sprites.tail->setSpriteFrame(frameNamed(_skin.holdTail));
        for (Sprite* s : {sprites.body, sprites.tail, sprites.head}) {
            s->setVisible(false);
            addChild(s, kNoteZ);
        }
        // The body is anchored at its bottom so that placeNote can stretch it from the head toward
        // the tail.
        sprites.body->setAnchorPoint(Vec2(0.5f, 0));
        _pool.push_back(sprites);
    }
}

double LaneView::speedFactor() const {
    VtChart* chart = _layer->chart();
    const int level = chart ? chart->getSpeed() : 0;
    // Example: speed level 10 gives e^0.5, about 1.65 times the pixels per scroll unit. Levels are
    // clamped to -30..20, a factor of about 0.22 to 2.72 before the rate factor.
    return std::exp(0.05 * std::clamp(level, -30, 20)) * LaneModeLayer::rateSpeedFactor(_layer->info()->mods);
}

float LaneView::positionY(double position) const {
    // Example: on a falling field with the judge line at 120 and pxPerUnit 2, a note 50 units
    // ahead sits at y 220; a rising field subtracts instead.
    return _judgeY + _direction * static_cast<float>((position - _position) * _pxPerUnit);
}

void LaneView::restartView() {
    _seenRestarts = _layer->score().restartCount;
    _seenJudgements = 0;
    _first = 0;
    _cursor.reset();
    MusicBar* bar = _musicBar->getBar();
    // The music bar's notes are added once; later restarts only clear its judgements.
    if (!bar->notesComplete()) {
        const auto& notes = _layer->laneNotes();
        if (!notes.empty()) {
            const HitObject* last = notes.back().position->note;
            _musicBar->setRange(notes.front().position->note->start.time, std::max(last->start.time, last->end.time));
        }
        const int keys = std::max(1, _layer->keyCount());
        const double length = notes.empty() ? 0 : _layer->chart()->lastNoteEnd;
        // Example: 7 keys and a lastNoteEnd of 120000 give 5 × 2.65 × 1.33, about 17.6, stored as
        // 17; the cap of 255 keeps the value within a byte.
        const double perBin = 5 * std::sqrt(keys) * std::max(1.0, length / 90000.0);
        _musicBar->setFullHeightCount(static_cast<uint8_t>(std::min(255.0, perBin)));
        for (const auto& note : notes) bar->addNote(note.position->note->start.time);
        bar->finishNotes();
    } else {
        bar->resetJudgements();
    }
    _hud->getJudgement()->hideJudge();
    if (_bga) _bga->reset();
    if (_skin.sideBars == LaneSkin::SideBars::Gauge)
        for (auto& bar : _sideBars)
            if (bar) bar->setValue(_layer->score().getGauge(), true);
    _hud->refresh(_layer->score(), true);
    placeStartPins();
}

void LaneView::placeStartPins() {
    _startPins.clear();
    const auto& notes = _layer->laneNotes();
    // Pins are placed only when the play asks for start hints.
    if (notes.empty() || !_layer->info() || !_layer->info()->startHints) return;
    const int32_t first = notes.front().position->note->start.time;
    for (const auto& note : notes) {
        // Every note sharing the first start time gets a pin, so each note of an opening chord is
        // marked.
        if (note.position->note->start.time != first) break;
        _startPins.place(Vec2(_laneX[note.lane], _judgeY), 1.5f * _laneWidth[note.lane], kStartPinZ);
    }
}

void LaneView::takeJudgements() {
    const auto& judgements = _layer->judgements();
    const auto& marks = _layer->judgementMarks();
    // A shorter list means the layer cleared it at a restart, so reading starts again from zero.
    if (judgements.size() < _seenJudgements) _seenJudgements = 0;
    if (_seenJudgements == judgements.size()) return;
    MusicBar* bar = _musicBar->getBar();
    for (size_t i = _seenJudgements; i < judgements.size(); ++i) {
        const int code = judgements[i].second;
        // Codes above kJudgeMissEarly are neither shown nor added to the music bar.
        if (code > kJudgeMissEarly) continue;
        _hud->showJudgement(code);
        // marks[i] belongs to judgements[i], since the layer pushes both together.
        bar->addJudgement(marks[i].noteTime, code);
        // Setting the age to zero restarts the lane's burst animation in updateLanes.
        if (code < kJudgeMiss && marks[i].lane < _lanes.size()) _lanes[marks[i].lane].burstAge = 0;
    }
    _seenJudgements = judgements.size();
    _hud->refresh(_layer->score(), false);
}

void LaneView::updateLanes(float dt) {
    for (size_t i = 0; i < _lanes.size(); ++i) {
        LaneParts& parts = _lanes[i];
        const bool held = _layer->isLaneHeld(static_cast<int>(i));
        if (held != parts.held) {
            parts.held = held;
            if (parts.down && parts.up) parts.receptor->setSpriteFrame(held ? parts.down : parts.up);
            // A release starts the light's fade from full opacity.
            if (!held) parts.lightAge = 0;
        }
        if (held) {
            parts.light->setOpacity(255);
        } else if (parts.lightAge < kLightFadeSeconds) {
            parts.lightAge += dt;
            const float t = std::min(1.0f, parts.lightAge / kLightFadeSeconds);
            parts.light->setOpacity(static_cast<uint8_t>(255 * (1 - t)));
        }
        if (parts.burstAge < kBurstSeconds) {
            parts.burstAge += dt;
            const float t = std::min(1.0f, parts.burstAge / kBurstSeconds);
            // The burst grows from 0.96 to 1.92 lane widths while fading out, and is hidden once
            // the animation is done.
            const float d = kBurstSize * _laneWidth[i] * (0.6f + 0.6f * t);
            scaleToSize(parts.burst, d, d);
            parts.burst->setOpacity(static_cast<uint8_t>(255 * (1 - t)));
            parts.burst->setVisible(t < 1);
        }
    }
    // The turntable spins at 120 degrees a second, three times faster while lane 0 is held.
    if (_turntable)
        _turntable->setRotation(_turntable->getRotation() +
                                dt * kSpinDegreesPerSecond * (_layer->isLaneHeld(0) ? 3.0f : 1.0f));
}

void LaneView::placeNote(NoteSprites& sprites, const LaneLook& look, int lane, double start, double end, bool hold,
                         bool roll, bool held) {
    const float x = _laneX[lane];
    const float w = _laneWidth[lane];
    // A held hold keeps its head on the judge line while its body runs out.
    const double headPosition = held ? std::max(start, _position) : start;
    const float headY = positionY(headPosition);
    Sprite* head = sprites.head;
    SpriteFrame* frame = _lanes[lane].note;
    // A pooled sprite may last have shown another lane's note, so its frame is swapped only when
    // it differs.
    if (frame && !head->isFrameDisplayed(frame)) head->setSpriteFrame(frame);
    head->setColor(look.noteTint);
    if (_skin.square)
        scaleToSize(head, 0.9f * w, 0.9f * w);
    else
        scaleToSize(head, w - 4, _noteHeight);
    head->setRotation(look.rotation);
    head->setPosition(x, headY);
    head->setVisible(true);
    if (!hold) {
        sprites.body->setVisible(false);
        sprites.tail->setVisible(false);
        return;
    }
    const float tailY = positionY(end);
    Sprite* body = sprites.body;
    SpriteFrame* bodyFrame = roll ? _rollFrame : _bodyFrame;
    if (bodyFrame && !body->isFrameDisplayed(bodyFrame)) body->setSpriteFrame(bodyFrame);
    body->setAnchorPoint(Vec2(0.5f, 0));
    // tailY - headY is negative in a rising field, which flips the body so it grows downward.
    scaleToSize(body, 0.7f * w, tailY - headY);
    body->setPosition(x, headY);
    // Example: the default body tint (200, 210, 225) dims to (117, 123, 132) while the hold is not
    // held; the tail keeps the full tint.
    body->setColor(
        held ? look.body
             : Color3B(look.body.r * kBodyDim.r / 255, look.body.g * kBodyDim.g / 255, look.body.b * kBodyDim.b / 255));
    body->setVisible(true);
    Sprite* tail = sprites.tail;
    scaleToSize(tail, 0.7f * w, 0.5f * _noteHeight);
    tail->setColor(look.body);
    tail->setPosition(x, tailY);
    tail->setVisible(true);
}

void LaneView::updateNotes() {
    const auto& notes = _layer->laneNotes();
    // This is the range in scroll units that fits the field length; a bigger speed factor shows
    // fewer units and so scrolls faster.
    const double range = kRangeUnits / speedFactor();
    _pxPerUnit = _fieldLength / range;
    _position = _cursor.position(_layer->segments(), _layer->displayTime());
    // A note leaves once it is kLeaveUnits points plus one note height past the judge line, turned
    // into scroll units.
    const double leave = _position - kLeaveUnits * _scale / std::max(1e-6, _pxPerUnit) - _noteHeight / _pxPerUnit;
    // A hold is done once it is finished or its end is past the leave mark; a tap once it is
    // judged or its start is. Only leading done notes move _first; later ones are skipped in the
    // loop.
    auto done = [&](const LaneModeLayer::LaneNote& n) {
        const HitObject* note = n.position->note;
        if (isHold(note)) return (note->judgeBits & JudgeState::Finished) != 0 || n.position->endPosition < leave;
        return (note->judgeBits & JudgeState::Judged) != 0 || n.position->startPosition < leave;
    };
    while (_first < notes.size() && done(notes[_first])) ++_first;
    int used = 0;
    for (size_t i = _first; i < notes.size(); ++i) {
        const LaneModeLayer::LaneNote& n = notes[i];
        // The break relies on start positions rising in chart order.
        if (n.position->startPosition > _position + range) break;
        if (done(n)) continue;
        // Example: a full pool of 336 entries grows to 512.
        if (static_cast<size_t>(used) >= _pool.size()) growPool(_pool.size() + _pool.size() / 2 + 8);
        const HitObject* note = n.position->note;
        const bool hold = isHold(note);
        // A hold is drawn as held only after its head was judged and while its lane is down.
        const bool held = hold && (note->judgeBits & JudgeState::Judged) && _layer->isLaneHeld(n.lane);
        placeNote(_pool[used], _skin.lanes[n.lane], n.lane, n.position->startPosition, n.position->endPosition, hold,
                  (note->flags & NoteFlag::Roll) != 0, held);
        ++used;
    }
    // Entries used last frame but not this one are hidden.
    for (int i = used; i < _used; ++i) {
        _pool[i].head->setVisible(false);
        _pool[i].body->setVisible(false);
        _pool[i].tail->setVisible(false);
    }
    _used = used;
}

void LaneView::update(float dt) {
    // This is checked first so that the later steps read the state of the new run.
    if (_seenRestarts != _layer->score().restartCount) restartView();
    takeJudgements();
    updateLanes(dt);
    updateNotes();
    updateSideBars(dt);
    _startPins.update(_layer->displayTime());
    // The pictures follow chart time, while the music bar cursor follows judge time.
    if (_bga) _bga->advanceTo(_layer->chartTime());
    _musicBar->setTime(static_cast<int32_t>(_layer->judgeTime()));
    // The glow under the notes beats with the tempo: full on the beat, half just before the next.
    const SpeedSegmentList& segments = _layer->segments();
    // Only a segment with a section gives a beat length to pulse with.
    if (!segments.empty() && segments[_cursor.segment()].section) {
        const double beat = segments[_cursor.segment()].section->msPerBeat;
        if (beat > 0) {
            double phase = std::fmod(_layer->chartTime() - segments[_cursor.segment()].start, beat);
            if (phase < 0) phase += beat;
            // Example: with a 500 ms beat, a phase of 250 gives opacity 0.75 × 255, about 191.
            _glow->setOpacity(static_cast<uint8_t>(std::lround((1 - 0.5 * phase / beat) * 255)));
        }
    }
}
