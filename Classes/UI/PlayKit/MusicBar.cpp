/*
 * Bins a chart's note times over a time range and draws a grey bar for each non-empty bin, with a
 * length set by its note count. Once every note in a bin is judged, that bin is redrawn in a
 * judgement colour. Notes are counted with addNote before finishNotes draws every bin.
 * addJudgement then ors each judgement's class into its bin and draws over the grey bar when the
 * judged count reaches the note count. MusicBarSprite frames the bar between two caps and moves a
 * seek marker along it from the play time.
 */
#include "MusicBar.h"

#include <algorithm>
#include <cmath>

#include "2d/LayerColor.h"
#include "2d/Sprite.h"

using namespace cocos2d;

namespace {
const Color4F kIncomplete(0.4f, 0.4f, 0.4f, 1);
const Color4F kGood(0.186f, 0.733f, 0.553f, 1);
const Color4F kCool(0.96f, 0.819f, 0.337f, 1);
const Color4F kBest(0.937f, 0.4f, 0.4f, 1);
// Bit flags per judgement class; a bin's value is the or of every class it has seen.
constexpr uint8_t kClassBest = 2;
constexpr uint8_t kClassCool = 4;
constexpr uint8_t kClassGood = 8;
constexpr uint8_t kClassMiss = 16;
constexpr int kVerticesPerBar = 6;
constexpr float kCapInset = 10;
constexpr float kCapRoom = 40;
constexpr float kBarHeight = 0.6f;
constexpr int kMarkerZ = 2;

// A sprite of the frame scaled to the height, or a plain node when the frame is missing.
Node* cap(const char* frame, float height) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    // A missing frame yields an empty node, whose zero width then takes no room from the bar.
    if (!sprite) return Node::create();
    const float h = sprite->getContentSize().height;
    if (h > 0) sprite->setScale(height / h);
    return sprite;
}
}  // namespace

MusicBar* MusicBar::create() {
    auto* bar = new MusicBar();
    if (!bar->DrawNode::init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool MusicBar::init(const Size& size, int bins, int orientation) {
    // There is at least one bin, so the time-per-bin division in setRange never divides by zero.
    _bins = std::max(1, bins);
    _orientation = orientation;
    _size = size;
    setContentSize(size);
    _classes.assign(_bins, 0);
    _judged.assign(_bins, 0);
    _notes.assign(_bins, 0);
    // Room for a grey bar and a coloured bar per bin: drawing never grows the buffer.
    ensureCapacity(2 * _bins * kVerticesPerBar);
    return true;
}

void MusicBar::setRange(int32_t start, int32_t end) {
    // An empty or reversed range becomes one millisecond long. Example: 0 to 120000 over 60 bins
    // gives 2000 ms per bin, so time 5000 falls in bin 2.
    if (end <= start) end = start + 1;
    _start = start;
    _end = end;
    _msPerBin = static_cast<float>(end - start) / static_cast<float>(_bins);
    _complete = false;
}

int MusicBar::binOf(int32_t time) const {
    // Times before the start give negative bins, and time end gives bin _bins; callers drop both.
    return static_cast<int>(std::floor(static_cast<float>(time - _start) / _msPerBin));
}

void MusicBar::addNote(int32_t time) {
    const int bin = binOf(time);
    if (bin >= 0 && bin < _bins) ++_notes[bin];
}

void MusicBar::finishNotes() {
    _complete = true;
    redraw();
}

void MusicBar::addJudgement(int32_t time, int code) {
    const int bin = binOf(time);
    // Codes outside 0..7 and times outside the range are ignored.
    if (bin < 0 || bin >= _bins || code < 0 || code > 7) return;
    // Codes pair up: 0 and 1 best, 2 and 3 cool, 4 and 5 good, 6 and 7 miss.
    static constexpr uint8_t kClassOfCode[] = {kClassBest, kClassBest, kClassCool, kClassCool,
                                               kClassGood, kClassGood, kClassMiss, kClassMiss};
    _classes[bin] |= kClassOfCode[code];
    ++_judged[bin];
    // The coloured bar is drawn over the grey one already in the draw buffer; nothing is cleared.
    if (_judged[bin] == _notes[bin]) colourBin(bin);
}

void MusicBar::resetJudgements() {
    if (_classes.empty()) return;
    std::fill(_classes.begin(), _classes.end(), 0);
    std::fill(_judged.begin(), _judged.end(), 0);
    // Clearing the buffer and redrawing grey is what removes earlier colours.
    redraw();
}

void MusicBar::redraw() {
    clear();
    for (int bin = 0; bin < _bins; ++bin) drawBin(bin, kIncomplete);
}

void MusicBar::colourBin(int bin) {
    const uint8_t classes = _classes[bin];
    // The worst class seen wins: any miss shows grey, then good, then cool, else best.
    const Color4F& colour = (classes & kClassMiss)   ? kIncomplete
                            : (classes & kClassGood) ? kGood
                            : (classes & kClassCool) ? kCool
                                                     : kBest;
    drawBin(bin, colour);
}

void MusicBar::drawBin(int bin, const Color4F& colour) {
    if (_notes[bin] == 0) return;
    // Length is notes / _fullHeight, capped at 1: 4 notes with the default 10 draw 40% of the full
    // length.
    const float f = std::min(1.0f, static_cast<float>(_notes[bin]) / static_cast<float>(_fullHeight));
    const float w = _size.width;
    const float h = _size.height;
    const float n = static_cast<float>(_bins);
    const float i = static_cast<float>(bin);
    Vec2 origin;
    Vec2 extent;
    switch (_orientation) {
        case 0:
            // Each bar takes the middle 70% of its bin's slot: height 100 with 10 bins puts bin 3
            // at y 31.5 with thickness 7.
            origin = Vec2(0, i * h / n + 0.15f * h / n);
            extent = Vec2(f * w, 0.7f * h / n);
            break;
        case 1:
            origin = Vec2(w, i * h / n + 0.15f * h / n);
            extent = Vec2(-f * w, 0.7f * h / n);
            break;
        case 3:
            origin = Vec2(i * w / n + 0.15f * w / n, h);
            extent = Vec2(0.7f * w / n, -f * h);
            break;
        // Orientation 2 and any unknown value lay bins left to right with bars growing up.
        default:
            origin = Vec2(i * w / n + 0.15f * w / n, 0);
            extent = Vec2(0.7f * w / n, f * h);
            break;
    }
    drawSolidRect(origin, origin + extent, colour);
}

MusicBarSprite* MusicBarSprite::create() {
    auto* sprite = new MusicBarSprite();
    if (!sprite->Node::init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool MusicBarSprite::init(const Size& size, int bins, int orientation) {
    setContentSize(size);
    auto* background = LayerColor::create(Color4B(255, 255, 255, 40), size.width, size.height);
    addChild(background);
    Node* start = cap("play-start.png", size.height);
    start->setAnchorPoint(Vec2(0, 0.5f));
    start->setPosition(kCapInset, size.height / 2);
    addChild(start);
    Node* end = cap("play-end.png", size.height);
    end->setAnchorPoint(Vec2(1, 0.5f));
    end->setPosition(size.width - kCapInset, size.height / 2);
    addChild(end);
    // The bar gets the width the scaled caps and kCapRoom leave: 600 wide with caps 30 wide each
    // gives 500.
    _barWidth = size.width - start->getContentSize().width * start->getScaleX() -
                end->getContentSize().width * end->getScaleX() - kCapRoom;
    // The marker is a hundredth of the bar wide.
    _markerWidth = _barWidth / 100;
    _bar = MusicBar::create();
    _bar->init(Size(_barWidth, kBarHeight * size.height), bins, orientation);
    _bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    _bar->setPosition(size.width / 2, size.height / 2);
    addChild(_bar);
    Sprite* marker = Sprite::createWithSpriteFrameName("play-seek.png");
    _marker = marker ? static_cast<Node*>(marker) : Node::create();
    const Size& m = _marker->getContentSize();
    if (m.width > 0 && m.height > 0) _marker->setScale(_markerWidth / m.width, size.height / m.height);
    _marker->setAnchorPoint(Vec2::ZERO);
    // The marker starts at the bar's left edge and sits above the bar by z order.
    _marker->setPosition(size.width / 2 - _barWidth / 2, 0);
    addChild(_marker, kMarkerZ);
    return true;
}

void MusicBarSprite::setRange(int32_t start, int32_t end) {
    // Only an equal end is moved here; the bar applies its own rule to the range.
    if (end == start) end = start + 1;
    _start = start;
    _end = end;
    _bar->setRange(start, end);
}

void MusicBarSprite::setTime(int32_t time) {
    const int32_t t = std::clamp(time, _start, _end);
    const float r = static_cast<float>(t - _start);
    // The marker's left edge runs from the bar's left end to its right end less the marker width.
    // Example: width 600, bar 500, marker 5, range 0 to 100000 and time 50000 give x = 50 + 495 *
    // 0.5 = 297.5.
    const float x =
        (_contentSize.width - _barWidth) / 2 + (_barWidth - _markerWidth) * r / static_cast<float>(_end - _start);
    _marker->setPositionX(x);
}
