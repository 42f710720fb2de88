/*
 * Performs nested stencil clipping by queuing three custom commands inside a render group: one
 * before the stencil shape is drawn, one after the shape, and one after the clipped content. They
 * must run in that order. The file-level currentLayer counter is shared by every StencilClip and
 * gives each nesting depth its own stencil bit, so each onBeforeStencil needs a matching
 * onAfterContent. The stencil and depth-write state is saved first and restored at the end.
 */
#include "2d/StencilClip.h"

#include <epoxy/gl.h>

#include "base/CCConsole.h"
#include "renderer/Renderer.h"

namespace cocos2d {

namespace {

constexpr int kMaxLayers = 8;
// The stencil bit in use, counted while rendering (nested clips take the next bit).
int currentLayer = -1;

}  // namespace

StencilClip::StencilClip() {
    // The lambdas capture this, so the object must outlive the rendering of the commands it
    // queued.
    _beforeStencilCommand.func = [this] { onBeforeStencil(); };
    _afterStencilCommand.func = [this] { onAfterStencil(); };
    _afterContentCommand.func = [this] { onAfterContent(); };
}

void StencilClip::beginStencil(Renderer* renderer, float globalZOrder, bool inverted) {
    _inverted = inverted;
    _groupCommand.init(renderer, globalZOrder);
    renderer->addCommand(&_groupCommand);
    // Commands added until end() pops the group go into the group's own queue, which keeps them
    // together and in order.
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    _beforeStencilCommand.init(globalZOrder);
    renderer->addCommand(&_beforeStencilCommand);
}

void StencilClip::stencilDrawn(Renderer* renderer, float globalZOrder) {
    _afterStencilCommand.init(globalZOrder);
    renderer->addCommand(&_afterStencilCommand);
}

void StencilClip::end(Renderer* renderer, float globalZOrder) {
    _afterContentCommand.init(globalZOrder);
    renderer->addCommand(&_afterContentCommand);
    renderer->popGroup();
}

void StencilClip::onBeforeStencil() {
    // The counter goes up even past kMaxLayers, so the decrement in onAfterContent stays balanced.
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
    // Past eight layers the state is saved but no clipping is set up. The later callbacks then
    // only decrement the counter.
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
    // GL_NEVER fails every fragment, so the shape writes no colour, and GL_REPLACE stores the
    // reference in the masked bit. Example: layer 2, not inverted, writes 4 under mask 4.
    glStencilFunc(GL_NEVER, _inverted ? 0 : static_cast<GLint>(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilClip::onAfterStencil() {
    if (_layer >= kMaxLayers) return;
    glDepthMask(_saved.depthWrite ? GL_TRUE : GL_FALSE);
    // Draw where this bit and every bit of the enclosing clips are set.
    GLuint upTo = (1u << (_layer + 1)) - 1;
    glStencilFunc(GL_EQUAL, static_cast<GLint>(upTo), upTo);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClip::onAfterContent() {
    if (_layer < kMaxLayers) {
        // Put back the stencil function, operations and write mask captured in onBeforeStencil, so
        // the enclosing clip continues as it was.
        glStencilFunc(static_cast<GLenum>(_saved.func), _saved.ref, static_cast<GLuint>(_saved.valueMask));
        glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.passDepthFail),
                    static_cast<GLenum>(_saved.passDepthPass));
        glStencilMask(static_cast<GLuint>(_saved.writeMask));
        if (!_saved.enabled) glDisable(GL_STENCIL_TEST);
    }
    --currentLayer;
}

}  // namespace cocos2d
