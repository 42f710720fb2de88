/*
 * Keeps a percent from 0 to 100 and lays out up to five pictures to show it: the bar sized to the
 * content, a progress picture stretched from the left edge to the percent's share of the width,
 * and the ball looks placed at that point. Texture loads, size changes and setPercent all end in
 * layoutParts. A touch that begins on the bar or ball, and each move after it, turns the touch's x
 * into a percent and reports it to the listener.
 */
#include "ui/UISlider.h"

#include <algorithm>

#include "events/CCTouch.h"
#include "ui/WidgetRenderer.h"

namespace cocos2d::ui {

namespace {
// Indexes into _names and _types, one per picture; only kBar's size drives the widget's size.
enum Part { kBar, kProgress, kBall, kBallPressed, kBallDisabled };
}

Slider* Slider::create() { return createAndInit<Slider>(); }

bool Slider::init() {
    if (!Widget::init()) return false;
    _bar = makeRenderer(this, -3);
    _progress = makeRenderer(this, -2);
    // Anchored at its left middle so widening it fills the bar from the left end.
    _progress->setAnchorPoint(Vec2(0, 0.5f));
    _ball = makeRenderer(this, -1);
    _ballPressed = makeRenderer(this, -1);
    _ballDisabled = makeRenderer(this, -1);
    for (auto* part : {_progress, _ball, _ballPressed, _ballDisabled}) part->setVisible(false);
    setTouchEnabled(true);
    // The content size then follows the bar picture, zero until one is loaded.
    ignoreContentAdaptWithSize(true);
    return true;
}

bool Slider::loadPart(int part, extension::Scale9Sprite* renderer, const std::string& name, TextureResType type,
                      const Rect& capInsets) {
    // An empty name changes nothing, so a picture loaded earlier stays; copySpecialProperties
    // relies on this for parts the model lacks.
    if (name.empty()) return false;
    _names[part] = name;
    _types[part] = type;
    Size size = loadRenderer(renderer, name, type, capInsets);
    if (part == kBar) {
        _barSize = size;
        // With adaptation on, the widget takes the bar's size and onSizeChanged relays the parts.
        adaptToRendererSize();
    }
    // Re-runs the ball visibility rule now that this part's name may be set.
    setHighlighted(_highlighted);
    layoutParts();
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    loadPart(kBar, _bar, name, type, _capInsets);
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    if (loadPart(kProgress, _progress, name, type, _capInsets)) _progress->setVisible(true);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type) {
    loadPart(kBall, _ball, name, type, Rect::ZERO);
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type) {
    loadPart(kBallPressed, _ballPressed, name, type, Rect::ZERO);
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type) {
    loadPart(kBallDisabled, _ballDisabled, name, type, Rect::ZERO);
}

void Slider::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    _bar->setScale9Enabled(enabled);
    _progress->setScale9Enabled(enabled);
    // Nine-slice bars stretch to the owner's size, so adaptation is turned off; plain bars keep
    // their picture's size.
    ignoreContentAdaptWithSize(!enabled);
}

void Slider::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    _bar->setCapInsets(capInsets);
    _progress->setCapInsets(capInsets);
}

void Slider::setPercent(float percent) {
    // For example 150 becomes 100 and -5 becomes 0.
    _percent = std::clamp(percent, 0.0f, 100.0f);
    layoutParts();
}

void Slider::setHighlighted(bool highlighted) {
    Widget::setHighlighted(highlighted);
    // The pressed ball replaces the normal one only when a pressed picture was loaded; otherwise
    // the normal ball stays shown while held.
    bool pressedShown = highlighted && !_names[kBallPressed].empty();
    _ball->setVisible(!_names[kBall].empty() && !pressedShown);
    _ballPressed->setVisible(pressedShown);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The ball may stand out of the bar.
    const extension::Scale9Sprite* ball = _ball;
    return ball->isVisible() && ball->containsWorldPoint(worldPoint);
}

float Slider::percentAt(const Vec2& worldPoint) const {
    float width = _contentSize.width;
    // A zero-width bar would divide by zero, so it maps to 0.
    if (width <= 0) return 0;
    // With width 200, a touch at local x 50 gives 25, and x -10 clamps to 0.
    return std::clamp(convertToNodeSpace(worldPoint).x / width * 100.0f, 0.0f, 100.0f);
}

void Slider::changePercentByTouch(const Vec2& worldPoint) {
    setPercent(percentAt(worldPoint));
    if (!_callback) return;
    // The listener may drop the last reference to the slider, so it is kept alive for the call.
    retain();
    _callback(this, EventType::ON_PERCENTAGE_CHANGED);
    release();
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    changePercentByTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    // The ball follows the touch even beyond the bar's ends.
    setHighlighted(true);
    changePercentByTouch(touch->getLocation());
}

Node* Slider::getVirtualRenderer() { return _bar; }

void Slider::onSizeChanged() { layoutParts(); }

void Slider::layoutParts() {
    // onSizeChanged can run before init has made the renderers.
    if (!_bar) return;
    fitRenderer(_bar, _contentSize);
    // With width 200 and percent 25, x is 50: the progress spans 0 to 50 and the balls sit at 50,
    // centred vertically.
    float x = _contentSize.width * _percent / 100.0f, y = _contentSize.height / 2;
    _progress->setPreferredSize(Size(x, _contentSize.height));
    _progress->setPosition(0, y);
    for (auto* ball : {_ball, _ballPressed, _ballDisabled}) ball->setPosition(x, y);
}

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Slider*>(widget);
    if (!model) return;
    Widget::copySpecialProperties(model);
    // Set before the textures so the bar and progress load with the model's insets.
    _capInsets = model->_capInsets;
    setScale9Enabled(model->_scale9Enabled);
    loadBarTexture(model->_names[kBar], model->_types[kBar]);
    loadProgressBarTexture(model->_names[kProgress], model->_types[kProgress]);
    loadSlidBallTextureNormal(model->_names[kBall], model->_types[kBall]);
    loadSlidBallTexturePressed(model->_names[kBallPressed], model->_types[kBallPressed]);
    loadSlidBallTextureDisabled(model->_names[kBallDisabled], model->_types[kBallDisabled]);
    // After the textures, so the layout uses the copied bar size.
    setPercent(model->_percent);
    _callback = model->_callback;
}

}  // namespace cocos2d::ui
