/*
 * Hangs the plot strip from the top right of the stage, sized from the stage height against 720
 * lines. init lays out the plot, draws the zero line and labels, observes the pause notification
 * and schedules refresh every 0.25 s. refresh reads the judge's offset list through the layer and
 * draws a dot for each entry past _next, wrapping the column counter. show and hide slide the
 * strip by its own height.
 */
#include "PlaySubOffset.h"

#include <algorithm>

#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "JudgeBase.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "PlayModeLayerBase.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"

using namespace cocos2d;

namespace {
constexpr float kLines = 720.0f;  // sizes below are points at this screen height
constexpr float kPadding = 8;
constexpr float kTopButton = 64;  // room left free at the top left for the pause button
constexpr float kInset = 6;
constexpr float kHeight = 72;
constexpr float kPlotMargin = 9;  // of the height, above the plot
constexpr float kFont = 14.4f;
constexpr float kEaseRate = 2;
const Color4B kPanel(0x1a, 0x20, 0x30, 255);  // opaque: notes scroll under it
const Color4B kMuted(0x8b, 0x95, 0xab, 255);
const Color4F kZeroLine(1, 1, 1, 1);
const Color4F kDot(0.9372f, 0.4f, 0.4f, 0.4f);
const char* const kRefreshKey = "offset_refresh";
}  // namespace

PlaySubOffset* PlaySubOffset::create(const Size& stageSize, PlayModeLayerBase* layer) {
    auto* strip = new PlaySubOffset();
    if (!strip->init(stageSize, layer)) {
        delete strip;
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

PlaySubOffset::~PlaySubOffset() { Notification::getInstance()->removeObservers(this); }

bool PlaySubOffset::init(const Size& stageSize, PlayModeLayerBase* layer) {
    if (!Node::init() || !layer) return false;
    _layer = layer;
    _stageSize = stageSize;
    const float s = stageSize.height / kLines;
    const float inset = kInset * s;
    // On a 1280x720 stage, s is 1, so the width is 1280 - 48 - 64 = 1168 and the top-right anchor
    // sits at x = 1256.
    const float w = stageSize.width - 6 * kPadding * s - kTopButton * s;
    const float h = kHeight * s;
    setContentSize(Size(w, h));
    setAnchorPoint(Vec2(1, 1));
    setPosition(stageSize.width - 3 * kPadding * s, stageSize.height);
    addChild(LayerColor::create(kPanel, w, h));

    // With s = 1 the plot is 63 points high, so _y0 is 31.5 and the amplitude is 25.5.
    const float plot = h - kPlotMargin * s;
    _dots = DrawNode::create();
    _dots->setContentSize(Size(w, plot));
    _dots->ensureCapacity(600);
    addChild(_dots);
    _x0 = 2 * inset;
    _x1 = w - 2 * inset;
    _y0 = plot / 2;
    _amplitude = plot / 2 - inset;
    // The usable width equals _x1 - _x0: at 1168 wide, that is 1144, which is at least 1000 and
    // gives 100 slots.
    _slots = w - 4 * inset < kWidePlot ? kNarrowSlots : kWideSlots;
    clear();

    const struct {
        const char* text;
        Vec2 anchor;
        float y;
    } labels[] = {{"+50 Early", Vec2(0, 1), plot}, {"-50 Late", Vec2(0, 0), 0}};
    for (const auto& l : labels) {
        SharpText* label = UIUtil::createText(kFont * s);
        label->setString(l.text);
        label->setTextColor(kMuted);
        label->setAnchorPoint(l.anchor);
        label->setPosition(2 * inset, l.y);
        addChild(label);
    }
    _shown = true;
    Notification::getInstance()->addObserver(this, kNotifyPlayPause,
                                             [this](int code, void*) { return onPlayPause(code); });
    schedule([this](float) { refresh(); }, kRefreshSeconds, kRefreshKey);
    return true;
}

// The pause code hides the strip and the code after it shows it; any other code is ignored.
bool PlaySubOffset::onPlayPause(int code) {
    if (code == kNotifyPlayPause)
        hide();
    else if (code == kNotifyPlayPause + 1)
        show();
    return false;
}

void PlaySubOffset::clear() {
    _dots->clear();
    // The DrawNode clear erases the zero line too, so it is redrawn. _next stays as it is, so the
    // old offsets are not replotted.
    _dots->drawLine(Vec2(_x0, _y0), Vec2(_x1, _y0), kZeroLine);
    _counter = 0;
}

Vec2 PlaySubOffset::nextDotAt(int offset) const {
    // Each dot sits at the centre of its slot; slot 0 of 100 over 1144 points lands at 12 + 5.72 =
    // 17.72.
    const float x = _x0 + (_counter + 0.5f) * (_x1 - _x0) / _slots;
    // Offsets beyond ±50 sit on the plot's edge. +20 lands at 31.5 + 20 × 25.5 / 50 = 41.7, above
    // the line, which is the Early side of the labels.
    const float v = std::clamp(static_cast<float>(offset), -kClampMs, kClampMs);
    return Vec2(x, _y0 + v * _amplitude / kClampMs);
}

void PlaySubOffset::refresh() {
    const std::vector<int32_t>& offsets = _layer->judge().getOffsets();
    // Fewer offsets than plotted: the judge started over with a new play.
    if (offsets.size() < _next) _next = 0;
    for (size_t i = _next; i < offsets.size(); ++i) {
        _lastDot = nextDotAt(offsets[i]);
        _dots->drawDot(_lastDot, kDotRadius * _stageSize.height / kLines, kDot);
        // Wrapping does not erase the old dots, so new dots are drawn over them.
        if (++_counter >= _slots) _counter = 0;
    }
    _next = offsets.size();
}

void PlaySubOffset::show() {
    if (_shown) return;
    _shown = true;
    setVisible(true);
    stopAllActions();
    // Stopping the running slide first matters because MoveBy is relative: show starts one height
    // above the rest position and eases down onto it.
    setPositionY(_stageSize.height + _contentSize.height);
    runAction(EaseIn::create(MoveBy::create(kSlideSeconds, Vec2(0, -_contentSize.height)), kEaseRate));
}

void PlaySubOffset::hide() {
    if (!_shown) return;
    _shown = false;
    stopAllActions();
    // hide snaps to the rest position, eases up by its height, then hides.
    setPositionY(_stageSize.height);
    runAction(Sequence::create(EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(0, _contentSize.height)), kEaseRate),
                               Hide::create(), nullptr));
}
