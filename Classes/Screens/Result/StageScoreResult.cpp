/*
 * Builds the desktop result screen on top of the shared result stage and routes its controls back
 * into that stage's operations. create runs init, which calls buildUI last; buildUI first works
 * out the placement fields from the layout values, then adds the layers in a fixed order:
 * background, top bar, panel, song block, buttons, result column, grade and character art.
 * Builders share the rectangles in _panel, _column and _dividerX, so the column must be built
 * before the grade. The score is then submitted, and a later submit reply fills the online rank
 * and reveals the review button. Touches act on press and keys on first press, both calling the
 * base's back, export, retry and watch operations.
 */
#include "StageScoreResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "ChartSet.h"
#include "GameVocabulary.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Images/AsyncImage.h"
#include "Layout/LayoutMetrics.h"
#include "Notification.h"
#include "PlayInfo.h"
#include "ResultArt.h"
#include "Score.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "Util/UIUtilNumbers.h"
#include "Util/UIUtilText.h"
#include "Util/UIUtilWidgets.h"
#include "VtChart.h"
#include "Widgets/GeneralButton.h"
#include "Widgets/Scale3Sprite.h"
#include "Widgets/TileSprite.h"
#include "cocos2d.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;
using namespace resultart;

namespace {

// Text ids passed to I18nManager::lookup: the first gives the player name shown when not online,
// the second labels the review button.
constexpr int kTextOffline = 1017;
constexpr int kTextReview = 715;
// Shown by buildUI only while the submission is waiting; the next two constants are the other two
// arguments of that showMessage call.
constexpr const char* kSubmitting = "Submitting";
constexpr float kMessageSeconds = 2.5f;
constexpr int kSuccessMessage = 2;
// buildBackground caps the thumbnail at the smaller of this and half the visible height, e.g.
// min(480, 720 / 2) = 360 on a 720-high screen; the blur value goes to the same
// loadThumbnailTexture call.
constexpr int kThumbnailLimit = 480;
constexpr int kBackgroundBlur = 15;
// The cover box is 4:3, so a 240-high cover is 320 wide; its corner radius is multiplied by the
// layout scale before use.
constexpr float kCoverAspect = 4.0f / 3.0f;
constexpr float kCoverCorner = 10.0f;
// The cover never takes more than this part of the screen's height.
constexpr float kCoverShare = 0.28f;
// The divider stands at this share of the panel width from the column's left, e.g. 0.6 × 1264 =
// 758.4, drawn in the text colour at opacity 120 of 255.
constexpr float kDividerShare = 0.6f;
constexpr GLubyte kDividerOpacity = 120;
// Ten star slots for the estimated level, and mod bits 0 to 8 are checked, shown three icons to a
// row.
constexpr int kStarCount = 10;
constexpr int kModBits = 9;
constexpr int kModsPerRow = 3;
// The grade letter's opacity; its pulsing copy grows to 1.5 times while fading out over 0.8 s,
// then stays hidden another 0.8 s.
constexpr GLubyte kGradeOpacity = 200;
constexpr float kPulseSeconds = 0.8f;
constexpr float kPulseGrowth = 1.5f;
constexpr float kSmallFont = 0.8f;
// The empty grade frame, drawn behind the letter for every grade, including those without a
// letter.
constexpr const char* kGradeFrame = "rank-0.png";
// The built-in character art, its glow (pulsing) and its band, placed from the art's top.
constexpr float kGlowTop = 95;
constexpr float kBandTop = 28;
// The glow fades up to 255 and back down to 180, two seconds each way, so one cycle takes four
// seconds.
constexpr float kGlowSeconds = 2.0f;
constexpr GLubyte kGlowLow = 180;

// Z orders inside the stage.
enum Layer : int { kBackgroundZ = 0, kPanelZ = 1, kContentZ = 2, kArtZ = 3, kBarZ = 4 };

// Prints one double into a 64-byte buffer; longer output is cut off by snprintf, and the pattern
// must take exactly one double, e.g. "%.1f%%" with 98.26 gives "98.3%".
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Decimal text of a whole number; negative values keep their own minus sign, which buildScoreLine
// relies on for falling differences.
std::string integer(long long value) { return std::to_string(value); }

// Makes the judgement class's colour fully opaque for labels and bars.
Color4B judgementColour(int judgementClass) {
    const RgbColor c = getJudgementColor(judgementClass);
    return Color4B(c.r, c.g, c.b, 255);
}

}  // namespace

// On a failed init, which includes buildUI, the stage is deleted and null is returned; on success
// it is autoreleased, so whoever adds it keeps it alive.
StageScoreResult* StageScoreResult::create() {
    auto* stage = new StageScoreResult();
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

void StageScoreResult::buildUI() {
    LayoutMetrics* metrics = LayoutMetrics::getInstance();
    _font = metrics->getValue("NormalFont_H");
    _padding = metrics->getValue("Padding");
    _topHeight = metrics->getValue("Song_TopH");
    // The cover takes the layout height unless that exceeds 28% of the screen, e.g. on a 720-high
    // screen min(240, 201.6) = 201.6.
    _coverHeight = std::min(metrics->getValue("Song_Cover_H"), kCoverShare * _visibleSize.height);
    // The panel fills the area under the top bar, inset by one padding: 1280 × 720, padding 8 and
    // top 64 give origin (8, 8) and size 1264 × 640.
    _panel =
        Rect(_padding, _padding, _visibleSize.width - 2 * _padding, _visibleSize.height - _topHeight - 2 * _padding);
    loadSheets();

    buildBackground();
    buildTopBar();
    // getChildren().back() is the panel slice just added, moved to the panel's corner.
    addChild(slice("ui-bg-bt.png", "UI_BgBt_Rect", _panel.size), kPanelZ);
    getChildren().back()->setPosition(_panel.origin);
    // buildResultColumn sets _column and _dividerX, which buildGrade reads, so these two calls
    // must stay in this order.
    buildSongBlock();
    buildButtons();
    buildResultColumn();
    buildGrade();
    buildCharacterArt();

    // Submitted only after every widget exists, since the submit reply writes into _onlineRank and
    // shows _reviewButton.
    submitScore();
    if (session().submission() == ResultSession::kWaiting) showMessage(kSubmitting, kSuccessMessage, kMessageSeconds);
    setKeyboardEnabled(true);
}

// The blurred song picture covers the screen when the chart names an image file that exists and a
// texture comes back; otherwise a plain colour layer with the default tile pattern over it is
// used.
void StageScoreResult::buildBackground() {
    VtChart* chart = session().play()->chart;
    const std::string name = chart->record.bgimage();
    const std::string path = name.empty() ? std::string() : chart->getFolder() + name;
    Texture2D* blurred = nullptr;
    if (!path.empty() && FileUtils::getInstance()->isFileExist(path)) {
        const int limit = std::min(kThumbnailLimit, static_cast<int>(_visibleSize.height / 2));
        blurred = UIUtil::loadThumbnailTexture(path, limit, kBackgroundBlur);
    }
    if (blurred) {
        Sprite* picture = Sprite::createWithTexture(blurred);
        // The sprite holds its own reference to the texture, so the one handed back by
        // loadThumbnailTexture is dropped here.
        blurred->release();
        picture->setScale(UIUtil::getCoverScale(picture->getContentSize(), _visibleSize));
        picture->setPosition(_visibleSize.width / 2, _visibleSize.height / 2);
        addChild(picture, kBackgroundZ);
        return;
    }
    addChild(LayerColor::create(kBackground, _visibleSize.width, _visibleSize.height), kBackgroundZ);
    auto* tiles = TileSprite::create();
    tiles->setContentSize(_visibleSize);
    tiles->setTile("default-bg.png", 1.0f);
    addChild(tiles, kBackgroundZ);
}

// Buttons are anchored at their bottom-left corner, so placement works by corner; the tag decides
// the action in onButton.
ui::Widget* StageScoreResult::makeButton(const std::string& label, int tag, const Size& size) {
    GeneralButton* button = GeneralButton::create();
    button->initWithSize(size, _font);
    button->setText(label);
    button->setAnchorPoint(Vec2::ZERO);
    button->setTag(tag);
    button->addTouchEventListener([this](Ref* widget, ui::Widget::TouchEventType type) { onButton(widget, type); });
    return button;
}

void StageScoreResult::buildTopBar() {
    LayoutMetrics* metrics = LayoutMetrics::getInstance();
    Node* bar = Node::create();
    bar->setContentSize(Size(_visibleSize.width, _topHeight));
    bar->setPosition(0, _visibleSize.height - _topHeight);
    addChild(bar, kBarZ);
    bar->addChild(slice("ui-bg.png", "UI_Bg_Rect", bar->getContentSize()));

    // Controls in the bar are its height minus a padding above and below, e.g. 64 − 16 = 48, so
    // the back control is a 48 square.
    const float control = _topHeight - 2 * _padding;
    auto* back = ui::Widget::create();
    back->setContentSize(Size(control, control));
    back->setAnchorPoint(Vec2::ZERO);
    back->setPosition(Vec2(2 * _padding, _padding));
    back->setTag(kBack);
    back->setTouchEnabled(true);
    back->addTouchEventListener([this](Ref* widget, ui::Widget::TouchEventType type) { onButton(widget, type); });
    Node* arrow = frame("ui-back.png", Size(control, control));
    fitHeight(arrow, control);
    arrow->setPosition(control / 2, control / 2);
    back->addChild(arrow);
    bar->addChild(back);

    PlayInfo* play = session().play();
    std::string player;
    // Auto plays show "Auto"; online plays read the user name while holding configMutex; every
    // other play shows the looked-up offline text.
    if (play->playType == kPlayAuto) {
        player = "Auto";
    } else if (session().isOnline()) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        player = GlobalConfigBase::getInstance()->userName;
    } else {
        player = I18nManager::lookup(kTextOffline);
    }
    _playerText = text(player, _font, kText, Vec2(0, 0.5f));
    // Starts one padding right of the back control, which ends at 2 × padding + control: 16 + 48 =
    // 64, text at 80.
    _playerText->setPosition(Vec2(3 * _padding + control + _padding, _topHeight / 2));
    bar->addChild(_playerText);

    // Auto plays get no export button; the bar ends with the player name.
    if (play->playType == kPlayAuto) return;
    const float width = metrics->getValue("Song_TopBtn_W");
    auto* exportButton = ui::Widget::create();
    exportButton->setContentSize(Size(width, control));
    exportButton->setAnchorPoint(Vec2(1, 0));
    exportButton->setPosition(Vec2(_visibleSize.width - 2 * _padding, _padding));
    exportButton->setTag(kExport);
    exportButton->setTouchEnabled(true);
    exportButton->addTouchEventListener(
        [this](Ref* widget, ui::Widget::TouchEventType type) { onButton(widget, type); });
    Scale3Sprite* face = Scale3Sprite::create(false);
    // When the three-part image cannot be set up, a plain frame the size of the button stands in.
    if (face->initWithSpriteFrameName("result-replay.png", metrics->getVec2("Song_TopBtn_Part", false, 1.0f))) {
        // The height is scaled to the control first, then the scaled content size stretches the
        // middle part to the full button width.
        face->setScale(control / face->getOriginalSize().height);
        face->setScaledContentSize(Size(width, control));
        face->setAnchorPoint(Vec2::ZERO);
        exportButton->addChild(face);
    } else {
        Node* placeholder = frame("result-replay.png", Size(width, control));
        placeholder->setAnchorPoint(Vec2::ZERO);
        exportButton->addChild(placeholder);
    }
    SharpText* label = text("Export", _font, kText, Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(width / 2, control / 2));
    exportButton->addChild(label);
    bar->addChild(exportButton);
    _exportButton = exportButton;
}

void StageScoreResult::buildSongBlock() {
    PlayInfo* play = session().play();
    VtChart* chart = play->chart;
    const Size box(kCoverAspect * _coverHeight, _coverHeight);
    // The cover's bottom-left corner, so that its top sits two paddings under the panel's top
    // edge.
    const Vec2 origin(_panel.getMinX() + 2 * _padding, _panel.getMaxY() - 2 * _padding - _coverHeight);

    // The border is one padding larger than the cover box on each side, hence the origin moved
    // back by one padding.
    Node* border =
        slice("ui-border-half.png", "UI_Border_Rect", Size(box.width + 2 * _padding, box.height + 2 * _padding));
    border->setPosition(origin - Vec2(_padding, _padding));
    addChild(border, kContentZ);
    const std::string name = chart->record.bgimage();
    const std::string path = name.empty() ? std::string() : chart->getFolder() + name;
    // The cover image loads into a rounded box only when the file exists; otherwise a dark fill of
    // the same box keeps the layout.
    if (!path.empty() && FileUtils::getInstance()->isFileExist(path)) {
        AsyncImage* cover = AsyncImage::create();
        cover->_fitSize = box;
        cover->_shapePlaceholders = true;
        cover->setRoundStyle(AsyncImage::kRoundRect,
                             static_cast<int>(kCoverCorner * LayoutMetrics::getInstance()->getScale()));
        cover->setImageFile(path);
        cover->setPosition(origin + Vec2(box.width / 2, box.height / 2));
        addChild(cover, kContentZ);
    } else {
        auto* empty = LayerColor::create(Color4B(0x24, 0x2c, 0x40, 0xff), box.width, box.height);
        empty->setPosition(origin);
        addChild(empty, kContentZ);
    }

    // Title, stars and the chart's names right of the cover.
    const float left = origin.x + box.width + 3 * _padding;
    const float width = _panel.getMaxX() - 2 * _padding - left;
    float y = origin.y + box.height;
    // The play's chart set comes first, then the chart's; with neither, title and artist come from
    // the chart itself.
    ChartSet* set = play->chartSet ? play->chartSet : chart->set;
    const std::string title = set ? set->getMeta(1) : chart->title;
    RollText* titleText = UIUtil::createRollText(1.4f * _font);
    titleText->setSize(Size(width, 1.8f * _font));
    titleText->setAnchorPoint(Vec2(0, 1));
    titleText->setPosition(Vec2(left, y));
    titleText->setString(title);
    titleText->setScrollMode(RollText::kMarquee);
    addChild(titleText, kContentZ);
    y -= 2.2f * _font;

    // The estimated level is clamped to 0..10 and fills that many stars, e.g. level 7 gives seven
    // filled stars and three empty ones.
    const int level = std::clamp(estimateLevel(chart, nullptr), 0, kStarCount);
    for (int i = 0; i < kStarCount; ++i) {
        Node* star = frame(i < level ? "song-star2.png" : "song-star.png", Size(_font, _font));
        fitHeight(star, _font);
        star->setAnchorPoint(Vec2(0, 1));
        star->setPosition(left + i * 1.1f * _font, y);
        addChild(star, kContentZ);
    }
    y -= 1.6f * _font;

    char modeIcon[16];
    // The mode icon's frame name comes from the play's mode number, e.g. mode 2 gives "mode2.png".
    std::snprintf(modeIcon, sizeof modeIcon, "mode%d.png", play->mode);
    Node* mode = frame(modeIcon, Size(1.4f * _font, 1.4f * _font));
    fitHeight(mode, 1.4f * _font);
    mode->setAnchorPoint(Vec2(0, 1));
    mode->setPosition(left, y);
    addChild(mode, kContentZ);
    RollText* version = UIUtil::createRollText(_font);
    version->setSize(Size(width - 2 * _font, 1.4f * _font));
    version->setAnchorPoint(Vec2(0, 1));
    version->setPosition(Vec2(left + 2 * _font, y));
    version->setString(chart->record.version());
    version->setScrollMode(RollText::kMarquee);
    addChild(version, kContentZ);
    y -= 2.0f * _font;

    const std::string artist = set ? set->getMeta(3) : chart->artist;
    // Creator and artist go under each other, 1.3 fonts apart, in the smaller muted text.
    for (const std::string& line : {chart->record.creator(), artist}) {
        SharpText* label = text(line, kSmallFont * _font, kMutedText, Vec2(0, 1));
        label->setPosition(Vec2(left, y));
        addChild(label, kContentZ);
        y -= 1.3f * _font;
    }
}

// Buttons run left to right from the panel's bottom-left, 0.7 of the layout button width and two
// fonts high, each moving x on by its width plus two paddings.
void StageScoreResult::buildButtons() {
    const float width = 0.7f * LayoutMetrics::getInstance()->getValue("Song_ButtonL");
    const Size size(width, 2 * _font);
    float x = _panel.getMinX() + 2 * _padding;
    const float y = _panel.getMinY() + 2 * _padding;
    auto place = [&](ui::Widget* button) {
        button->setPosition(Vec2(x, y));
        addChild(button, kContentZ);
        x += width + 2 * _padding;
    };
    place(makeButton("Retry", kRetry, size));
    PlayInfo* play = session().play();
    // Watch replay exists only when the session has a record and the play was not automatic.
    if (session().record() && play->playType != kPlayAuto) {
        _watchButton = makeButton("Watch replay", kWatch, size);
        place(_watchButton);
    }
    // The review button is always placed but hidden; it appears only after a submit reply with
    // code 0 or 1.
    _reviewButton = makeButton(I18nManager::lookup(kTextReview), kReview, size);
    _reviewButton->setVisible(false);
    place(_reviewButton);
}

void StageScoreResult::buildResultColumn() {
    // The column sits above the buttons (two paddings of margin, two fonts of button, two more
    // paddings) and below the cover block; e.g. panel bottom 8, padding 8, font 24 give bottom 8 +
    // 32 + 48 = 88.
    const float bottom = _panel.getMinY() + 4 * _padding + 2 * _font;
    const float top = _panel.getMaxY() - 3 * _padding - _coverHeight - _padding;
    _column = Rect(_panel.getMinX() + _padding, bottom, _panel.size.width - 2 * _padding, top - bottom);
    Node* column = slice("ui-column-half.png", "Song_Column_Rect", _column.size);
    column->setPosition(_column.origin);
    addChild(column, kContentZ);
    // Measured from the column's left edge; buildJudgementRows sizes its bars from it and
    // buildGrade places the grade right of it.
    _dividerX = kDividerShare * _panel.size.width;
    auto* divider =
        LayerColor::create(Color4B(kText.r, kText.g, kText.b, kDividerOpacity), 1, _column.size.height - 2 * _padding);
    divider->setPosition(_column.getMinX() + _dividerX, _column.getMinY() + _padding);
    addChild(divider, kContentZ);

    // The content node is offset from the column, so the rows below use coordinates relative to
    // the column.
    Node* content = Node::create();
    content->setPosition(_column.origin + Vec2(2 * _padding, 0));
    addChild(content, kContentZ);
    float y = _column.size.height - _padding;
    SharpText* heading = text("RESULT", 1.2f * _font, kAccent, Vec2(0, 1));
    heading->setPosition(Vec2(0, y));
    content->addChild(heading);
    // Full combo puts its two words beside the heading, each moved on by the previous word's
    // scaled width plus 0.4 font.
    if (session().score()->isFullCombo()) {
        _fullCombo = Node::create();
        _fullCombo->setPosition(Vec2(6 * _font, y - 0.7f * _font));
        float x = 0;
        for (const char* name : {"result-full.png", "result-combo.png"}) {
            Node* word = frame(name, Size(3 * _font, 1.2f * _font));
            fitHeight(word, 1.2f * _font);
            word->setAnchorPoint(Vec2(0, 0.5f));
            word->setPositionX(x);
            _fullCombo->addChild(word);
            x += word->getContentSize().width * word->getScaleX() + 0.4f * _font;
        }
        content->addChild(_fullCombo);
    }
    y -= 1.8f * _font;
    // The score line starts 1.8 fonts under the heading and the judgement rows three fonts lower
    // still.
    buildScoreLine(content, y);
    buildJudgementRows(content, y - 3.0f * _font);
}

void StageScoreResult::buildScoreLine(Node* column, float top) {
    Score* score = session().score();
    const float captionLine = top - 0.9f * _font;
    const float valueLine = captionLine - 1.8f * _font;
    // Each pair is a small caption with its large value 1.8 fonts below it, at x 0, 25% and 40% of
    // the panel width.
    struct Pair {
        const char* caption;
        float x;
        std::string value;
        Color4B colour;
    };
    const Pair pairs[] = {
        {"SCORE", 0, integer(score->getScore()), kText},
        {"ACC", 0.25f * _panel.size.width, format("%.1f%%", score->computeAccuracy()), kText},
        {"COMBO", 0.4f * _panel.size.width, integer(score->getMaxCombo()),
         score->isFullCombo() ? kFullComboText : kText},
    };
    // Kept so the extra labels can be placed after a caption, and so the value labels can be
    // stored for the tests.
    SharpText* captions[3] = {};
    SharpText* values[3] = {};
    for (int i = 0; i < 3; ++i) {
        captions[i] = text(pairs[i].caption, kSmallFont * _font, kMutedText);
        captions[i]->setPosition(Vec2(pairs[i].x, captionLine));
        column->addChild(captions[i]);
        values[i] = text(pairs[i].value, 1.5f * _font, pairs[i].colour);
        values[i]->setPosition(Vec2(pairs[i].x, valueLine));
        column->addChild(values[i]);
    }
    _scoreText = values[0];
    _accuracyText = values[1];
    _comboText = values[2];

    // Above a number, after its caption and smaller: the change against the
    // best, and the mean hit offset in ms.
    auto above = [&](int pair, const std::string& string, const Color4B& colour) {
        SharpText* label = text(string, kSmallFont * _font, colour);
        label->setPosition(
            captions[pair]->getPosition() +
            Vec2(captions[pair]->getContentSize().width * captions[pair]->getScaleX() + 0.5f * _font, 0));
        column->addChild(label);
        return label;
    };
    // A zero difference shows nothing; +1200 shows "+1200" in the rise colour and −300 shows
    // "-300" in the fall colour.
    const int32_t difference = session().differences()[ResultSession::kDiffScore];
    if (difference > 0) _scoreDifference = above(0, "+" + integer(difference), kRise);
    if (difference < 0) _scoreDifference = above(0, integer(difference), kFall);
    // The mean offset shows only beyond 1 ms either way, rounded to whole ms, e.g. −3.4 shows "-3"
    // in the fall colour and 0.8 shows nothing.
    const float offset = score->offsetMean;
    if (std::fabs(offset) > 1.0f) _offsetText = above(1, format("%.0f", offset), offset > 0 ? kRise : kFall);
}

void StageScoreResult::buildJudgementRows(Node* column, float top) {
    Score* score = session().score();
    // At least one, so bar lengths never divide by zero when nothing was judged.
    const uint32_t judged = std::max<uint32_t>(score->getJudgedCount(), 1);
    // Bars fill the room left of the divider; e.g. a 500-wide full bar with 250 of 1000 notes
    // gives a bar 125 long.
    const float fullBar = _dividerX - 10 * _font;
    const float rowHeight = 1.4f * _font;
    const float barLeft = 4.5f * _font;
    // Result codes of the four classes: early BEST, COOL, GOOD and MISS.
    const int codes[4] = {0, 2, 4, 6};
    float y = top;
    for (int i = 0; i < 4; ++i) {
        const Color4B colour = judgementColour(i);
        SharpText* name = text(getJudgementName(i), _font, colour, Vec2(0, 0.5f));
        name->setPosition(Vec2(0, y - rowHeight / 2));
        column->addChild(name);
        const uint32_t count = score->getCount(codes[i]);
        const float length = fullBar * static_cast<float>(count) / static_cast<float>(judged);
        // A zero count still draws a 1-wide bar, while its number sits after the real length, 0.6
        // font past the bar's start.
        auto* bar = LayerColor::create(colour, std::max(length, 1.0f), 0.5f * _font);
        bar->setPosition(barLeft, y - rowHeight / 2 - 0.25f * _font);
        column->addChild(bar);
        _bars[i] = bar;
        SharpText* number = text(integer(count), _font, colour, Vec2(0, 0.5f));
        number->setPosition(Vec2(barLeft + length + 0.6f * _font, y - rowHeight / 2));
        column->addChild(number);
        _countTexts[i] = number;
        y -= rowHeight;
    }
    // The online rank reads "N/A" until a successful submit reply brings a positive rank.
    SharpText* label = text("ONLINE RANK:", kSmallFont * _font, kMutedText, Vec2(0, 0.5f));
    label->setPosition(Vec2(0, y - rowHeight / 2));
    column->addChild(label);
    _onlineRank = text("N/A", _font, kRise, Vec2(0, 0.5f));
    _onlineRank->setPosition(
        Vec2(label->getContentSize().width * label->getScaleX() + 0.5f * _font, y - rowHeight / 2));
    column->addChild(_onlineRank);
}

void StageScoreResult::buildGrade() {
    Score* score = session().score();
    const float iconSize = 1.6f * _font;
    const float areaLeft = _column.getMinX() + _dividerX + 2 * _padding;
    const float areaWidth = _column.getMaxX() - areaLeft - 2 * _padding;
    // The grade square is at most the cover height, and smaller when the column must also hold
    // three rows of mod icons with their paddings.
    const float height = std::min(_coverHeight, _column.size.height - 3 * iconSize - 3 * _padding);
    // The square's centre, one padding into the area right of the divider and one padding under
    // the column's top.
    const Vec2 centre(areaLeft + std::min(areaWidth, height) / 2 + _padding, _column.getMaxY() - _padding - height / 2);

    Node* empty = frame(kGradeFrame, Size(height, height));
    fitHeight(empty, height);
    empty->setPosition(centre);
    addChild(empty, kContentZ);
    const int grade = score->getGrade();
    // Only grades 1 to 5 get a letter image, a pulse and, for grade 1, the extra badge; any other
    // grade leaves the empty frame alone.
    if (grade >= 1 && grade <= 5) {
        char name[24];
        // The letter's frame name joins judge level and grade, e.g. judge level 2 and grade 3 give
        // "rank-2-3.png".
        std::snprintf(name, sizeof name, "rank-%d-%d.png", static_cast<int>(score->getJudgeLevel()), grade);
        Node* letter = frame(name, Size(height, height));
        fitHeight(letter, height);
        letter->setPosition(centre);
        letter->setOpacity(kGradeOpacity);
        addChild(letter, kContentZ);
        _gradeImage = letter;
        Node* pulse = frame(name, Size(height, height));
        fitHeight(pulse, height);
        pulse->setPosition(centre);
        // The fitted scale is read after fitHeight, so both the growth and the reset are relative
        // to the fitted size.
        const float scale = pulse->getScale();
        pulse->runAction(RepeatForever::create(
            Sequence::create(Spawn::create(FadeOut::create(kPulseSeconds),
                                           ScaleTo::create(kPulseSeconds, kPulseGrowth * scale), nullptr),
                             DelayTime::create(kPulseSeconds), CallFunc::create([pulse, scale] {
                                 // Puts the copy back over the letter before the next cycle; each
                                 // full cycle takes 0.8 + 0.8 = 1.6 s.
                                 pulse->setScale(scale);
                                 pulse->setOpacity(kGradeOpacity);
                             }),
                             nullptr)));
        addChild(pulse, kContentZ);
        if (grade == 1) {
            Node* master = frame("result-master.png", Size(height, height / 3));
            fitHeight(master, height / 3);
            master->setPosition(centre - Vec2(0, 0.4f * height));
            addChild(master, kContentZ);
        }
    }

    // Mod icons in bit order under the grade, three to a row.
    const int mods = session().play()->mods;
    int shown = 0;
    for (int bit = 0; bit < kModBits; ++bit) {
        if (!(mods & (1 << bit))) continue;
        char name[16];
        std::snprintf(name, sizeof name, "mod%di.png", bit);
        Node* icon = frame(name, Size(iconSize, iconSize));
        fitHeight(icon, iconSize);
        icon->setAnchorPoint(Vec2(0, 1));
        icon->setPosition(centre.x - height / 2 + (shown % kModsPerRow) * (iconSize + _padding),
                          centre.y - height / 2 - _padding - (shown / kModsPerRow) * (iconSize + _padding));
        addChild(icon, kContentZ);
        _modIcons.push_back(icon);
        ++shown;
    }
}

void StageScoreResult::buildCharacterArt() {
    const int grade = session().score()->getGrade();
    // Grades 1 to 3 use the first set of art; every other value, including 0, uses the second.
    const bool high = grade >= 1 && grade <= 3;
    const float height = _visibleSize.height - _topHeight;
    Node* art = frame(high ? "tachie-rank-0.png" : "tachie-rank-1.png", Size(0.375f * height, height));
    // The art fits the height under the top bar and is anchored at its bottom-right, so it stands
    // against the screen's right edge.
    fitHeight(art, height);
    art->setAnchorPoint(Vec2(1, 0));
    art->setPosition(_visibleSize.width, 0);
    addChild(art, kArtZ);
    // Glow and band are children of the art, so they are placed in the art's unscaled coordinates,
    // measured down from its top.
    const float top = art->getContentSize().height;
    Node* glow = frame(high ? "tachie-rank-a.png" : "tachie-rank-b.png", Size(120, 120));
    glow->setAnchorPoint(Vec2(0, 1));
    glow->setPosition(0, top - kGlowTop);
    glow->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(kGlowSeconds, 255), FadeTo::create(kGlowSeconds, kGlowLow), nullptr)));
    art->addChild(glow);
    Node* band = frame("tachie-rank-c.png", Size(art->getContentSize().width, 40));
    band->setAnchorPoint(Vec2(0, 1));
    band->setPosition(0, top - kBandTop);
    art->addChild(band);
    _characterArt = art;
}

// Acts on BEGAN, so a control fires on touch down; nodes without a known tag are ignored.
void StageScoreResult::onButton(Ref* widget, ui::Widget::TouchEventType type) {
    auto* node = dynamic_cast<Node*>(widget);
    if (!node || type != ui::Widget::TouchEventType::BEGAN) return;
    switch (node->getTag()) {
        case kBack: backToSelect(); break;
        case kExport: saveReplay(); break;
        case kRetry: retry(); break;
        case kWatch: watchReplay(); break;
        // The review button posts kReviewNotification with no payload instead of calling a stage
        // method.
        case kReview: Notification::getInstance()->postNotification(kReviewNotification, 0, nullptr); break;
        default: break;
    }
}

void StageScoreResult::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    auto* key = static_cast<EventKeyboard*>(event);
    // Held keys repeat nothing: only the first press of a key counts.
    if (key && key->_isRepeat) return;
    switch (keyCode) {
        case EventKeyboard::KeyCode::KEY_ESCAPE:
        case EventKeyboard::KeyCode::KEY_BACKSPACE:
            // Escape or backspace closes the top layer first (offset dialog, then other dialog,
            // then review pane), and only with none open leaves for the hub.
            if (closeOffsetDialog()) return;
            if (_dialog) {
                // This dialog is removed without an answer, so no onDialogClosed call is made for
                // it.
                _dialog->removeFromParentAndCleanup(true);
                _dialog = nullptr;
                return;
            }
            if (closeReviewPane()) return;
            backToSelect();
            return;
        // E saves the replay, also on automatic plays, which have no export button.
        case EventKeyboard::KeyCode::KEY_E: saveReplay(); return;
        default: Stage::onKeyPressed(keyCode, event);
    }
}

// Passes every dialog answer to the shared result stage unchanged.
void StageScoreResult::onDialogClosed(Node* dialog, int buttonId) { StageResultBase::onDialogClosed(dialog, buttonId); }

bool StageScoreResult::onServerReply(int requestType, void* record) {
    auto* request = static_cast<ApiRequest*>(record);
    // Only submit replies are read here: the rank is shown for code 0 with a positive rank, and
    // the review button appears on code 0 or 1.
    if (requestType == kSubmitRequest && request) {
        auto* reply = dynamic_cast<ReplyScoreSubmit*>(request->reply);
        if (request->code == 0 && reply && reply->rank > 0) _onlineRank->setString(integer(reply->rank));
        if ((request->code == 0 || request->code == 1) && _reviewButton) _reviewButton->setVisible(true);
    }
    // Every reply still reaches the shared result stage, whose result is returned.
    return StageResultBase::onServerReply(requestType, record);
}
