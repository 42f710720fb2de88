/*
 * Builds a pause strip that rests just above the stage and slides down into view. It holds a
 * title, Back and Retry buttons, and a minus/plus pair with a value text for Offset, Dim and, when
 * asked, Speed. All sizes scale with the stage height against 720 lines. Each button is recorded
 * in _targets with its Action, and hit maps a point to the first target box that holds it, only
 * while the panel is shown. setValue keeps each control's text and updates its label where one
 * exists.
 */
#include "PausePanel.h"

#include "2d/LayerColor.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"

using namespace cocos2d;

namespace {
constexpr float kLines = 720.0f;
const Color4B kPanel(0x1a, 0x20, 0x30, 245);
const Color4B kRaised(0x24, 0x2c, 0x40, 255);
const Color4B kAccent(0x38, 0xc8, 0xff, 255);
const Color4B kText(0xe9, 0xed, 0xf5, 255);
const Color4B kMuted(0x8b, 0x95, 0xab, 255);
const Color4B kTitle(239, 102, 102, 255);
constexpr float kHeight = 150;  // points at 720 lines
constexpr float kFont = 22;
constexpr float kSmallFont = 16;
constexpr float kEaseRate = 2;

SharpText* text(const std::string& string, float size, const Color4B& colour, const Vec2& anchor, const Vec2& at) {
    SharpText* t = UIUtil::createText(size);
    t->setString(string);
    t->setTextColor(colour);
    t->setAnchorPoint(anchor);
    t->setPosition(at);
    return t;
}
}  // namespace

PausePanel* PausePanel::create(const Size& stageSize, const std::string& title, bool withSpeed) {
    auto* panel = new PausePanel();
    if (!panel->init(stageSize, title, withSpeed)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

Node* PausePanel::button(const std::string& label, float x, float y, float width, Action action) {
    const float h = 40 * _scale;
    auto* box = LayerColor::create(kRaised, width, h);
    box->setPosition(x - width / 2, y - h / 2);
    box->addChild(text(label, kFont * _scale, kText, Vec2(0.5f, 0.5f), Vec2(width / 2, h / 2)));
    addChild(box);
    // Back and Retry plus two buttons per control make 8 targets with Speed and 6 without;
    // _targets must hold that many.
    _targets[_targetCount++] = {box, action};
    return box;
}

bool PausePanel::init(const Size& stageSize, const std::string& title, bool withSpeed) {
    if (!Node::init()) return false;
    _stageSize = stageSize;
    // At 1080 lines _scale is 1.5, so the 150-point height becomes 225.
    _scale = stageSize.height / kLines;
    const float pad = 8 * _scale;
    const float w = stageSize.width - 6 * pad;
    const float h = kHeight * _scale;
    setContentSize(Size(w, h));
    // The panel starts with its bottom at the stage's top edge, out of view; show slides it down
    // by its own height.
    setPosition(3 * pad, stageSize.height);
    addChild(LayerColor::create(kPanel, w, h));
    auto* line = LayerColor::create(kAccent, w, 3 * _scale);
    addChild(line);

    const float top = h - 30 * _scale;
    addChild(text("Playing: " + title, kFont * _scale, kTitle, Vec2(0, 0.5f), Vec2(4 * pad, top)));
    // Buttons are placed by their centre: Back's right edge ends 4 pads from the panel's right,
    // and Retry ends two pads to the left of Back.
    button("Back", w - 4 * pad - 60 * _scale, top, 120 * _scale, Action::Back);
    button("Retry", w - 6 * pad - 180 * _scale, top, 120 * _scale, Action::Retry);

    const char* names[kControls] = {"Offset", "Dim", "Speed"};
    const int controls = withSpeed ? 3 : 2;
    const float step = 3 * 60 * _scale;
    for (int i = 0; i < controls; ++i) {
        // Controls are 180 scaled points apart; the first is centred 90 points in from the left
        // padding.
        const float x = 4 * pad + 1.5f * 60 * _scale + i * step;
        addChild(text(names[i], kSmallFont * _scale, kMuted, Vec2(0.5f, 0.5f), Vec2(x, 84 * _scale)));
        _values[i] = text("0", kFont * _scale, kText, Vec2(0.5f, 0.5f), Vec2(x, 50 * _scale));
        addChild(_values[i]);
        // Down and up are computed from OffsetDown, so the Action values must run in down/up pairs
        // in the order Offset, Dim, Speed.
        const auto down = static_cast<Action>(static_cast<int>(Action::OffsetDown) + 2 * i);
        const auto up = static_cast<Action>(static_cast<int>(Action::OffsetDown) + 2 * i + 1);
        button("-", x - 60 * _scale, 50 * _scale, 40 * _scale, down);
        button("+", x + 60 * _scale, 50 * _scale, 40 * _scale, up);
    }
    addChild(text("1  Resume      2  Retry      3  Quit", kSmallFont * _scale, kMuted, Vec2(1, 0.5f),
                  Vec2(w - 4 * pad, 50 * _scale)));
    setVisible(false);
    return true;
}

void PausePanel::show() {
    // Calling show twice does nothing. stopAllActions cancels a running hide, whose Hide step
    // would otherwise make the panel invisible after it arrives.
    if (_shown) return;
    _shown = true;
    setVisible(true);
    stopAllActions();
    setPositionY(_stageSize.height);
    runAction(EaseIn::create(MoveBy::create(kSlideSeconds, Vec2(0, -_contentSize.height)), kEaseRate));
}

void PausePanel::hide() {
    if (!_shown) return;
    _shown = false;
    stopAllActions();
    // The slide starts from the fully shown position, so a hide during the slide-in still ends
    // exactly above the stage.
    setPositionY(_stageSize.height - _contentSize.height);
    runAction(Sequence::create(EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(0, _contentSize.height)), kEaseRate),
                               Hide::create(), nullptr));
}

PausePanel::Action PausePanel::hit(const Vec2& point) const {
    // While hidden or sliding out nothing is hit; during the slide-in, boxes are tested at the
    // panel's current place.
    if (!_shown) return Action::None;
    // The boxes are children of the panel, so their bounding boxes are in its space; subtracting
    // the position alone converts the point as long as the panel is neither scaled nor rotated.
    const Vec2 local = point - getPosition();
    for (size_t i = 0; i < _targetCount; ++i)
        if (_targets[i].node->getBoundingBox().containsPoint(local)) return _targets[i].action;
    return Action::None;
}

void PausePanel::setValue(Control control, const std::string& value) {
    _texts[control] = value;
    // A control without a label only has its text stored.
    if (_values[control]) _values[control]->setString(value);
}

const std::string& PausePanel::getValue(Control control) const { return _texts[control]; }
