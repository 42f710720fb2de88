/*
 * Draws the pad field from a PadModeLayer's state, polled each frame in update. init builds four
 * sprites per cell on a PadGrid of the visible size. update first checks for a new attempt and
 * resets its per-note state, then reads new judgements into bursts and works out which notes are
 * held or done. It then draws markers and hold bars, then bursts and key highlights. _done, _first
 * and _seenJudgements carry progress from frame to frame and are reset together at each new
 * attempt.
 */
#include "PadView.h"

#include <algorithm>

#include "JudgeBase.h"
#include "JudgeCodes.h"
#include "PadModeLayer.h"
#include "PlayInfo.h"
#include "PlayKit/HPBarPad.h"
#include "Score.h"
#include "Script/UISSheets.h"

using cocos2d::Color3B;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

const Color3B kPadAccent(255, 90, 158);
// drawBursts keeps a cell's key lit while its burst is younger than this.
constexpr double kKeyDown = 90;
constexpr int kStartPinZ = 31;  // ms a cell's key looks pressed after a judgement

// The z values passed in set draw order: key 1, hold 2, marker 3, burst 4.
Sprite* addCellSprite(cocos2d::Node* parent, const char* frame, int z, float size) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setScaledWidth(size);
    parent->addChild(sprite, z);
    return sprite;
}

bool isHold(const HitObject* note) { return note->flags & NoteFlag::Hold; }

}  // namespace

// Deletes the view if init fails; on success it is autoreleased, so whoever adds it to the scene
// keeps it alive.
PadView* PadView::create(PadModeLayer* layer, const cocos2d::Size& visible) {
    auto* view = new PadView();
    if (!view->init(layer, visible)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PadView::init(PadModeLayer* layer, const cocos2d::Size& visible) {
    if (!layer || !Node::init()) return false;
    _layer = layer;
    _hidden = layer->info() && (layer->info()->mods & kModHide);
    setContentSize(visible);
    // Built from the same size the layer passes from fieldSize, so the cells sit where onTouch
    // finds them.
    _grid = PadGrid(visible);
    uissheets::loadSheet("play-pad");
    buildHud(visible);
    _startPins.attach(this);
    for (int i = 0; i < kCells; ++i) {
        Cell& cell = _cells[i];
        const Vec2 centre = cellCentre(i);
        cell.key = addCellSprite(this, "pad-key.png", 1, _grid.cell);
        cell.marker = addCellSprite(this, "pad-marker.png", 3, 0.9f * _grid.cell);
        cell.hold = addCellSprite(this, "pad-hold.png", 2, 0.8f * _grid.cell);
        cell.burst = addCellSprite(this, "pad-hit.png", 4, _grid.cell);
        cell.key->setPosition(centre);
        cell.marker->setPosition(centre);
        cell.marker->setColor(kPadAccent);
        // Anchored at its bottom centre 0.4 cell below the centre, so at full height 0.8 cell the
        // bar spans the cell's middle and shrinks downward.
        cell.hold->setAnchorPoint(Vec2(0.5f, 0));
        cell.hold->setPosition(centre.x, centre.y - 0.4f * _grid.cell);
        cell.hold->setColor(kPadAccent);
        cell.burst->setPosition(centre);
        // These stay hidden until drawNotes or drawBursts shows them.
        cell.marker->setVisible(false);
        cell.hold->setVisible(false);
        cell.burst->setVisible(false);
    }
    scheduleUpdate();
    return true;
}

void PadView::buildHud(const cocos2d::Size& visible) {
    // Landscape: the numbers in the margins beside the grid, the music bar
    // along its left edge. Otherwise above the grid.
    const float s = std::min(visible.width, visible.height) / 720;
    HudLayout layout;
    const float top = _layer->topInset();
    layout.gaugeHeight = 26 * s;
    if (visible.width > visible.height) {
        layout.centreX = _grid.left / 2;
        layout.comboHeight = std::min(64 * s, 0.3f * _grid.left);
        layout.comboY = 0.55f * visible.height;
        layout.judgeY = 0.3f * visible.height;
        layout.judgeWidth = std::min(220 * s, 0.9f * _grid.left);
        layout.scoreX = visible.width - _grid.left / 2;
        layout.scoreTop = visible.height - top - 70 * s;
    } else {
        // band is the height above the grid. At 720x1280 the grid is 720 high and band 560, so the
        // combo sits at y 720 + 252 = 972.
        const float band = visible.height - 4 * _grid.cell;
        layout.centreX = visible.width / 2;
        layout.comboHeight = std::min(64 * s, 0.3f * band);
        layout.comboY = 4 * _grid.cell + 0.45f * band;
        layout.judgeY = 4 * _grid.cell + 0.05f * band;
        layout.judgeWidth = 220 * s;
        layout.scoreX = visible.width / 2;
        layout.scoreTop = visible.height - top - 10 * s;
    }
    // The music bar is given the view's height as its length, turned by -90 and placed 12s left of
    // the grid's left edge.
    _hud.build(this, layout, {cocos2d::Size(visible.height, 24 * s), Vec2(_grid.left - 12 * s, 0), -90}, 10);
    auto* gauge = _hud.hud()->getGauge();
    // The gauge hangs from its top right corner, 16s in from the right edge and below the top
    // inset.
    gauge->setAnchorPoint(Vec2(1, 1));
    gauge->setPosition(visible.width - 16 * s, visible.height - top - 16 * s);
}

Vec2 PadView::cellCentre(int cell) const { return _grid.centre(cell); }

// Early and late codes share a colour; every other code gets red.
Color3B PadView::judgementColour(int code) {
    switch (code) {
        case kJudgeBest:
        case kJudgeBestEarly: return Color3B(56, 200, 255);
        case kJudgeCool:
        case kJudgeCoolEarly: return Color3B(90, 214, 125);
        case kJudgeGood:
        case kJudgeGoodEarly: return Color3B(255, 181, 71);
        default: return Color3B(255, 93, 93);
    }
}

void PadView::update(float) {
    const double now = _layer->judgeTime();
    // On the first frame _done is still empty, so it differs from the note count and forces this
    // reset.
    if (_hud.startsAttempt(_layer->score()) || _done.size() != _layer->positions().size()) {
        // A new attempt: every note open again.
        _done.assign(_layer->positions().size(), 0);
        _first = 0;
        _seenJudgements = 0;
        for (Cell& cell : _cells) cell.burstTime = -1e9;
        // The bar is filled with note start times only once.
        if (!_hud.barFilled() && !_layer->positions().empty()) {
            std::vector<int32_t> times;
            for (const NoteScrollPosition& position : _layer->positions()) times.push_back(position.note->start.time);
            _hud.fillBar(times, times.front(), times.back(), times.back());
        }
        placeStartPins();
    }
    _lastTime = now;
    // Order matters: judgements first, then note states, then drawNotes, which sets holdSet that
    // drawBursts reads.
    takeJudgements(now);
    noteDone();
    drawNotes(now);
    drawBursts(now);
    _startPins.update(_layer->displayTime());
    _hud.refresh(_layer->score(), now);
}

void PadView::placeStartPins() {
    // Every note that starts with the first one, on its cell.
    _startPins.clear();
    const NoteScrollList& positions = _layer->positions();
    // Nothing is pinned without notes, without play info or with startHints off.
    if (positions.empty() || !_layer->info() || !_layer->info()->startHints) return;
    const int32_t first = positions.front().note->start.time;
    for (const NoteScrollPosition& position : positions) {
        // Only the leading run of notes sharing the first start time is pinned.
        if (position.note->start.time != first) break;
        const int cell = static_cast<const HitObjectPad*>(position.note)->playStartCell % kCells;
        _startPins.place(_cells[cell].marker->getPosition(), 0.5f * _grid.cell, kStartPinZ);
    }
}

void PadView::takeJudgements(double now) {
    // Each judgement bursts its cell in its colour and marks the music bar.
    const auto& judgements = _layer->judgements();
    const auto& marks = _layer->judgementMarks();
    // The cursor stops at the shorter of the two lists, so a judgement whose mark has not arrived
    // waits for a later frame.
    for (; _seenJudgements < judgements.size() && _seenJudgements < marks.size(); ++_seenJudgements) {
        const int code = judgements[_seenJudgements].second;
        const auto& mark = marks[_seenJudgements];
        _hud.judged(code, mark.noteTime);
        // Codes above kJudgeMissEarly, or a lane off the grid, mark the bar but burst nothing.
        if (code > kJudgeMissEarly || mark.lane >= kCells) continue;
        Cell& cell = _cells[mark.lane];
        cell.burstTime = now;
        cell.burst->setColor(judgementColour(code));
    }
}

void PadView::noteDone() {
    // Which notes are held (head judged) and which are done with.
    const NoteScrollList& positions = _layer->positions();
    // Only notes starting within 1000 ms after the last frame time are checked.
    for (size_t i = _first; i < positions.size() && positions[i].start <= _lastTime + 1000; ++i) {
        const HitObject* note = positions[i].note;
        // A hold is done only when Finished; while just its head is judged it stays 1 and shows
        // its draining bar.
        if (note->judgeBits & (isHold(note) ? JudgeState::Finished : JudgeState::Judged))
            _done[i] = 2;
        else if (note->judgeBits & JudgeState::Judged)
            _done[i] = 1;
    }
    while (_first < positions.size() && _done[_first] == 2) ++_first;
}

void PadView::drawNotes(double now) {
    // The first open note of each cell shows: its marker closing in while it
    // comes, its bar draining while it is held.
    const NoteScrollList& positions = _layer->positions();
    const double approach = _layer->approachTime();
    // Flags cleared each frame; the first note reaching a cell claims it, so later notes on that
    // cell wait.
    for (Cell& cell : _cells) cell.markerSet = cell.holdSet = false;
    for (size_t i = _first; i < positions.size() && positions[i].start <= now + approach; ++i) {
        if (_done[i] == 2) continue;
        const HitObject* note = positions[i].note;
        Cell& cell = _cells[static_cast<const HitObjectPad*>(note)->playStartCell % kCells];
        if (cell.markerSet || cell.holdSet) continue;
        if (_done[i] == 1) {
            // For a hold from 1000 to 2000 at now 1500, left is 0.5 and the bar is 0.4 cell high.
            // The floor of 1 keeps a zero-length hold from dividing by zero.
            const double span = std::max(1, note->end.time - note->start.time);
            const double left = std::clamp((note->end.time - now) / span, 0.0, 1.0);
            cell.hold->setScaledSize(0.8f * _grid.cell * 0.25f, static_cast<float>(0.8 * _grid.cell * left));
            cell.holdSet = true;
            continue;
        }
        // With approach 750, start 1000 and now 625, progress is 0.5: width is 0.675 of 0.9 cell
        // and opacity 167.
        const double progress = std::clamp(1 - (positions[i].start - now) / approach, 0.0, 1.0);
        cell.marker->setScaledWidth(static_cast<float>(0.9 * _grid.cell * (0.35 + 0.65 * progress)));
        // With Hide the marker is gone well before its note: it shows the first half of the approach.
        const double shown = _hidden ? std::clamp((0.6 - progress) / 0.2, 0.0, 1.0) : 1.0;
        cell.marker->setOpacity(static_cast<uint8_t>((80 + 175 * progress) * shown));
        cell.markerSet = true;
    }
    for (Cell& cell : _cells) {
        cell.marker->setVisible(cell.markerSet);
        cell.hold->setVisible(cell.holdSet);
    }
}

void PadView::drawBursts(double now) {
    for (Cell& cell : _cells) {
        const double age = now - cell.burstTime;
        // A burst of 250 ms grows from 0.85 to 1.15 cell while its opacity falls from 230 to 0.
        // The initial -1e9 keeps it hidden.
        const bool shown = age >= 0 && age < kBurst;
        cell.burst->setVisible(shown);
        if (shown) {
            cell.burst->setScaledWidth(static_cast<float>(_grid.cell * (0.85 + 0.3 * age / kBurst)));
            cell.burst->setOpacity(static_cast<uint8_t>(230 * (1 - age / kBurst)));
        }
        // A cell's key is lit while its hold bar shows, shortly after a burst, or while the layer
        // reports it down; the cell's index comes from its place in the array.
        const bool down = cell.holdSet || (age >= 0 && age < kKeyDown) || _layer->isCellDown(&cell - _cells);
        cell.key->setColor(down ? Color3B(255, 200, 225) : Color3B::WHITE);
    }
}
