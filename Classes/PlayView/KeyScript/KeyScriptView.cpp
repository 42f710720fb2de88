/*
 * Builds the scripted key-mode field from the layer's UI script, then redraws it each frame from
 * the layer's state. init makes the field and its note layer, then builds the tilt, lanes, HUD,
 * decoration and background player in that order. Each element is placed by its script z order,
 * either in the field that the tilt turns or on the view itself. Each update first resets the view
 * if the score's restart count changed. It then shows new judgements, mirrors each lane's held
 * state, lays out visible notes from per-lane sprite pools, eases the combo pop, and moves the
 * progress bar, music bar and background. Counters for the first live note, judgements seen and
 * restarts seen mean each frame handles only what changed.
 */
#include "KeyScriptView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/CCDirector.h"
#include "BGAPlayer.h"
#include "GlobalConfigBase.h"
#include "HitObject.h"
#include "JudgeCodes.h"
#include "KeyModeLayer.h"
#include "PlayInfo.h"
#include "PlayKit/MusicBar.h"
#include "PlayKit/ScoreSprite.h"
#include "PlayKit/StateAnimator.h"
#include "Readers/ChartBMS.h"
#include "renderer/Renderer.h"
#include "Score.h"
#include "Script/UIS.h"
#include "Script/UISBuilder.h"
#include "VtChart.h"
#include "Widgets/NumberFormat.h"
#include "Widgets/NumberSprite.h"
#include "Widgets/ProgressBar.h"

using namespace cocos2d;

namespace {

// Element ids of the script's play elements; per-lane ids add the lane number (from 1).
enum Element : int {
    // Lane n's element uses the base plus n: lane 3's hit effect is 43 and its judgement picture
    // is 83.
    kKey = 0,
    kNote = 20,
    kHit = 40,
    kPress = 60,
    kJudge = 80,
    kGaugeFirst = 120,
    kGaugeLast = 121,
    kScoreGauge = 122,
    kComboNumber = 123,
    kAccuracyNumber = 124,
    kScoreNumber = 125,
    kBga = 127,
    kProgress = 129,
    kEarly = 131,
    kLate = 132,
    kMusicBar = 133,
    kPause = 134,
};

// Elements with a z order in this range go into the field, so the tilt turns them with the notes.
constexpr int kFieldFirstZ = 1;
constexpr int kFieldLastZ = 98;
// The note layer sits in the field at this z, so field elements below 10 draw under the notes and
// those above draw over them.
constexpr int kNotesZ = 10;
constexpr int kFieldZ = 1;
constexpr int kBodyZ = 0;
constexpr int kHeadZ = 1;
constexpr size_t kNotesPerLane = 32;  // pool entries made at the start, per lane
constexpr int kHitStates = 3;         // single hit, hold loop, hold end
constexpr double kLeavePart = 0.12;   // notes run on past the judge point by this part of the path
// A combo change pops the number to 1.1 times its scale and settles it back over 0.16 s.
constexpr float kComboPop = 1.1f;
constexpr float kComboSettle = 0.16f;
constexpr float kBodyWidth = 0.8f;  // a hold body's width in head widths
// A hold body is tinted this grey while it is not held, and white while held.
const Color3B kBodyIdle(170, 170, 170);
constexpr unsigned kScoreRounding = kRoundFlipNegative;
constexpr unsigned kComboRounding = kRoundFlipNegative | kRoundAlways;
constexpr double kPi = 3.14159265358979;

bool isHold(const HitObject* note) { return (note->flags & NoteFlag::Hold) != 0; }

int paramInt(UISNode* node, int type, int fallback) {
    UISParam* p = node ? node->getParam(type) : nullptr;
    return p ? p->_intValue : fallback;
}

// The scale that draws the frame at the size (a zero side keeps the aspect).
Vec2 scaleFor(SpriteFrame* frame, const Vec2& size) {
    // A missing frame, a frame without area, or a size with no positive side draws at the frame's
    // own size; a 64×32 frame at size (128, 0) scales by 2 on both axes.
    if (!frame) return Vec2(1, 1);
    const Size& content = frame->getOriginalSize();
    if (content.width <= 0 || content.height <= 0) return Vec2(1, 1);
    if (size.x <= 0 && size.y <= 0) return Vec2(1, 1);
    if (size.x <= 0) return Vec2(size.y / content.height, size.y / content.height);
    if (size.y <= 0) return Vec2(size.x / content.width, size.x / content.width);
    return Vec2(size.x / content.width, size.y / content.height);
}

// Degrees turning a sprite's up direction onto the direction (clockwise, as the engine turns).
float degreesOf(const Vec2& d) { return static_cast<float>(std::atan2(d.x, d.y) * 180 / kPi); }

}  // namespace

// A failed init deletes the view and returns null; otherwise the view is autoreleased, so the
// parent it is added to keeps it alive.
KeyScriptView* KeyScriptView::create(KeyModeLayer* layer) {
    auto* view = new KeyScriptView();
    if (!view->init(layer)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

KeyScriptView::~KeyScriptView() {
    // The wide culling of a tilted field ends with the field.
    if (_tilted) Director::getInstance()->getRenderer()->setVerticalCullingFactor(1.0f);
}

bool KeyScriptView::init(KeyModeLayer* layer) {
    if (!Node::init()) return false;
    _layer = layer;
    const Size& size = layer->viewSize();
    setContentSize(size);
    // The note layer is a child of the field, so the tilt's rotation and stretch apply to the
    // notes too.
    _field = Node::create();
    _field->setContentSize(size);
    addChild(_field, kFieldZ);
    _notes = Node::create();
    _notes->setContentSize(size);
    // Anchored at zero with its origin at the field's origin, the note layer's coordinates equal
    // the field's, which is what the script's path points use.
    _notes->setAnchorPoint(Vec2::ZERO);
    _notes->setPosition(Vec2::ZERO);
    _field->addChild(_notes, kNotesZ);
    // The tilt is set before any element is placed, so that every element added to the field is
    // turned.
    buildTilt();
    buildLanes();
    buildHud();
    buildDecoration();
    buildBga();
    scheduleUpdate();
    return true;
}

void KeyScriptView::place(Node* widget, UISNode* node) {
    node->_widget = widget;
    // The widget is recorded on its script node, so decoration children can attach to it later.
    UISParam* z = node->getParam(kParamZOrder);
    // A missing z order places the widget on the view at z 0, outside the tilt.
    if (z && z->_intValue >= kFieldFirstZ && z->_intValue <= kFieldLastZ)
        _field->addChild(widget, z->_intValue);
    else
        addChild(widget, z ? z->_intValue : 0);
}

Node* KeyScriptView::build(int id, Node* widget) {
    // A null widget from a failed creator passes through unplaced, so callers can wrap any creator
    // call.
    if (widget) place(widget, _layer->script().findNodeByKey(id));
    return widget;
}

void KeyScriptView::buildTilt() {
    UIS& script = _layer->script();
    // The tilt is on only when the tilted setting is exactly 1.
    if (script.getSetting(kSettingTilted) != 1) return;
    _angle = static_cast<float>(script.getSetting(kSettingAngle));
    // A script angle of 0 takes the player's column angle from the global config, read under the
    // config lock.
    if (_angle == 0) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        _angle = GlobalConfigBase::getInstance()->columnDeg;
    }
    // The turned field is stretched so that its top stays at the top of the screen.
    Director* director = Director::getInstance();
    const double height = getContentSize().height;
    // a is the angle from the eye to the half-height; t is the tilt in radians, negated. At an
    // angle of 0, t is 0 and the stretch is cos(a)/cos(-a) = 1.
    const double a = std::atan(height * 0.5 / director->getZEye());
    const double t = _angle * -kPi / 180;
    _field->setScaleY(static_cast<float>(std::cos(a) / std::cos(t - a)));
    _field->setRotation3D(Vec3(-_angle, 0, 0));
    // Culling is widened while the tilt lasts, and the destructor sets it back to 1.
    director->getRenderer()->setVerticalCullingFactor(kTiltCullingFactor);
    _tilted = true;
}

void KeyScriptView::buildLanes() {
    UIS& script = _layer->script();
    const int keys = _layer->keyCount();
    _lanes.resize(keys);
    _shown.assign(keys, 0);
    int judgements = 0;
    for (int i = 0; i < keys; ++i) {
        Lane& lane = _lanes[i];
        const int n = i + 1;
        if (StateAnimator* press = UISBuilder::createStateAnimator(script.findNodeByKey(kPress + n))) {
            // The press effect's first state stays shown after it finishes, so the press look
            // holds while the key is down; it is hidden until the first press.
            press->getState(0)->keepVisible = true;
            press->setVisible(false);
            lane.press = static_cast<StateAnimator*>(build(kPress + n, press));
        }
        if (UISNode* node = script.findNodeByKey(kKey + n)) {
            // Frames 1 and 2 of the key element are its up and down looks, swapped by setHeld.
            lane.keyUp = UISBuilder::getSpriteFrame(1, node);
            lane.keyDown = UISBuilder::getSpriteFrame(2, node);
            lane.key = dynamic_cast<Sprite*>(build(kKey + n, UISBuilder::createNode(node)));
        }
        StateAnimator* hit = UISBuilder::createStateAnimator(script.findNodeByKey(kHit + n));
        // A hit effect is used only with exactly three states; the hold-loop state repeats without
        // end.
        if (hit && hit->getStateCount() == kHitStates) {
            hit->getState(1)->loopCount = -1;
            hit->setVisible(false);
            lane.hit = static_cast<StateAnimator*>(build(kHit + n, hit));
        }
        buildNotePath(lane, script.findNodeByKey(kNote + n));
        if (ScoreSprite* judgement = UISBuilder::createScoreSprite(script.findNodeByKey(kJudge + n))) {
            lane.judgement = static_cast<ScoreSprite*>(build(kJudge + n, judgement));
            _sharedJudgement = lane.judgement;
            ++judgements;
        }
    }
    // When exactly one lane has a judgement picture, that picture is shared by all lanes;
    // otherwise each lane shows only its own, if it has one.
    if (judgements != 1) _sharedJudgement = nullptr;
    // The pools hold as many notes as a lane shows at once, at most a few dozen.
    std::vector<size_t> perLane(keys, 0);
    // Pools start at the lane's note count, capped at 32: a lane with 10 notes gets 10 entries,
    // and one with 500 gets 32. updateNotes grows them when more show at once.
    for (const auto& note : _layer->laneNotes())
        if (note.lane < keys) ++perLane[note.lane];
    for (int i = 0; i < keys; ++i) growPool(_lanes[i], std::min(perLane[i], kNotesPerLane));
}

void KeyScriptView::buildNotePath(Lane& lane, UISNode* node) {
    NotePath& path = lane.path;
    // Frames 1, 2 and 3 are the head, body and tail; a missing tail frame draws the head again.
    path.head = UISBuilder::getSpriteFrame(1, node);
    path.body = UISBuilder::getSpriteFrame(2, node);
    path.tail = UISBuilder::getSpriteFrame(3, node);
    if (!path.tail) path.tail = path.head;
    UISParam* appear = node ? node->getParam(kParamPosition) : nullptr;
    // The first position is the appear point and the second the judge point, which falls back to
    // the appear point.
    UISParam* judge = node ? node->getParam(kParamPosition + 1) : nullptr;
    path.appear = appear ? appear->_point : Vec2::ZERO;
    path.judge = judge ? judge->_point : path.appear;
    UISParam* size = node ? node->getParam(kParamSize) : nullptr;
    // The first size is the note's size at the judge point and the second its size at the appear
    // point, which falls back to the judge size.
    UISParam* far = node ? node->getParam(kParamSize + 1) : nullptr;
    path.judgeScale = size ? scaleFor(path.head, size->_point) : Vec2(1, 1);
    path.appearScale = far ? scaleFor(path.head, far->_point) : path.judgeScale;
    // The turn follows the direction from the judge point to the appear point: an appear point
    // straight above gives 0 degrees, and a path of one point gives 0.
    path.rotation = path.appear == path.judge ? 0 : degreesOf(path.appear - path.judge);
}

void KeyScriptView::buildHud() {
    UIS& script = _layer->script();
    auto number = [&](int id, const char* format, int mode) {
        auto* n = static_cast<DynamicNumberSprite*>(UISBuilder::createNumberSprite(script.findNodeByKey(id)));
        if (!n) return n;
        n->setFormat(format, mode);
        build(id, n);
        return n;
    };
    _accuracy = number(kAccuracyNumber, "%.2f%%", kNumberFloat);
    _combo = number(kComboNumber, "%d", kNumberInteger);
    _score = number(kScoreNumber, "%d", kNumberInteger);
    // The combo's starting vertical scale is the base that the pop multiplies.
    if (_combo) _comboScale = _combo->getScaleY();
    auto marker = [&](int id) {
        StateAnimator* animator = UISBuilder::createStateAnimator(script.findNodeByKey(id));
        if (animator) animator->setVisible(false);
        return static_cast<StateAnimator*>(build(id, animator));
    };
    // The early and late markers are hidden until a judgement plays them.
    _early = marker(kEarly);
    _late = marker(kLate);
    auto bar = [&](int id) {
        auto* made = static_cast<ProgressBar*>(build(id, UISBuilder::createProgressBar(script.findNodeByKey(id))));
        if (made) made->scheduleUpdate();  // a bar moves towards its target on its own frame update
        return made;
    };
    // The score gauge comes first, then gauge ids counted up from kGaugeFirst until the first
    // missing one, so 121 without 120 adds neither.
    if (ProgressBar* gauge = bar(kScoreGauge)) _gauges.push_back(gauge);
    for (int id = kGaugeFirst; id <= kGaugeLast; ++id) {
        ProgressBar* gauge = bar(id);
        if (!gauge) break;
        _gauges.push_back(gauge);
    }
    _progress = bar(kProgress);
    _musicBar =
        static_cast<MusicBarSprite*>(build(kMusicBar, UISBuilder::createMusicBar(script.findNodeByKey(kMusicBar))));
    _pause = build(kPause, UISBuilder::createNode(script.findNodeByKey(kPause)));
}

void KeyScriptView::buildDecoration() {
    UIS& script = _layer->script();
    // Each node of the unnamed group becomes decoration.
    for (UISNode* node : script.getGroupNodes("")) {
        Node* widget = UISBuilder::createNode(node);
        if (!widget) continue;
        node->_widget = widget;
        // A node whose named parent is found and accepts it is attached there; any other node is
        // placed by its own z order.
        if (!node->_parent.empty() && UISBuilder::attachToParent(node, script.findNode(node->_parent))) continue;
        place(widget, node);
    }
}

// The player takes the element's size and place (the whole view, centred, for
// what the script leaves out); only a BMS chart with background events gets one.
void KeyScriptView::buildBga() {
    auto* bms = dynamic_cast<ChartBMS*>(_layer->chart());
    UISNode* node = _layer->script().findNodeByKey(kBga);
    if (!bms || !node || bms->getBgaItems().empty()) return;
    const Size& view = getContentSize();
    Size size = view;
    // Only the positive sides of the size replace the view's: (640, 0) gives a width of 640 and
    // the view's height.
    if (UISParam* area = node->getParam(kParamSize)) {
        if (area->_point.x > 0) size.width = area->_point.x;
        if (area->_point.y > 0) size.height = area->_point.y;
    }
    _bga = BGAPlayer::create();
    _bga->setContentSize(size);
    _bga->setAnchorPoint(Vec2(0.5f, 0.5f));
    _bga->setPosition(view.width / 2, view.height / 2);
    // The script's own parameters are applied after the centred defaults, so they override them.
    UISBuilder::applyNodeParams(_bga, node);
    place(_bga, node);
    _bga->load(bms->getBgaItems(), bms->getFolder());
}

void KeyScriptView::growPool(Lane& lane, size_t count) {
    const NotePath& path = lane.path;
    while (lane.pool.size() < count) {
        // Each pool entry is three sprites, all hidden until placeNote shows them.
        NoteSprites sprites{Sprite::create(), Sprite::create(), Sprite::create()};
        if (path.head) sprites.head->setSpriteFrame(path.head);
        if (path.body) sprites.body->setSpriteFrame(path.body);
        if (path.tail) sprites.tail->setSpriteFrame(path.tail);
        // The body is anchored at its bottom centre, so it grows from the head along the turn that
        // placeNote sets.
        sprites.body->setAnchorPoint(Vec2(0.5f, 0));
        for (Sprite* s : {sprites.body, sprites.head, sprites.tail}) {
            s->setVisible(false);
            s->setRotation(path.rotation);
            // The body draws under the head and tail inside the note layer.
            _notes->addChild(s, s == sprites.body ? kBodyZ : kHeadZ);
        }
        lane.pool.push_back(sprites);
    }
}

ScoreSprite* KeyScriptView::getJudgement(int lane) const {
    // A shared judgement picture takes precedence over the lane's own.
    return _sharedJudgement ? _sharedJudgement : _lanes[lane].judgement;
}

size_t KeyScriptView::poolSize() const {
    size_t total = 0;
    for (const Lane& lane : _lanes) total += lane.pool.size();
    return total;
}

int KeyScriptView::visibleNoteCount() const {
    size_t total = 0;
    // used counts the pool entries placed in the last updateNotes.
    for (const Lane& lane : _lanes) total += lane.used;
    return static_cast<int>(total);
}

std::vector<Vec2> KeyScriptView::notePlaces(int lane) const {
    std::vector<Vec2> places;
    const Lane& l = _lanes[lane];
    for (size_t i = 0; i < l.used; ++i) places.push_back(l.pool[i].head->getPosition());
    return places;
}

double KeyScriptView::speedFactor() const {
    VtChart* chart = _layer->chart();
    const double level = chart ? chart->getSpeed() : 0;
    // The speed level grows the speed exponentially: level 0 gives 1 and level 10 gives about
    // 1.65, times the rate scale and times 0.7 when tilted. A larger factor shortens the range to
    // the horizon, so notes cross it faster.
    return std::exp(0.05 * level) * _layer->speedScale() * (_tilted ? kTiltSpeedScale : 1.0);
}

Vec2 KeyScriptView::pathPoint(int lane, double position) const {
    const NotePath& path = _lanes[lane].path;
    const double span = _horizon - _position;
    // g is 0 at the judge point and 1 at the horizon, so a position halfway there lands on the
    // midpoint. Positions past the judge point give a negative g and run beyond it, and an empty
    // span puts everything at the judge point.
    const float g = span > 0 ? static_cast<float>((position - _position) / span) : 0.0f;
    return path.judge + (path.appear - path.judge) * g;
}

void KeyScriptView::setHeld(Lane& lane, bool held) {
    // An unchanged state returns at once, so effects are not restarted on every frame.
    if (lane.held == held) return;
    lane.held = held;
    if (lane.key && lane.keyUp && lane.keyDown) lane.key->setSpriteFrame(held ? lane.keyDown : lane.keyUp);
    if (held) {
        if (lane.press) lane.press->play(0);
        return;
    }
    // On release, the press effect plays its second state or hides, and the hit effect moves to
    // hold-end only through playIfCurrent with the hold-loop state.
    if (lane.press) lane.press->playOrHide(1, 0);
    if (lane.hit) lane.hit->playIfCurrent(2, 1);
}

void KeyScriptView::restartView() {
    _seenRestarts = _layer->score().restartCount;
    // The judgement list restarts with the play, so it is read again from the start, as are the
    // first live note and the scroll cursor.
    _seenJudgements = 0;
    _first = 0;
    _cursor.reset();
    for (Lane& lane : _lanes) {
        // Forcing held to true makes the following setHeld(false) pass its change check, so every
        // lane takes its released look.
        lane.held = true;
        setHeld(lane, false);
        if (lane.judgement) lane.judgement->hideJudge();
    }
    if (_musicBar) {
        MusicBar* bar = _musicBar->getBar();
        // The music bar gets the chart's notes once; later restarts only clear its judgements.
        if (!bar->notesComplete()) {
            VtChart* chart = _layer->chart();
            const auto& notes = _layer->laneNotes();
            if (!notes.empty()) _musicBar->setRange(notes.front().position->note->start.time, chart->lastNoteEnd);
            for (const auto& note : notes) bar->addNote(note.position->note->start.time);
            bar->finishNotes();
        } else {
            bar->resetJudgements();
        }
    }
    if (_bga) _bga->reset();
    refreshHud(true);
}

void KeyScriptView::refreshHud(bool atOnce) {
    Score& score = _layer->score();
    const uint32_t combo = score.getCombo();
    if (_score) _score->setNumber(static_cast<int>(score.getScore()), kScoreRounding, atOnce);
    if (_accuracy) _accuracy->rollTo(atOnce, score.computeAccuracy());
    if (_combo) {
        _combo->setNumber(static_cast<int>(combo), kComboRounding, atOnce);
        // Only a gradual update that changes the combo restarts the pop. _comboAge starts huge, so
        // nothing pops before the first change.
        if (!atOnce && combo != _shownCombo) _comboAge = 0;
    }
    _shownCombo = combo;
    for (ProgressBar* gauge : _gauges) gauge->setPercent(atOnce, score.getGauge());
}

void KeyScriptView::takeJudgements() {
    const auto& judgements = _layer->judgements();
    const auto& marks = _layer->judgementMarks();
    // A list shorter than the count already seen means it was restarted, so it is read from the
    // start.
    if (judgements.size() < _seenJudgements) _seenJudgements = 0;
    if (_seenJudgements == judgements.size()) return;
    for (size_t i = _seenJudgements; i < judgements.size(); ++i) {
        const int code = judgements[i].second;
        // Codes after kJudgeMissEarly, and marks on lanes this view lacks, are skipped entirely.
        if (code > kJudgeMissEarly || marks[i].lane >= _lanes.size()) continue;
        Lane& lane = _lanes[marks[i].lane];
        if (ScoreSprite* judgement = _sharedJudgement ? _sharedJudgement : lane.judgement)
            judgement->showJudge(code / 2);
        if (_musicBar) _musicBar->getBar()->addJudgement(marks[i].noteTime, code);
        // Misses show a judgement and a music bar mark, but no hit effect or marker.
        if (code >= kJudgeMiss) continue;
        if (lane.hit) {
            switch (marks[i].part) {
                case KeyModeLayer::kTap: lane.hit->play(0); break;
                case KeyModeLayer::kHoldHead: lane.hit->play(1); break;
                case KeyModeLayer::kHoldEnd: lane.hit->playIfCurrent(2, 1); break;
            }
        }
        // Codes below kJudgeCool show no marker; among the rest, odd codes play the early marker
        // and even codes the late one.
        if (code < kJudgeCool) continue;
        if (StateAnimator* marker = code % 2 ? _early : _late) marker->play(0);
    }
    _seenJudgements = judgements.size();
    refreshHud(false);
}

void KeyScriptView::placeOnPath(Sprite* sprite, const NotePath& path, double position) {
    const double span = _horizon - _position;
    const float g = span > 0 ? static_cast<float>((position - _position) / span) : 0.0f;
    sprite->setPosition(path.judge + (path.appear - path.judge) * g);
    // The scale is interpolated with the same g as the position: at g 0.5 it lies midway between
    // the judge and appear scales.
    const Vec2 scale = path.judgeScale + (path.appearScale - path.judgeScale) * g;
    sprite->setScale(scale.x, scale.y);
}

void KeyScriptView::placeNote(Lane& lane, NoteSprites& sprites, double start, double end, bool hold, bool held) {
    const NotePath& path = lane.path;
    // A held hold keeps its head on the judge point while its body runs out.
    placeOnPath(sprites.head, path, held ? std::max(start, _position) : start);
    sprites.head->setVisible(true);
    if (!hold || !path.body) {
        sprites.body->setVisible(false);
        sprites.tail->setVisible(false);
        return;
    }
    // A tail beyond the horizon waits at the appear point.
    placeOnPath(sprites.tail, path, std::min(end, _horizon));
    sprites.tail->setVisible(true);
    const Vec2 from = sprites.head->getPosition();
    const Vec2 along = sprites.tail->getPosition() - from;
    Sprite* body = sprites.body;
    const Size& content = body->getContentSize();
    // The body is 0.8 of the head's drawn width, with its length stretched to the distance from
    // head to tail.
    const float width = kBodyWidth * sprites.head->getContentSize().width * sprites.head->getScaleX();
    body->setPosition(from);
    // A zero-length body keeps the path's turn, as there is no direction to follow.
    body->setRotation(along.isZero() ? path.rotation : degreesOf(along));
    if (content.width > 0 && content.height > 0) body->setScale(width / content.width, along.length() / content.height);
    body->setColor(held ? Color3B::WHITE : kBodyIdle);
    body->setVisible(true);
}

void KeyScriptView::updateNotes() {
    const auto& notes = _layer->laneNotes();
    _position = _cursor.position(_layer->segments(), _layer->displayTime());
    _horizon = _position + kRangeUnits / speedFactor();
    // Notes stay drawn until they are 12% of the range past the judge point: at factor 1 the range
    // is 632.5 units, so they go 75.9 units behind it.
    const double leave = _position - kLeavePart * (_horizon - _position);
    auto done = [&](const LaneModeLayer::LaneNote& n) {
        const HitObject* note = n.position->note;
        if (isHold(note)) return (note->judgeBits & JudgeState::Finished) != 0 || n.position->endPosition < leave;
        return (note->judgeBits & JudgeState::Judged) != 0 || n.position->startPosition < leave;
    };
    while (_first < notes.size() && done(notes[_first])) ++_first;
    for (size_t l = 0; l < _lanes.size(); ++l) {
        _shown[l] = _lanes[l].used;
        _lanes[l].used = 0;
    }
    for (size_t i = _first; i < notes.size(); ++i) {
        const LaneModeLayer::LaneNote& n = notes[i];
        // The scan ends at the first note whose start lies beyond the horizon.
        if (n.position->startPosition > _horizon) break;
        if (n.lane >= _lanes.size() || done(n)) continue;
        Lane& lane = _lanes[n.lane];
        // A full pool grows by half plus 4, so 32 entries become 52.
        if (lane.used >= lane.pool.size()) growPool(lane, lane.pool.size() + lane.pool.size() / 2 + 4);
        const HitObject* note = n.position->note;
        const bool hold = isHold(note);
        // A hold is drawn held only when its head was judged and its lane is held now.
        const bool held = hold && (note->judgeBits & JudgeState::Judged) && _layer->isLaneHeld(n.lane);
        placeNote(lane, lane.pool[lane.used], n.position->startPosition, n.position->endPosition, hold, held);
        ++lane.used;
    }
    for (size_t l = 0; l < _lanes.size(); ++l) {
        Lane& lane = _lanes[l];
        // Only the entries that showed last frame but not this one are hidden, so untouched
        // sprites cost nothing.
        for (size_t i = lane.used; i < _shown[l]; ++i) {
            lane.pool[i].head->setVisible(false);
            lane.pool[i].body->setVisible(false);
            lane.pool[i].tail->setVisible(false);
        }
    }
}

void KeyScriptView::update(float dt) {
    // The restart is handled first, so that takeJudgements reads from the start of the new list.
    if (_seenRestarts != _layer->score().restartCount) restartView();
    takeJudgements();
    // The held state is mirrored after the judgements, so a release ends a hold-loop hit effect
    // that a judgement may have just started.
    for (size_t i = 0; i < _lanes.size(); ++i) setHeld(_lanes[i], _layer->isLaneHeld(static_cast<int>(i)));
    updateNotes();
    if (_combo && _comboAge < kComboSettle) {
        _comboAge += dt;
        const float t = std::min(1.0f, _comboAge / kComboSettle);
        // The pop eases linearly from 1.1 to 1 times the base scale: at 0.08 s it is 1.05 times.
        _combo->setScale(_comboScale * (kComboPop + (1 - kComboPop) * t));
    }
    const double end = _layer->chart() ? _layer->chart()->lastNoteEnd : 0;
    const double display = _layer->displayTime();
    // The progress bar moves only while the play runs and the chart has a positive end time.
    if (_progress && !_layer->isPaused() && end > 0) _progress->setPercent(false, static_cast<float>(display / end));
    if (_musicBar) _musicBar->setTime(static_cast<int32_t>(_layer->judgeTime()));
    if (_bga) _bga->advanceTo(_layer->chartTime());
}
