/*
 * Builds engine widgets from parsed script nodes. createNode chooses a creator from the node's
 * kind parameter. The creator builds the widget from the size, image, frames and similar
 * parameters, and finish then applies the generic node parameters (position, size fit, anchor,
 * colour and others) followed by the event animations and responses. Widgets with their own entry
 * points (number, progress bar, state animator, score, music bar) call finish themselves, except
 * the music bar, which gets only node parameters. attachToParent places a built widget inside its
 * parent's widget, undoing the parent's scale so the child keeps its on-screen size and place.
 */
#include "UISBuilder.h"

#include <epoxy/gl.h>

#include <cmath>

#include "2d/ClippingNode.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "Animation/AnimationGroup.h"
#include "Images/AsyncImage.h"
#include "Lists/ListSprite.h"
#include "PlayKit/MusicBar.h"
#include "PlayKit/ScoreSprite.h"
#include "PlayKit/StateAnimator.h"
#include "Response/ResponseGroup.h"
#include "Response/ResponseTooltip.h"
#include "Util/UIUtilNumbers.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "Widgets/NumberSprite.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/Scale3Sprite.h"
#include "Widgets/Textbox.h"
#include "extension/Scale9Sprite.h"

using namespace cocos2d;

namespace {

constexpr float kTiny = 1e-6f;
// A state animator reads up to this many consecutive frames parameters, one state each.
constexpr int kMaxAnimatorStates = 9;
constexpr int kJudgementClasses = 4;

// Anchor presets 0..8 run row by row from the top, left to right: 0 is top-left, 4 the centre, 8
// bottom-right.
const Vec2 kAnchorPresets[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                               {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};

// Scales the widget to the size (enlarged by the padding) as the size parameter asks.
void scaleToFit(Node* widget, UISNode* node, const UISParam& size) {
    // With a size of 100 x 0 and a content of 50 x 20, only the width is given, so the widget
    // scales uniformly by 2. Giving both sides scales each axis on its own, and a zero-sized
    // content or an empty target leaves the scale unchanged.
    Size target(size._point.x, size._point.y);
    if (UISParam* padding = node->getParam(kParamPadding)) {
        // The rect packs top in origin.x, right in origin.y, bottom in size.width and left in
        // size.height, so the width grows by right + left and the height by top + bottom.
        Rect p = padding->getRect();  // top, right, bottom, left
        target.width += p.origin.y + p.size.height;
        target.height += p.origin.x + p.size.width;
    }
    const Size& content = widget->getContentSize();
    if (content.width < kTiny || content.height < kTiny) return;
    if (target.width < kTiny && target.height < kTiny) return;
    if (target.width < kTiny)
        widget->setScale(target.height / content.height);
    else if (target.height < kTiny)
        widget->setScale(target.width / content.width);
    else
        widget->setScale(target.width / content.width, target.height / content.height);
}

void applyAnchor(Node* widget, const UISParam& anchor) {
    // Values outside 0..8 give the anchor in content points: (25, 10) on a 100 x 40 widget becomes
    // (0.25, 0.25).
    if (anchor._intValue >= 0 && anchor._intValue < 9) {
        widget->setAnchorPoint(kAnchorPresets[anchor._intValue]);
        return;
    }
    const Size& content = widget->getContentSize();
    if (content.width < kTiny || content.height < kTiny) return;
    widget->setAnchorPoint(Vec2(anchor._point.x / content.width, anchor._point.y / content.height));
}

// Padding marks margins of the image outside the laid-out box: the position moves out on the anchor's side.
void shiftByPadding(Node* widget, const UISParam& padding) {
    Rect p = padding.getRect();  // top, right, bottom, left
    Vec2 position = widget->getPosition();
    const Vec2& anchor = widget->getAnchorPoint();
    // An anchor at 0.5 on an axis leaves that axis alone. With a top-left anchor and padding left
    // 4, top 2, the position moves by (-4, +2).
    if (anchor.x < 0.5f - kTiny)
        position.x -= p.size.height;
    else if (anchor.x > 0.5f + kTiny)
        position.x += p.origin.y;
    if (anchor.y < 0.5f - kTiny)
        position.y -= p.size.width;
    else if (anchor.y > 0.5f + kTiny)
        position.y += p.origin.x;
    widget->setPosition(position);
}

// Node parameters come before responses; the result is the same widget for chaining.
Node* finish(Node* widget, UISNode* node) {
    UISBuilder::applyNodeParams(widget, node);
    UISBuilder::applyResponses(widget, node);
    return widget;
}

Node* createSprite(UISNode* node) {
    SpriteFrame* image = UISBuilder::getSpriteFrame(1, node);
    // Without an image parameter the widget is a plain node with the size parameter as its content
    // size. An image name that is not in the cache still yields a sprite, only an empty one.
    if (!node->getParam(kParamImage)) {
        Node* plain = Node::create();
        if (UISParam* size = node->getParam(kParamSize)) plain->setContentSize(Size(size->_point.x, size->_point.y));
        plain->setCascadeOpacityEnabled(true);
        return plain;
    }
    Sprite* sprite = image ? Sprite::createWithSpriteFrame(image) : Sprite::create();
    sprite->setCascadeOpacityEnabled(true);
    UISBuilder::applySpriteParams(sprite, node);
    // A second image turns into press feedback. Release shows the frame the sprite has after
    // applySpriteParams, which may differ from the frame it was created with.
    if (SpriteFrame* pressed = UISBuilder::getSpriteFrame(2, node)) {
        ResponseGroup* responses = sprite->getResponseGroup(true);
        responses->setPress(new ResponseFrame(pressed, 1));
        responses->setRelease(new ResponseFrame(sprite->getSpriteFrame(), 1));
    }
    return sprite;
}

Node* createLabel(UISNode* node) {
    UISParam* length = node->getParam(kParamLength);
    // The font size is the whole part of the length parameter, 20 when it is absent.
    SharpText* label = UIUtil::createText(length ? std::trunc(length->_floatValue) : 20.0f);
    UISParam* second = node->getParam(kParamSize + 1);
    // The second size parameter packs a character limit in x and a wrap width in y; 0 or less
    // means no limit and no wrap.
    int limit = second && second->_point.x > 0 ? static_cast<int>(second->_point.x) : 0;
    if (second && second->_point.y > 0) label->setTextAreaSize(Size(second->_point.y, 0));
    if (UISParam* text = node->getParam(kParamText)) label->setString(text->_text, limit);
    label->setCascadeOpacityEnabled(true);
    if (UISParam* align = node->getParam(kParamAlign)) {
        if (align->_intValue == 1) label->setTextHorizontalAlignment(TextHAlignment::CENTER);
        if (align->_intValue == 2) label->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    }
    return label;
}

Node* createColorLayer(UISNode* node) {
    // The colour parameter is required here but is applied later through setColor in
    // applyNodeParams; the layer starts white, so the colour shows as given.
    if (!node->getParam(kParamColor)) return nullptr;
    LayerColor* layer = LayerColor::create(Color4B(255, 255, 255, 255), 1, 1);
    layer->ignoreAnchorPointForPosition(false);
    layer->setCascadeOpacityEnabled(true);
    if (UISParam* size = node->getParam(kParamSize)) layer->setContentSize(Size(size->_point.x, size->_point.y));
    return layer;
}

Node* createScale3(UISNode* node) {
    UISParam* caps = node->getParam(kParamPair);
    SpriteFrame* image = UISBuilder::getSpriteFrame(1, node);
    if (!caps || !image) return nullptr;
    UISParam* variant = node->getParam(kParamKind + 1);
    // Variant 1 of the second kind parameter stretches vertically; any other value stretches
    // horizontally.
    bool vertical = variant && variant->_intValue == 1;
    Scale3Sprite* sprite = Scale3Sprite::create(vertical);
    if (!sprite->initWithSpriteFrame(image, caps->_point)) return nullptr;
    Size padded = node->getPaddedSize();
    const Size& content = sprite->getContentSize();
    // The sprite scales uniformly to the padded cross size and then resets the stretch axis to 1,
    // so the caps keep their proportion while setScaledContentSize sets the length.
    if (!vertical && content.height >= 1e-4f) {
        sprite->setScale(padded.height / content.height);
        sprite->setScaleX(1.0f);
    } else if (vertical && content.width >= 1e-4f) {
        sprite->setScale(padded.width / content.width);
        sprite->setScaleY(1.0f);
    }
    sprite->setScaledContentSize(padded);
    return sprite;
}

Node* createScale9(UISNode* node) {
    UISParam* insets = node->getParam(kParamRect);
    SpriteFrame* image = UISBuilder::getSpriteFrame(1, node);
    if (!insets || !image) return nullptr;
    auto* sprite = extension::Scale9Sprite::createWithSpriteFrame(image, insets->getRect());
    if (!sprite) return nullptr;
    sprite->setPreferredSize(node->getPaddedSize());
    return sprite;
}

Node* createAsyncImage(UISNode* node) {
    AsyncImage* image = AsyncImage::create();
    // The fields are set before load, so the first load sees the default image and both size
    // limits.
    if (UISParam* file = node->getParam(kParamImage)) image->_defaultImage = file->_text;
    if (UISParam* box = node->getParam(kParamSize)) image->_maxSize = Size(box->_point.x, box->_point.y);
    if (UISParam* fit = node->getParam(kParamSize + 1)) image->_fitSize = Size(fit->_point.x, fit->_point.y);
    image->load("");
    return image;
}

Node* createTextbox(UISNode* node) {
    UISParam* size = node->getParam(kParamSize);
    if (!size) return nullptr;
    Textbox* box = Textbox::create();
    box->setContentSize(Size(size->_point.x, size->_point.y));
    UISParam* length = node->getParam(kParamLength);
    // The font size defaults to 10 here, not 20 as for labels.
    box->initWithFontSize(length ? std::trunc(length->_floatValue) : 10.0f);
    if (UISParam* colour = node->getParam(kParamColor)) box->setTextColor(UIUtil::parseColor4B(colour->_text));
    UISParam* second = node->getParam(kParamSize + 1);
    if (UISParam* image = node->getParam(kParamImage))
        box->setCursorImage(image->_text, second ? second->_point.y : -1.0f);
    if (UISParam* text = node->getParam(kParamText)) box->setText(text->_text);
    return box;
}

Node* createList(UISNode* node) {
    UISParam* size = node->getParam(kParamSize);
    if (!size) return nullptr;
    ListSprite* list = ListSprite::create();
    list->setContentSize(Size(size->_point.x, size->_point.y));
    return list;
}

Node* createClipping(UISNode* node) {
    UISParam* size = node->getParam(kParamSize);
    SpriteFrame* image = UISBuilder::getSpriteFrame(1, node);
    if (!size || !image || !node->getParam(kParamPosition)) return nullptr;
    Sprite* stencil = Sprite::createWithSpriteFrame(image);
    // The stencil is anchored at its corner and fitted to the size, so it covers the clip node's
    // content box exactly.
    stencil->setAnchorPoint(Vec2::ZERO);
    scaleToFit(stencil, node, *size);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(false);
    // Stencil pixels with alpha above 0.01 let content through; fully transparent areas clip it.
    clip->setAlphaThreshold(0.01f);
    clip->setContentSize(Size(size->_point.x, size->_point.y));
    return clip;
}

}  // namespace

namespace UISBuilder {

// Index 1 reads the first image parameter, index 2 the next, and so on. The result is null when
// the parameter is missing or its name is not in the sprite-frame cache.
SpriteFrame* getSpriteFrame(int index, UISNode* node) {
    if (!node) return nullptr;
    UISParam* image = node->getParam(kParamImage + index - 1);
    if (!image) return nullptr;
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(image->_text);
}

Node* createNode(UISNode* node) {
    if (!node) return nullptr;
    UISParam* kindParam = node->getParam(kParamKind);
    // A node without a kind parameter is built as a sprite.
    int kind = kindParam ? kindParam->_intValue : kKindSprite;
    Node* widget = nullptr;
    switch (kind) {
        case kKindSprite: widget = createSprite(node); break;
        case kKindLabel: widget = createLabel(node); break;
        case kKindColorLayer: widget = createColorLayer(node); break;
        case kKindScale3: widget = createScale3(node); break;
        case kKindScale9: widget = createScale9(node); break;
        case kKindList: widget = createList(node); break;
        case kKindAsyncImage: widget = createAsyncImage(node); break;
        case kKindClipping: widget = createClipping(node); break;
        case kKindTextbox: widget = createTextbox(node); break;
        // Number sprites and state animators return directly because their creators already ran
        // finish.
        case kKindNumber: return createNumberSprite(node);
        case kKindStateAnimator: {
            StateAnimator* animator = createStateAnimator(node);
            if (!animator) return nullptr;
            // A state animator built from a node loops its first state for ever and plays it at
            // once.
            animator->getState(0)->loopCount = -1;
            animator->play(0);
            return animator;
        }
        // Kinds such as progress bars, score sprites and music bars return null here and are built
        // by their own functions.
        default: return nullptr;
    }
    // A creator that rejects the node returns null, and then no parameters are applied.
    return widget ? finish(widget, node) : nullptr;
}

bool applySpriteParams(Node* widget, UISNode* node) {
    if (!widget || !node) return false;
    auto* sprite = dynamic_cast<Sprite*>(widget);
    for (const auto& p : node->params()) {
        // A widget that is not a sprite stops the loop at once yet still counts as success.
        if (!sprite) break;
        switch (p->_type) {
            case kParamBlend:
                // Blend 1 adds the source weighted by its alpha, 2 adds it weighted by the inverse
                // of the destination colour, and 3 adds both colours unweighted; other values keep
                // the sprite's blend.
                if (p->_intValue == 1) sprite->setBlendFunc(BlendFunc{GL_SRC_ALPHA, GL_ONE});
                if (p->_intValue == 2) sprite->setBlendFunc(BlendFunc{GL_ONE_MINUS_DST_COLOR, GL_ONE});
                if (p->_intValue == 3) sprite->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
                break;
            case kParamFlip:
                // Flip 0 mirrors x, 1 mirrors y and 2 mirrors both.
                if (p->_intValue == 0 || p->_intValue == 2) sprite->setFlippedX(true);
                if (p->_intValue == 1 || p->_intValue == 2) sprite->setFlippedY(true);
                break;
            case kParamImage:
                // Image parameters are applied in order, so the last one whose frame exists is
                // shown.
                if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(p->_text))
                    sprite->setSpriteFrame(frame);
                break;
            default: break;
        }
    }
    return true;
}

bool applyNodeParams(Node* widget, UISNode* node) {
    if (!widget || !node) return false;
    // Parameters apply in stored order, so a later parameter of the same type overrides an earlier
    // one, and a size fit uses the content size present at that point.
    for (const auto& p : node->params()) {
        switch (p->_type) {
            case kParamPosition: widget->setPosition(p->_point); break;
            case kParamSize: scaleToFit(widget, node, *p); break;
            case kParamZOrder: widget->setLocalZOrder(p->_intValue); break;
            case kParamAnchor: applyAnchor(widget, *p); break;
            case kParamColor: widget->setColor(UIUtil::parseColor3B(p->_text)); break;
            case kParamRotation: widget->setRotation(std::trunc(p->_floatValue)); break;
            case kParamTag: widget->setTag(p->_intValue); break;
            case kParamEventTag: widget->setEventTag(p->_intValue); break;
            // Only the low byte is kept: 300 becomes 44.
            case kParamOpacity: widget->setOpacity(static_cast<uint8_t>(p->_intValue & 0xFF)); break;
            case kParamVisible:
                // Visibility can only be switched off here; a non-zero value leaves it as it is.
                if (p->_intValue == 0) widget->setVisible(false);
                break;
            default: break;
        }
    }
    // The padding shift runs after the loop so it uses the final position and anchor.
    if (UISParam* padding = node->getParam(kParamPadding)) shiftByPadding(widget, *padding);
    return true;
}

void applyResponses(Node* widget, UISNode* node) {
    if (!widget || !node) return;
    for (const auto& [kind, list] : node->events()) {
        // Motion animations start at once on the widget's animation group, as clones, so the node
        // keeps its own list for restarts.
        if (kind == kEventMotion) {
            AnimationGroup* group = widget->getAnimationGroup();
            for (const auto& a : list) group->addAnimation(a->clone());
            continue;
        }
        // Empty lists are skipped, so no slot receives a response that does nothing.
        if (list.empty()) continue;
        auto* animate = new ResponseAnimate(1);
        for (const auto& a : list) animate->add(a->clone());
        // Each setter takes ownership of the response and deletes whatever the slot held before.
        ResponseGroup* responses = widget->getResponseGroup(true);
        switch (kind) {
            case kEventHover: responses->setHover(animate); break;
            case kEventLeave: responses->setLeave(animate); break;
            case kEventPress: responses->setPress(animate); break;
            case kEventRelease: responses->setRelease(animate); break;
            default:
                // Kind kEventAction + n binds action n, which runAction(n) later triggers.
                if (kind >= kEventAction)
                    responses->setAction(static_cast<unsigned>(kind - kEventAction), animate);
                else
                    delete animate;  // kinds below the motion kind bind nothing
                break;
        }
    }
}

bool attachToParent(UISNode* node, UISNode* parent) {
    if (!node || !parent || !node->_widget || !parent->_widget) return false;
    Node* widget = node->_widget;
    Node* container = parent->_widget;
    // Position and scale are divided by the container's scale: inside a container scaled by 2, a
    // child at (100, 50) with scale 1 becomes (50, 25) with scale 0.5, so it keeps its look. A
    // zero scale is rejected to avoid dividing by zero.
    float sx = container->getScaleX(), sy = container->getScaleY();
    if (sx == 0.0f || sy == 0.0f) return false;
    widget->setPosition(widget->getPositionX() / sx, widget->getPositionY() / sy);
    widget->setScale(widget->getScaleX() / sx, widget->getScaleY() / sy);
    container->addChild(widget);
    return true;
}

Node* createNumberSprite(UISNode* node) {
    UISParam* frames = node ? node->getParam(kParamFrames) : nullptr;
    if (!frames) return nullptr;
    DynamicNumberSprite* number = DynamicNumberSprite::create();
    UISParam* length = node->getParam(kParamLength);
    // The frames text and the whole part of the length parameter, 20 by default, go to init.
    number->init(frames->_text, length ? std::trunc(length->_floatValue) : 20.0f);
    // The real parameter, truncated, becomes the sprite's duration.
    if (UISParam* real = node->getParam(kParamReal)) number->setDuration(std::trunc(real->_floatValue));
    // The x of the second position parameter becomes the sprite's advance.
    if (UISParam* advance = node->getParam(kParamPosition + 1)) number->_advance = advance->_point.x;
    return finish(number, node);
}

Node* createProgressBar(UISNode* node) {
    if (!node) return nullptr;
    UISParam* kind = node->getParam(kParamKind);
    if (!kind) return nullptr;
    UISParam* size = node->getParam(kParamSize);
    // Each axis with a missing or zero size is 100 points.
    Size barSize(size && size->_point.x != 0 ? size->_point.x : 100.0f,
                 size && size->_point.y != 0 ? size->_point.y : 100.0f);
    UISParam* spacing = node->getParam(kParamPosition + 1);
    ProgressBar* bar = nullptr;
    if (kind->_intValue == 1) {
        UISParam* frames = node->getParam(kParamFrames);
        UISParam* count = node->getParam(kParamCount);
        // A dot bar needs a frames parameter whose integer value is at least 2, plus a count
        // parameter; a count of 0 is taken as 1.
        if (!frames || frames->_intValue < 2 || !count) return nullptr;
        ProgressBarDot* dots = ProgressBarDot::create();
        dots->setContentSize(barSize);
        dots->init(frames->_text, count->_intValue == 0 ? 1 : count->_intValue, spacing ? spacing->_point.x : 0.0f);
        bar = dots;
    } else if (kind->_intValue == 0) {
        UISParam* image = node->getParam(kParamImage);
        if (!image) return nullptr;
        ProgressBarLine* line = ProgressBarLine::create();
        line->setContentSize(barSize);
        line->init(image->_text);
        bar = line;
    } else {
        return nullptr;
    }
    return finish(bar, node);
}

StateAnimator* createStateAnimator(UISNode* node) {
    if (!node || !node->getParam(kParamFrames)) return nullptr;
    UISParam* real = node->getParam(kParamReal);
    // Without a real parameter every state uses the State default interval of 10 ms.
    const float interval = real ? std::trunc(real->_floatValue) : StateAnimator::State().interval;
    StateAnimator* animator = StateAnimator::create();
    for (int s = 0; s < kMaxAnimatorStates; ++s) {
        UISParam* frames = node->getParam(kParamFrames + s);
        // States are read from consecutive frames parameters and stop at the first gap, so a third
        // frames parameter is ignored if the second is missing.
        if (!frames) break;
        // The frames parameter gives the name prefix and the first and last index in its point:
        // prefix "fx" with (1, 4) reads fx-1.png through fx-4.png. Each state plays once
        // (loopCount 0) unless changed later.
        animator->addState(makeFrameState(frames->_text.c_str(), static_cast<int>(frames->_point.x),
                                          static_cast<int>(frames->_point.y), interval, 0));
    }
    // When no state found any frame the animator is returned to the engine's autorelease pool and
    // null is returned.
    if (animator->getStateCount() == 0) return nullptr;
    applySpriteParams(animator, node);
    finish(animator, node);
    // start only schedules updates; nothing plays until play is called.
    animator->start();
    return animator;
}

ScoreSprite* createScoreSprite(UISNode* node) {
    UISParam* kind = node ? node->getParam(kParamKind) : nullptr;
    UISParam* size = node ? node->getParam(kParamSize) : nullptr;
    UISParam* frames = node ? node->getParam(kParamFrames) : nullptr;
    // Only kind 1 is built, and only when the frames parameter names exactly one frame per
    // judgement class.
    if (!kind || kind->_intValue != 1 || !size || !frames || frames->_intValue != kJudgementClasses) return nullptr;
    ScoreSprite* sprite = ScoreSprite::create();
    sprite->setContentSize(Size(size->_point.x, size->_point.y));
    if (!sprite->initWithPrefix(frames->_text, kJudgementClasses)) return nullptr;
    finish(sprite, node);
    return sprite;
}

MusicBarSprite* createMusicBar(UISNode* node) {
    UISParam* size = node ? node->getParam(kParamSize) : nullptr;
    UISParam* count = node ? node->getParam(kParamCount) : nullptr;
    if (!size || !count || count->_intValue <= 0) return nullptr;
    MusicBarSprite* bar = MusicBarSprite::create();
    bar->init(Size(size->_point.x, size->_point.y), count->_intValue, 2);
    // The music bar receives node parameters but no responses.
    applyNodeParams(bar, node);
    return bar;
}

}  // namespace UISBuilder
