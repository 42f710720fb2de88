#include "2d/ClippingNode.h"

#include <epoxy/gl.h>

#include "2d/Sprite.h"
#include "base/CCConsole.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

namespace cocos2d {

namespace {

constexpr int kMaxLayers = 8;
// The stencil bit in use, counted while rendering (nested clipping nodes
// take the next bit).
int currentLayer = -1;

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

ClippingNode::ClippingNode() {
    _beforeVisitCommand.func = [this] { onBeforeVisit(); };
    _afterDrawStencilCommand.func = [this] { onAfterDrawStencil(); };
    _afterVisitCommand.func = [this] { onAfterVisit(); };
}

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
    _groupCommand.init(renderer, _globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    _beforeVisitCommand.init(_globalZOrder);
    renderer->addCommand(&_beforeVisitCommand);
    _stencil->visit(renderer, _modelViewTransform, flags);
    _afterDrawStencilCommand.init(_globalZOrder);
    renderer->addCommand(&_afterDrawStencilCommand);
    visitChildrenAndDraw(renderer, flags);
    _afterVisitCommand.init(_globalZOrder);
    renderer->addCommand(&_afterVisitCommand);
    renderer->popGroup();
}

void ClippingNode::onBeforeVisit() {
    _layer = ++currentLayer;
    _saved.enabled = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_saved.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_saved.func);
    glGetIntegerv(GL_STENCIL_REF, &_saved.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_saved.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_saved.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_saved.passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_saved.passDepthPass);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _saved.depthWrite = depthWrite == GL_TRUE;
    if (_layer >= kMaxLayers) {
        log("ClippingNode: more than %d nested clipping nodes", kMaxLayers);
        return;
    }
    GLuint bit = 1u << _layer;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glDepthMask(GL_FALSE);
    // Outside the stencil: 0 (1 when inverted); the stencil shape writes the opposite.
    glClearStencil(_inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_NEVER, _inverted ? 0 : static_cast<GLint>(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    if (_layer >= kMaxLayers) return;
    glDepthMask(_saved.depthWrite ? GL_TRUE : GL_FALSE);
    // Draw where this bit and every bit of the enclosing clipping nodes are set.
    GLuint upTo = (1u << (_layer + 1)) - 1;
    glStencilFunc(GL_EQUAL, static_cast<GLint>(upTo), upTo);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit() {
    if (_layer < kMaxLayers) {
        glStencilFunc(static_cast<GLenum>(_saved.func), _saved.ref, static_cast<GLuint>(_saved.valueMask));
        glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.passDepthFail),
                    static_cast<GLenum>(_saved.passDepthPass));
        glStencilMask(static_cast<GLuint>(_saved.writeMask));
        if (!_saved.enabled) glDisable(GL_STENCIL_TEST);
    }
    --currentLayer;
}

}  // namespace cocos2d
