/*
 * Runs the hub's song detail pane, which slides in from the right edge. It shows the cover, title,
 * star level, artist, creator, a version box, mode icon and note/BPM/length stats. Below those sit
 * a judge/speed ruler with two draggable markers, a mod-icon box, a best-score table, and PLAY and
 * OPTION buttons. show builds the widgets once, tagged for lookup through control. refresh copies
 * the hub selection into them and places the markers. onEvent slides the pane in and out, and
 * nudges it sideways while a mods, charts or options panel is open, remembering which one in
 * _pageState. Touches on the pane either drag a marker or close the open sub-panel. Judge drags
 * write the level into the PlayInfo and the global config under configMutex; speed drags write the
 * chart's speed.
 */
#include "SubDetail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ChartSet.h"
#include "CoverPath.h"
#include "GameVocabulary.h"
#include "GlobalConfigBase.h"
#include "HubArt.h"
#include "HubPage.h"
#include "LocalScoreManager.h"
#include "ModChoice.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "SongCoverImage.h"
#include "StageSongSelect.h"
#include "Text/FieldText.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "VtChart.h"
#include "Widgets/GeneralButton.h"
#include "cocos2d.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

constexpr int kSoundClick = 0;
constexpr int kSoundStart = 2;
// The pane shifts left by this much while a sub-panel is open, and back by the same amount when it
// closes.
constexpr float kNudge = 50.0f;
// The cover row takes at most this share of the pane's height.
constexpr float kCoverShare = 0.27f;
constexpr float kSlideSeconds = 0.2f;
const Color3B kJudgeTint(233, 78, 84);
const Color3B kSpeedTint(40, 147, 209);
const Color3B kCaption(239, 102, 102);
constexpr int kCaptionTag = 0;

// Both values are always passed to snprintf, and the pattern consumes as many as it names. Output
// past 63 characters is cut off.
std::string format(const char* pattern, double a, double b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

std::string formatInt(const char* pattern, int a, int b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

// Before the pane exists, the hub's height stands in for it. With a pane 500 high, 0.27 × 500 =
// 135, which is under the default 160, so the cover is 135.
float SubDetail::coverHeight() const {
    const float pane = _root ? _root->getContentSize().height : _owner->getContentSize().height;
    return std::min(HubArt::metric("Song_Cover_H", 160), pane * kCoverShare);
}

// _shownMode -1 matches no real mode, so the first kCloseCharts comparison in onEvent forces a
// refresh.
void SubDetail::init(StageSongSelect* owner) {
    SongSubBase::init(owner);
    _dragMode = kNoDrag;
    _shownChart = nullptr;
    _shownMode = -1;
}

// Returns null until show has built the pane.
Node* SubDetail::control(int tag) const { return _root ? _root->getChildByTag(tag) : nullptr; }

// Does nothing when the tag is missing or the node is not a SharpText.
void SubDetail::setText(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<SharpText*>(control(tag))) label->setString(text);
}

// The pane is W wide and fills the hub height minus the top bar and six paddings. It starts hidden
// just past the right edge. For a touch of type BEGAN, the listener passes the begin position to
// onRootTouch; for every other type it passes the latest move position.
void SubDetail::show() {
    const Size hub = _owner->getContentSize();
    const float pad = HubArt::metric("Padding", 8);
    const float W = HubArt::metric("Song_Board_W", 600);
    const float H = hub.height - HubArt::metric("Song_TopH", 64) - 6 * pad;
    auto* root = ui::Widget::create();
    root->setContentSize(Size(W, H));
    root->setAnchorPoint(Vec2::ZERO);
    root->setPosition(Vec2(hub.width, 3 * pad));
    root->setVisible(false);
    root->setActionTag(0);
    root->setTouchEnabled(true);
    root->addTouchEventListener([this, root](Ref*, ui::Widget::TouchEventType type) {
        const Vec2 point =
            type == ui::Widget::TouchEventType::BEGAN ? root->getTouchBeganPosition() : root->getTouchMovePosition();
        onRootTouch(static_cast<int>(type), point);
    });
    attachRoot(root);
    ui::Widget* background = HubArt::panel("ui-bg-right.png", "UI_BgRight_Rect", Size(W, H));
    background->setAnchorPoint(Vec2::ZERO);
    root->addChild(background, 0);
    buildCoverRow(W, H);
    buildBottom(W, H);
}

// All sizes derive from u = c/10. The cover is 1.5c by c in the top-left corner, and the text
// column starts at 1.5c + 4p: with c = 135 and p = 6, that is x = 226.5. Stars are 1.5u tall and
// spaced 1.6u apart. The version box (c by 2.5u) and the mode icon sit at the cover's bottom edge.
// The three stats stack right-aligned 1.4u apart, with notes lowest.
void SubDetail::buildCoverRow(float W, float H) {
    const float p = HubArt::metric("Song_TopP", 6);
    const float c = coverHeight();
    const float u = c / 10;
    SongCoverImage* cover = SongCoverImage::create();
    cover->_defaultImage = "song-default-bg.jpg";
    cover->_fitSize = Size(1.5f * c, c);
    cover->setRoundStyle(AsyncImage::kRoundRect, 10);
    cover->setAnchorPoint(Vec2(0.5f, 0.5f));
    cover->setPosition(Vec2(2 * p + 0.75f * c, H - 2 * p - 0.5f * c));
    _root->addChild(cover, 2, kCover);
    ui::Widget* frame = HubArt::panel("ui-border.png", "UI_Border_Rect", Size(1.5f * c + 2, c + 2));
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setPosition(cover->getPosition());
    frame->setOpacity(0);
    _root->addChild(frame, 1);

    const float left = 1.5f * c + 4 * p;
    const float top = H - 2 * p;
    auto place = [this](Node* node, int tag, const Vec2& anchor, const Vec2& at) {
        node->setAnchorPoint(anchor);
        node->setPosition(at);
        _root->addChild(node, 2, tag);
    };
    FieldText* title = UIUtil::createFieldText(1.8f * u);
    title->_maxLines = 1;
    title->_maxWidth = W - left - 2 * p;
    title->setTextAnchorPoint(Vec2(0, 0.5f));
    place(title, kTitle, Vec2::ZERO, Vec2(left, top - u));
    for (int i = 0; i < kStars; ++i) {
        auto* star = Sprite::createWithSpriteFrameName("song-star.png");
        // A missing sprite frame falls back to an empty sprite. Its zero height skips scaling, so
        // the loop never divides by zero.
        if (!star) star = Sprite::create();
        float h = star->getContentSize().height;
        if (h > 0) star->setScale(1.5f * u / h);
        star->setAnchorPoint(Vec2(0, 1));
        star->setPosition(left + i * 1.6f * u, top - 2.4f * u);
        _root->addChild(star, 2);
        _stars[static_cast<size_t>(i)] = star;
    }
    const float bottom = H - 2 * p - c;
    place(HubArt::text("", 1.2f * u, HubArt::kText), kArtist, Vec2(0, 1), Vec2(left, top - 4.1f * u));
    place(HubArt::text("Unknown", 1.2f * u, HubArt::kMuted), kCreator, Vec2(0, 1), Vec2(left, top - 5.8f * u));
    ui::Widget* box = HubArt::panel("song-option.png", "Song_Option_Rect", Size(c, 2.5f * u));
    box->setTouchEnabled(true);
    box->addTouchEventListener([this, box](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) onButton(box);
    });
    place(box, kVersionBox, Vec2(0, 0), Vec2(left, bottom));
    SharpText* version = HubArt::text("", 1.2f * u);
    version->setAnchorPoint(Vec2(0.5f, 0.5f));
    version->setPosition(Vec2(c / 2, 1.25f * u));
    box->addChild(version, 3, kVersion);
    Node* mode = HubArt::picture("mode0.png", 2.5f * u);
    place(mode, kModeIcon, Vec2(0, 0), Vec2(left + c + p * 2, bottom));
    const int stats[3] = {kNotes, kTempo, kLength};
    for (int i = 0; i < 3; ++i)
        place(HubArt::text("", u, HubArt::kText), stats[i], Vec2(1, 0), Vec2(W - 2 * p, bottom + i * 1.4f * u));
}

// The marker sprite is scaled to the requested height. The font size is divided by that scale, so
// the label, a child of the scaled sprite, appears at height/2.5 on screen. For example, with
// height 30 and a 60-pixel sprite, the scale is 0.5 and the local font is 24. The text moves half
// a font height up on the flipped (speed) marker and down on the judge marker.
Node* SubDetail::makeMarker(const Color3B& tint, bool flipped, float height) {
    auto* marker = Sprite::createWithSpriteFrameName("song-rule-bar.png");
    if (!marker) marker = Sprite::create();
    float h = marker->getContentSize().height;
    if (h > 0) marker->setScale(height / h);
    marker->setColor(tint);
    marker->setFlippedY(flipped);
    SharpText* value = HubArt::text("", height / 2.5f / std::max(0.01f, marker->getScale()));
    value->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float fontShift = (height / 2.5f) / std::max(0.01f, marker->getScale()) * 0.5f;
    const Size size = marker->getContentSize();
    value->setPosition(Vec2(size.width / 2, size.height / 2 + (flipped ? fontShift : -fontShift)));
    marker->addChild(value, 1, kMarkerText);
    return marker;
}

// PLAY sits bottom-left and OPTION bottom-right. The judge box sits above them at boxY, with the
// ruler (0.85 of its width) centred inside. The judge marker hangs in the lower third and the
// speed marker stands in the upper third. Five ticks at quarter steps carry letters A–E below the
// centre line and speeds -20 to +20 above it. For example, with jw = 300 the track is 255 long and
// the ticks fall every 63.75.
void SubDetail::buildBottom(float W, float H) {
    const float p = HubArt::metric("Song_TopP", 6);
    const float c = coverHeight();
    const float u = c / 10;
    const float fh = HubArt::metric("NormalFont_H", 24);
    const Size left(HubArt::metric("Song_ButtonL", 260), HubArt::metric("Song_Button_H", 56));
    const Size right(HubArt::metric("Song_ButtonR_W", 200), left.height);
    auto makeButton = [this, fh](const char* label, const Size& size, int tag, const Vec2& anchor, const Vec2& at) {
        GeneralButton* button = GeneralButton::create();
        button->initWithSize(size, 1.2f * fh);
        button->setText(label);
        button->setAnchorPoint(anchor);
        button->setPosition(at);
        button->setTouchEnabled(true);
        button->addTouchEventListener([this, button](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) onButton(button);
        });
        _root->addChild(button, 2, tag);
    };
    makeButton("PLAY", left, kPlay, Vec2::ZERO, Vec2(2 * p, 2 * p));
    makeButton("OPTION", right, kOption, Vec2(1, 0), Vec2(W - 2 * p, 2 * p));

    const float jw = HubArt::metric("Song_JudgeW", 300), jh = HubArt::metric("Song_JudgeH", 100);
    const float boxY = 2 * p + left.height + 2 * p;
    ui::Widget* judgeBox = HubArt::panel("ui-border.png", "UI_Border_Rect", Size(jw, jh));
    judgeBox->setAnchorPoint(Vec2::ZERO);
    judgeBox->setPosition(Vec2(2 * p, boxY));
    _root->addChild(judgeBox, 1);
    // _trackLength is the coordinate range, 0 to _trackLength, that moveMarker and onRootTouch use
    // for positions.
    _trackLength = 0.85f * jw;
    auto* ruler = Sprite::createWithSpriteFrameName("song-rule.png");
    if (!ruler) ruler = Sprite::create();
    const float rulerWidth = ruler->getContentSize().width;
    if (rulerWidth > 0) ruler->setScale(_trackLength / rulerWidth);
    ruler->setPosition(Vec2(2 * p + jw / 2, boxY + jh / 2));
    _root->addChild(ruler, 2);
    _ruler = ruler;
    _judgeMarker = makeMarker(kJudgeTint, false, jh / 3);
    _judgeMarker->setAnchorPoint(Vec2(0.5f, 1));
    _judgeMarker->setPositionY(boxY + jh / 3 + p);
    _root->addChild(_judgeMarker, 3);
    _speedMarker = makeMarker(kSpeedTint, true, jh / 3);
    _speedMarker->setAnchorPoint(Vec2(0.5f, 0));
    _speedMarker->setPositionY(boxY + 2 * jh / 3 - p);
    _root->addChild(_speedMarker, 3);
    const char* letters[5] = {"A", "B", "C", "D", "E"};
    const char* speeds[5] = {"-20", "-10", "+0", "+10", "+20"};
    const float trackLeft = ruler->getPositionX() - _trackLength / 2;
    for (int i = 0; i < 5; ++i) {
        const float x = trackLeft + i * _trackLength / 4;
        SharpText* letter = HubArt::text(letters[i], 1.2f * u, HubArt::kMuted);
        letter->setAnchorPoint(Vec2(0.5f, 1));
        letter->setPosition(Vec2(x, boxY + jh / 2 - 0.6f * u));
        _root->addChild(letter, 2);
        SharpText* speed = HubArt::text(speeds[i], 1.2f * u, HubArt::kMuted);
        speed->setAnchorPoint(Vec2(0.5f, 0));
        speed->setPosition(Vec2(x, boxY + jh / 2 + 0.6f * u));
        _root->addChild(speed, 2);
    }
    SharpText* speedCaption = HubArt::text("SPEED", 0.8f * u, HubArt::kMuted);
    speedCaption->setAnchorPoint(Vec2(1, 1));
    speedCaption->setPosition(Vec2(2 * p + jw - p, boxY + jh - p));
    _root->addChild(speedCaption, 2);
    SharpText* judgeCaption = HubArt::text("JUDGE", 0.8f * u, HubArt::kMuted);
    judgeCaption->setAnchorPoint(Vec2(1, 0));
    judgeCaption->setPosition(Vec2(2 * p + jw - p, boxY + p));
    _root->addChild(judgeCaption, 2);

    // The mod box fills the width right of the judge box and is half its height, aligned to its
    // top edge.
    const Size modSize(W - jw - 5 * p, jh / 2 - p / 2);
    ui::Widget* mods = HubArt::panel("song-bg-mod.png", "Song_Mod_Rect", modSize);
    mods->setAnchorPoint(Vec2(0, 1));
    mods->setPosition(Vec2(3 * p + jw, boxY + jh));
    mods->setTouchEnabled(true);
    mods->addTouchEventListener([this, mods](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) onButton(mods);
    });
    _root->addChild(mods, 2, kModBox);
    SharpText* modCaption = HubArt::text("MOD", u, kCaption);
    modCaption->setAnchorPoint(Vec2(0, 0.5f));
    modCaption->setPosition(Vec2(3 * p + jw + 2 * p, boxY + jh - modSize.height / 2));
    _root->addChild(modCaption, 3);

    // The score box fills the gap between the cover row above and the judge box below.
    buildScoreBox(W, H - 4 * p - c, boxY + jh + 2 * p);
}

// When that gap is zero or negative, nothing is built. control then returns null for the grade and
// best-score tags, and showBest and setText skip them. The left 60% holds the header columns;
// right of the divider are the grade picture and four label/value rows. The values are tagged
// kBestRank + i in the order Rank, Score, Acc, Combo.
void SubDetail::buildScoreBox(float W, float top, float bottom) {
    const float p = HubArt::metric("Song_TopP", 6);
    const float u = coverHeight() / 10;
    const float h = top - bottom;
    if (h <= 0) return;
    ui::Widget* box = HubArt::panel("ui-column.png", "Song_Column_Rect", Size(W - 4 * p, h));
    box->setAnchorPoint(Vec2::ZERO);
    box->setPosition(Vec2(2 * p, bottom));
    _root->addChild(box, 1);
    SharpText* caption = HubArt::text("BEST SCORE RECORD", u, kCaption);
    caption->setAnchorPoint(Vec2(0, 1));
    caption->setPosition(Vec2(4 * p, top - 2 * p));
    _root->addChild(caption, 2);
    const char* heads[4] = {"RANK", "ID", "SCORE", "ACC"};
    const float listWidth = (W - 4 * p) * 0.6f;
    const float columns[4] = {0.0f, 0.2f, 0.5f, 0.8f};
    for (int i = 0; i < 4; ++i) {
        SharpText* head = HubArt::text(heads[i], 0.9f * u, kCaption);
        head->setAnchorPoint(Vec2(0, 1));
        head->setPosition(Vec2(4 * p + columns[i] * listWidth, top - 2 * p - 1.6f * u));
        _root->addChild(head, 2);
    }
    const float split = 2 * p + listWidth + 2 * p;
    auto* line = LayerColor::create(Color4B(255, 255, 255, 120), 1, h - 4 * p);
    line->setPosition(Vec2(split, bottom + 2 * p));
    _root->addChild(line, 2);
    SharpText* mine = HubArt::text("MY BEST", u, HubArt::kText);
    mine->setAnchorPoint(Vec2(0, 1));
    mine->setPosition(Vec2(split + 2 * p, top - 2 * p));
    _root->addChild(mine, 2);
    const float partWidth = W - 2 * p - split - 4 * p;
    auto* red = LayerColor::create(Color4B(239, 102, 102, 255), partWidth, 1);
    red->setPosition(Vec2(split + 2 * p, top - 2 * p - 1.4f * u));
    _root->addChild(red, 2);
    Node* grade = HubArt::picture("rank-0.png", std::min(0.6f * h, partWidth * 0.35f));
    grade->setAnchorPoint(Vec2(0, 0.5f));
    grade->setPosition(Vec2(split + 2 * p, bottom + (h - 1.6f * u) / 2));
    _root->addChild(grade, 3, kGrade);
    const char* labels[4] = {"Rank", "Score", "Acc", "Combo"};
    const float rowsTop = top - 2 * p - 2.6f * u;
    // The space under the "MY BEST" rule is split into four equal bands, and each row is centred
    // in its band at (i + 0.5) × step.
    const float step = (rowsTop - bottom - 2 * p) / 4;
    const float labelX = split + 2 * p + partWidth * 0.42f;
    for (int i = 0; i < 4; ++i) {
        const float y = rowsTop - (i + 0.5f) * step;
        SharpText* label = HubArt::text(labels[i], 0.9f * u, kCaption);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(labelX, y));
        _root->addChild(label, 2);
        SharpText* value = HubArt::text("--", 0.9f * u, HubArt::kText);
        value->setAnchorPoint(Vec2(1, 0.5f));
        value->setPosition(Vec2(W - 4 * p, y));
        _root->addChild(value, 3, kBestRank + i);
    }
}

// Marked as not shown before the slide starts, so a kOpenDetail arriving mid-slide slides the pane
// back in. It eases to the hub's right edge over 0.2 s and is then hidden.
void SubDetail::hide() {
    if (!_root || !isShown()) return;
    setShown(false);
    _root->stopAllActions();
    const float x = _owner->getContentSize().width;
    _root->runAction(Sequence::create(
        EaseOut::create(MoveTo::create(kSlideSeconds, Vec2(x, _root->getPositionY())), 2.0f), Hide::create(), nullptr));
}

// kOpenDetail builds the pane if needed and always refreshes it. It slides in and dims the hub
// only when data is non-null and the pane is hidden. Sub-panel opens nudge the pane left and
// record which panel is open. Closes nudge it back, rebuild the mod icons after mods, and refresh
// after charts only if the chart or mode changed. kRecordsChanged clears the best-score table and
// is the only event this handler reports as consumed.
bool SubDetail::onEvent(int code, void* data) {
    switch (code) {
        case HubEvent::kOpenDetail:
            if (!_root) show();
            refresh();
            if (data && !isShown()) {
                setShown(true);
                _root->setVisible(true);
                _root->stopAllActions();
                const float width = _owner->getContentSize().width;
                _root->setPositionX(width);
                _root->runAction(EaseOut::create(
                    MoveTo::create(kSlideSeconds, Vec2(width - _root->getContentSize().width, _root->getPositionY())),
                    2.0f));
                _pageState = HubEvent::kOpenDetail;
                hub()->setDimmed(true);
            }
            break;
        case HubEvent::kCloseDetail:
            hide();
            hub()->setDimmed(false);
            break;
        case HubEvent::kOpenMods:
        case HubEvent::kOpenCharts:
        case HubEvent::kOpenOptions:
            if (!_root) break;
            _root->runAction(MoveBy::create(kSlideSeconds, Vec2(-kNudge, 0)));
            _pageState = code;
            break;
        case HubEvent::kCloseMods:
        case HubEvent::kCloseCharts:
        case HubEvent::kCloseOptions: {
            if (!_root) break;
            _root->runAction(MoveBy::create(kSlideSeconds, Vec2(kNudge, 0)));
            _pageState = HubEvent::kOpenDetail;
            SongSelection& selection = hub()->selection();
            if (code == HubEvent::kCloseMods) refreshMods();
            if (code == HubEvent::kCloseCharts && selection.info &&
                (selection.chart != _shownChart || selection.info->mode != _shownMode))
                refresh();
            break;
        }
        case HubEvent::kRecordsChanged: showBest(nullptr); return true;
        default: break;
    }
    return false;
}

// Needs a built pane plus a selected set, chart and PlayInfo. An unplayable mode is first replaced
// by the chart's first playable mode. Length is in milliseconds: 125000 shows "Length:2:05". The
// markers are placed by setting _dragMode for each in turn, because moveMarker ignores calls under
// kNoDrag. displayOnly keeps the speed from being written back, but the judge branch still stores
// the level it read. The shown chart and mode are kept for the kCloseCharts check.
void SubDetail::refresh() {
    SongSelection& selection = hub()->selection();
    if (!_root || !selection.set || !selection.chart || !selection.info) return;
    ChartSet* set = selection.set;
    VtChart* chart = selection.chart;
    static_cast<SongCoverImage*>(control(kCover))->load(ParserUtil::getCoverPath(set));
    static_cast<FieldText*>(control(kTitle))->setText(set->getMeta(1));
    setText(kArtist, set->getMeta(3));
    setText(kCreator, chart->record.creator().empty() ? "Unknown" : chart->record.creator());
    if (auto* version = dynamic_cast<SharpText*>(control(kVersionBox)->getChildByTag(kVersion)))
        version->setString(chart->record.version());
    if (!selection.isModePlayable(chart, selection.info->mode))
        selection.info->mode = selection.firstPlayableMode(chart);
    const int mode = selection.info->mode;
    if (auto* icon = dynamic_cast<Sprite*>(control(kModeIcon))) {
        const std::string frame = "mode" + std::to_string(mode) + ".png";
        if (SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) icon->setSpriteFrame(frame);
    }
    const int level = estimateLevel(chart, nullptr);
    for (int i = 0; i < kStars; ++i)
        _stars[static_cast<size_t>(i)]->setSpriteFrame(i < level ? "song-star2.png" : "song-star.png");
    setText(kNotes, formatInt("Note:%d", static_cast<int>(chart->record.notes())));
    setText(kTempo, format("BPM:%.1f", chart->record.bpm()));
    const int ms = static_cast<int>(chart->record.length());
    setText(kLength, formatInt("Length:%d:%02d", ms / 60000, ms / 1000 % 60));
    // The best record is looked up by the chart's hex hash digest together with the mode shown.
    showBest(LocalScoreManager::getInstance()->getBest(chart->getHashDigest().toHex(), mode));
    refreshMods();
    int judge = 2;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        judge = GlobalConfigBase::getInstance()->userJudgeLevel;
    }
    _dragMode = kJudgeDrag;
    moveMarker(judge * _trackLength / 4, true);
    _dragMode = kSpeedDrag;
    // Speed -20 to +20 maps linearly onto the track: speed 10 on a 255 track gives (30/40) × 255 =
    // 191.25, and anything outside that range is clamped to the track's ends.
    moveMarker(std::clamp((chart->getSpeed() + 20) / 40.0f * _trackLength, 0.0f, _trackLength), true);
    _dragMode = kNoDrag;
    _shownMode = mode;
    _shownChart = chart;
}

// A null record resets the table to dashes and the grade to rank-0. A grade picture is used only
// for level 4 or below and rank 1 to 5, and only if that frame is loaded; otherwise the current
// frame stays. Zero or non-positive fields show "--".
void SubDetail::showBest(const LocalScore* record) {
    if (!_root) return;
    std::string grade = "rank-0.png";
    if (record && record->level <= 4 && record->rank >= 1 && record->rank <= 5)
        grade = formatInt("rank-%d-%d.png", record->level, record->rank);
    if (auto* sprite = dynamic_cast<Sprite*>(control(kGrade)))
        if (SpriteFrameCache::getInstance()->getSpriteFrameByName(grade)) sprite->setSpriteFrame(grade);
    setText(kBestRank, record && record->ol > 0 ? std::to_string(record->ol) : "--");
    setText(kBestScore, record && record->score != 0 ? std::to_string(record->score) : "--");
    setText(kBestAcc, record && record->acc > 0 ? format("%.2f%%", record->acc) : "--");
    setText(kBestCombo, record && record->combo != 0 ? std::to_string(record->combo) : "--");
}

// A PlayInfo with no mods is seeded from the user's saved mods under configMutex. Each of the nine
// bits from 1 to 256 that the chart and mode disallow is then cleared. The first L points of the
// box are left for the caption. Icons are 0.95 of the box height.
void SubDetail::refreshMods() {
    SongSelection& selection = hub()->selection();
    if (!_root || !selection.info) return;
    PlayInfo* info = selection.info;
    if (info->mods == 0) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        info->mods = GlobalConfigBase::getInstance()->userMods;
    }
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
        if (!SongSelection::isModAllowed(selection.chart, bit, info->mode)) info->mods &= ~bit;
    Node* box = control(kModBox);
    box->removeAllChildren();
    const Size size = box->getContentSize();
    const float L = 90 * HubArt::metric("UI_Scale", 1.0f);
    const float A = size.width - L;
    const float s = 0.95f * size.height;
    int n = 0;
    for (int i = 0; i < 9; ++i) n += (info->mods >> i) & 1;
    if (n == 0) return;
    // If the icons fit, they are centred as a group. With A = 300, s = 40 and n = 3, first = L +
    // 110 and the step is 40. Otherwise they spread from L + s/2 to the right edge and overlap:
    // with A = 100 and n = 4, first = L + 20 and the step is 20.
    float first = L + A / 2, step = s;
    if (n > 1) {
        if (A > n * s) {
            first = L + A / 2 - n * s / 2 + s / 2;
        } else {
            first = L + s / 2;
            step = (A - s) / (n - 1);
        }
    }
    int k = 0;
    for (int i = 0; i < 9; ++i) {
        if (!((info->mods >> i) & 1)) continue;
        Node* icon = HubArt::picture("mod" + std::to_string(i) + "i.png", s);
        icon->setPosition(Vec2(first + k * step, size.height / 2));
        box->addChild(icon);
        ++k;
    }
}

char SubDetail::judgeLetter(int level) { return static_cast<char>('A' + std::clamp(level, 0, 4)); }

// The level snaps to the nearest of the five quarter ticks: a position at 0.3 of the track is
// level 1. A zero-length track gives 0.
int SubDetail::judgeLevelAt(float position, float trackLength) {
    const float f = trackLength > 0 ? position / trackLength : 0;
    if (f < 0.125f) return 0;
    if (f < 0.375f) return 1;
    if (f < 0.625f) return 2;
    if (f < 0.875f) return 3;
    return 4;
}

// Maps the track to -20 through +20, truncating toward zero. Position 100 on a 255 track gives
// 15.69 − 20 = −4.31, which becomes −4.
int SubDetail::speedLevelAt(float position, float trackLength) {
    return trackLength > 0 ? static_cast<int>(position / trackLength * 40 - 20) : 0;
}

// Does nothing without an active drag mode or a ruler. m is half the amount by which the ruler's
// scaled width exceeds the track; buildBottom scales the ruler to the track, so there m is 0. The
// judge marker snaps to its tick, and the level goes to the PlayInfo and the global config. The
// speed marker follows the raw position. The chart's speed is set only on a real drag, and not
// when the chart's record mode is 2.
void SubDetail::moveMarker(float position, bool displayOnly) {
    if (_dragMode == kNoDrag || !_ruler) return;
    const float m = (_ruler->getContentSize().width * _ruler->getScaleX() - _trackLength) / 2;
    // Positions count from the ruler's left end.
    const float left = _ruler->getPositionX() - _trackLength / 2;
    SongSelection& selection = hub()->selection();
    if (_dragMode == kJudgeDrag) {
        const int level = judgeLevelAt(position, _trackLength);
        const float snapped = level * _trackLength / 4;
        _judgeMarker->setPositionX(left + m + snapped);
        if (auto* text = dynamic_cast<SharpText*>(_judgeMarker->getChildByTag(kMarkerText))) {
            text->setString(std::string(1, judgeLetter(level)));
            const RgbColor colour = getJudgeLevelColor(level);
            text->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
        }
        if (selection.info) selection.info->judgeLevel = level;
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userJudgeLevel = level;
        return;
    }
    const int level = speedLevelAt(position, _trackLength);
    _speedMarker->setPositionX(left + m + position);
    if (auto* text = dynamic_cast<SharpText*>(_speedMarker->getChildByTag(kMarkerText)))
        text->setString(formatInt("%+d", level));
    if (!displayOnly && selection.chart && selection.chart->record.mode() != 2) selection.chart->setSpeed(level);
}

// While the detail pane is the top page with a chart and PlayInfo, a touch starting inside the
// ruler's box picks the drag. The lower half drags the judge marker; the upper half drags the
// speed marker, except when the PlayInfo mode is 3, which gives no drag. A moved touch continues
// only an active drag, and any other touch type ends it. The position is the ruler-local x, scaled
// and clamped to 0 through _trackLength.
bool SubDetail::onRootTouch(int type, const Vec2& worldPoint) {
    SongSelection& selection = hub()->selection();
    const int began = static_cast<int>(ui::Widget::TouchEventType::BEGAN);
    const int moved = static_cast<int>(ui::Widget::TouchEventType::MOVED);
    if (_pageState == HubEvent::kOpenDetail && selection.chart && selection.info) {
        if (type == began || type == moved) {
            const Vec2 local = _ruler->convertToNodeSpace(worldPoint);
            const Size size = _ruler->getContentSize();
            if (type == began && !(local.x > 0 && local.y > 0 && local.x < size.width && local.y < size.height))
                return false;
            if (type == moved && _dragMode == kNoDrag) return false;
            const float m = (size.width * _ruler->getScaleX() - _trackLength) / 2;
            const float position = std::clamp(local.x * _ruler->getScaleX() - m, 0.0f, _trackLength);
            if (type == began) {
                if (local.y < size.height / 2)
                    _dragMode = kJudgeDrag;
                else
                    _dragMode = selection.info->mode == 3 ? kNoDrag : kSpeedDrag;
            }
            moveMarker(position, false);
            return true;
        }
        _dragMode = kNoDrag;
        return false;
    }
    // While a sub-panel is open, a touch starting anywhere on the pane posts that panel's close
    // event.
    if (type != began) return false;
    if (_pageState == HubEvent::kOpenMods) StageSongSelect::post(HubEvent::kCloseMods);
    if (_pageState == HubEvent::kOpenCharts) StageSongSelect::post(HubEvent::kCloseCharts);
    if (_pageState == HubEvent::kOpenOptions) StageSongSelect::post(HubEvent::kCloseOptions);
    return true;
}

// Ignored unless the detail pane is the top page. PLAY checks again that the chart can be played
// in the chosen mode before posting kPlay, and shows an error otherwise.
void SubDetail::onButton(Node* sender) {
    if (_pageState != HubEvent::kOpenDetail) return;
    SongSelection& selection = hub()->selection();
    SampleManager* sounds = SampleManager::getInstance();
    switch (sender->getTag()) {
        case kVersionBox:
            sounds->playEffect(kSoundClick);
            StageSongSelect::post(HubEvent::kOpenCharts);
            break;
        case kModBox:
            sounds->playEffect(kSoundClick);
            StageSongSelect::post(HubEvent::kOpenMods);
            break;
        case kPlay:
            static_cast<ui::Widget*>(sender)->setHighlighted(true);
            if (selection.info && selection.isModePlayable(selection.chart, selection.info->mode)) {
                sounds->playEffect(kSoundStart);
                StageSongSelect::post(HubEvent::kPlay);
            } else {
                hub()->showError("Can't play with this mode");
            }
            break;
        case kOption:
            static_cast<ui::Widget*>(sender)->setHighlighted(true);
            sounds->playEffect(kSoundClick);
            StageSongSelect::post(HubEvent::kOpenOptions);
            break;
        default: break;
    }
}
