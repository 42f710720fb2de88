/*
 * Puts its pieces straight onto the given stage node at the z orders in the header, not under
 * itself. init loads two sheets, builds the background and dim, four gradient warning edges, the
 * countdown ring, the pause sprite, the skip number and the results bar; only the background, the
 * dim and the pause sprite start visible. Later calls toggle and animate those pieces: setWarning
 * pulses the edges, showCountdown fills the ring, showSkip sets the number and showBanner slides
 * the bar up.
 */
#include "StageHud.h"

#include <algorithm>

#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "Artwork.h"
#include "Draw/ProgressSprite.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "Util/UIUtilText.h"
#include "Text/SharpText.h"
#include "VtChart.h"
#include "Widgets/NumberFormat.h"
#include "Widgets/NumberSprite.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {
const Color4B kBackdrop(0x10, 0x13, 0x1c, 255);
const Color4B kBarColour(0x1a, 0x20, 0x30, 235);
const Color3B kWarningColour(239, 102, 102);
const Color3B kText(0xe9, 0xed, 0xf5);
constexpr float kLines = 720.0f;
constexpr float kWarningThickness = 24;  // points at 720 lines
constexpr float kButtonHeight = 44;
constexpr float kRingHeight = 96;
constexpr float kFontHeight = 24;
constexpr int kTextResults = 1015;
constexpr float kFadeIn = 0.1f;
constexpr float kFadeOut = 0.5f;

// A missing frame logs an error and gives an empty sprite. The scale is uniform to reach the
// height, and a zero-height sprite stays unscaled.
Node* sprite(const char* frame, float height) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    if (!s) {
        Logger::getInstance()->error("Play", "Missing skin frame %s", frame);
        s = Sprite::create();
    }
    const float h = s->getContentSize().height;
    if (h > 0) s->setScale(height / h);
    return s;
}
}  // namespace

StageHud* StageHud::create(Node* stage, VtChart* chart, uint8_t dim) {
    auto* hud = new StageHud();
    if (!hud->init(stage, chart, dim)) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool StageHud::init(Node* stage, VtChart* chart, uint8_t dim) {
    if (!Node::init()) return false;
    _stage = stage;
    _size = stage->getContentSize();
    // On a 1080-line stage every point size below is multiplied by 1.5.
    const float scale = _size.height / kLines;
    Artwork::loadSheet("play-key");
    Artwork::loadSheet("font-number");
    buildBackground(chart);
    // The dim's alpha comes from the caller: 0 leaves the background clear and 255 blacks it out,
    // since kDimZ lies just above kBackgroundZ.
    _dim = LayerColor::create(Color4B(0, 0, 0, dim), _size.width, _size.height);
    stage->addChild(_dim, kDimZ);

    // Red edges, opaque at the screen edge and clear towards the inside.
    const float t = kWarningThickness * scale;
    const Color4B solid(kWarningColour.r, kWarningColour.g, kWarningColour.b, 255);
    const Color4B clear(kWarningColour.r, kWarningColour.g, kWarningColour.b, 0);
    struct Edge {
        Vec2 at;
        Size size;
        Vec2 towardsInside;
    };
    // In order: the top, bottom, left and right edges, each t thick.
    const Edge edges[4] = {{Vec2(0, _size.height - t), Size(_size.width, t), Vec2(0, -1)},
                           {Vec2(0, 0), Size(_size.width, t), Vec2(0, 1)},
                           {Vec2(0, 0), Size(t, _size.height), Vec2(1, 0)},
                           {Vec2(_size.width - t, 0), Size(t, _size.height), Vec2(-1, 0)}};
    for (int i = 0; i < 4; ++i) {
        // The gradient runs from its start colour along the vector.
        const bool startsInside = edges[i].towardsInside.x < 0 || edges[i].towardsInside.y < 0;
        auto* edge =
            LayerGradient::create(startsInside ? clear : solid, startsInside ? solid : clear,
                                  Vec2(std::abs(edges[i].towardsInside.x), std::abs(edges[i].towardsInside.y)));
        edge->setContentSize(edges[i].size);
        edge->setPosition(edges[i].at);
        edge->setVisible(false);
        edge->setCascadeOpacityEnabled(true);
        stage->addChild(edge, kWarningZ);
        _edges[i] = edge;
    }

    _ring = ProgressSprite::createWithImage(ProgressSprite::kImage, "waiting.png");
    if (Sprite* image = _ring->getImage()) {
        const float h = image->getContentSize().height;
        // Scales the ring to 96 points at 720 lines. With no image or a zero height it keeps scale
        // 1.
        if (h > 0) _ring->setScale(kRingHeight * scale / h);
    }
    _ring->setPosition(_size.width / 2, _size.height / 2);
    _ring->hideImage();
    stage->addChild(_ring, kRingZ);

    // The cast relies on the helper always returning a Sprite, including the fallback.
    _pause = static_cast<Sprite*>(sprite("play-pause.png", kButtonHeight * scale));
    _pause->setAnchorPoint(Vec2(0, 1));
    // The button sits 12 points in from the top-left corner.
    _pause->setPosition(12 * scale, _size.height - 12 * scale);
    stage->addChild(_pause, kButtonZ);

    _skip = DynamicNumberSprite::create();
    // The digits are 51.2 points high at 720 lines, shown at 62% of the stage height.
    _skip->init("font-number", 0.8f * 64 * scale);
    _skip->setFormat("-%.2f", kNumberFloat);
    _skip->_advance = 0.82f;
    _skip->setAnchorPoint(Vec2(0.5f, 0.5f));
    _skip->setPosition(_size.width / 2, 0.62f * _size.height);
    _skip->setVisible(false);
    stage->addChild(_skip, kSkipZ);

    const float barHeight = 64 * scale;
    // The bar is 20 font heights wide (480 points at 720 lines) and starts hidden just below the
    // bottom edge; showBanner slides it into view.
    auto* bar = LayerColor::create(kBarColour, 20 * kFontHeight * scale, barHeight);
    bar->setPosition((_size.width - bar->getContentSize().width) / 2, -barHeight);
    SharpText* text = UIUtil::createText(kFontHeight * scale);
    text->setString(I18nManager::lookup(kTextResults));
    text->setTextColor(Color4B(kText));
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    text->setPosition(Vec2(bar->getContentSize().width / 2, barHeight / 2));
    bar->addChild(text);
    bar->setVisible(false);
    stage->addChild(bar, kBarZ);
    _banner = bar;
    return true;
}

void StageHud::buildBackground(VtChart* chart) {
    // With no chart or an empty image name the path stays empty, and the backdrop colour is used.
    const std::string name = chart ? chart->record.bgimage() : std::string();
    const std::string path = name.empty() ? std::string() : chart->getFolder() + name;
    Sprite* picture = nullptr;
    // A missing file or a failed load also falls back to the backdrop.
    if (!path.empty() && FileUtils::getInstance()->isFileExist(path)) picture = Sprite::create(path);
    if (!picture) {
        _stage->addChild(LayerColor::create(kBackdrop, _size.width, _size.height), kBackgroundZ);
        return;
    }
    // Artwork::coverScale computes the scale from the picture's size and the stage size, and the
    // picture is centred on the stage.
    picture->setScale(Artwork::coverScale(picture->getContentSize(), _size));
    picture->setPosition(_size.width / 2, _size.height / 2);
    _stage->addChild(picture, kBackgroundZ);
}

void StageHud::setWarning(bool on) {
    // Repeating the same state does nothing, so calling this every frame does not restart the
    // pulse.
    if (on == _warning) return;
    _warning = on;
    for (Node* edge : _edges) {
        // Stops any running pulse or fade so the old and new actions don't both drive the opacity.
        edge->stopAllActions();
        if (on) {
            edge->setVisible(true);
            // The pulse starts from clear and repeats 0.1 s in, 0.5 s out, a 0.6 s period.
            edge->setOpacity(0);
            edge->runAction(
                RepeatForever::create(Sequence::create(FadeIn::create(kFadeIn), FadeOut::create(kFadeOut), nullptr)));
        } else {
            // Turning off fades from the current opacity over 0.5 s, then hides the edge.
            edge->runAction(Sequence::create(FadeOut::create(kFadeOut), Hide::create(), nullptr));
        }
    }
}

void StageHud::showCountdown(float fraction) {
    _ring->showImage();
    // The fraction is kept within 0..1 before it reaches the ring.
    _ring->setPercent(std::clamp(fraction, 0.0f, 1.0f));
}

void StageHud::hideCountdown() { _ring->hideImage(); }

void StageHud::setPaused(bool paused) {
    SpriteFrame* image =
        SpriteFrameCache::getInstance()->getSpriteFrameByName(paused ? "play-play.png" : "play-pause.png");
    // A missing frame leaves the current icon in place.
    if (image) _pause->setSpriteFrame(image);
}

bool StageHud::hitsPauseButton(const Vec2& point) const {
    // Without a layout button, the stage's own sprite is tested against its bounding box. With
    // one, the point is converted into that button's parent space, and a hidden or unparented
    // button is never hit.
    if (!_layoutPause) return _pause->getBoundingBox().containsPoint(point);
    const Node* parent = _layoutPause->getParent();
    return parent && _layoutPause->isVisible() &&
           _layoutPause->getBoundingBox().containsPoint(parent->convertToNodeSpace(point));
}

void StageHud::usePauseButton(Node* button) {
    _layoutPause = button;
    // Passing null brings the stage's own sprite back.
    _pause->setVisible(!button);
}

void StageHud::showSkip(double seconds) {
    // A negative value only hides the number.
    if (seconds < 0) {
        _skip->setVisible(false);
        return;
    }
    _skip->setVisible(true);
    // Passes true, the same flag position PlayHud::refresh fills with atOnce.
    _skip->rollTo(true, seconds);
}

bool StageHud::isSkipShown() const { return _skip->isVisible(); }

void StageHud::showBanner() {
    // Stopping first lets a repeat call restart cleanly. The bar waits 2 s below the edge, then
    // rises by its height over 0.4 s until its bottom is at 0.
    _banner->stopAllActions();
    _banner->setVisible(true);
    _banner->setPositionY(-_banner->getContentSize().height);
    _banner->runAction(Sequence::create(DelayTime::create(kBannerDelay),
                                        MoveBy::create(kBannerSlide, Vec2(0, _banner->getContentSize().height)),
                                        nullptr));
}

void StageHud::hideBanner() {
    // Hiding is immediate and puts the bar back below the edge for the next show.
    _banner->stopAllActions();
    _banner->setPositionY(-_banner->getContentSize().height);
    _banner->setVisible(false);
}

bool StageHud::isBannerShown() const { return _banner->isVisible(); }
