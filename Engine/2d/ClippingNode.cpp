#include "2d/ClippingNode.h"

#include "2d/Sprite.h"
#include "base/CCConsole.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

namespace cocos2d {

namespace {

// Sprites of the stencil subtree draw through the alpha test program.
void useProgramState(Node* node, GLProgramState* state) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setGLProgramState(state);
    for (Node* child : node->getChildren()) useProgramState(child, state);
}

}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    // A running clipping node is never freed: onExit already took the stencil out.
    CC_SAFE_RELEASE(_stencil);
    CC_SAFE_RELEASE(_alphaTestState);
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    CC_SAFE_RETAIN(stencil);
    if (_stencil) {
        if (_running) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil && _running) _stencil->onEnter();
    if (_stencil && _alphaTestState && _alphaThreshold < 1.0f) useProgramState(_stencil, _alphaTestState);
}

void ClippingNode::setAlphaThreshold(float alphaThreshold) {
    _alphaThreshold = alphaThreshold;
    if (alphaThreshold < 1.0f) applyAlphaThreshold();
}

void ClippingNode::applyAlphaThreshold() {
    if (!_alphaTestState) {
        // The program exists once a drawing context made the built-in programs; until then
        // the threshold is kept and applied on the first visit that finds it.
        _alphaTestState = GLProgramState::create(
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV));
        if (!_alphaTestState) return;
        _alphaTestState->retain();
    }
    _alphaTestState->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
    if (_stencil) useProgramState(_stencil, _alphaTestState);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!beginVisit()) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing is inside an empty stencil; everything is outside it.
        if (_inverted) visitChildrenAndDraw(renderer, flags);
        return;
    }
    if (_alphaThreshold < 1.0f && !_alphaTestState) applyAlphaThreshold();
    _clip.beginStencil(renderer, _globalZOrder, _inverted);
    _stencil->visit(renderer, _modelViewTransform, flags);
    _clip.stencilDrawn(renderer, _globalZOrder);
    visitChildrenAndDraw(renderer, flags);
    _clip.end(renderer, _globalZOrder);
}

}  // namespace cocos2d
