#include "renderer/GLState.h"

#include <epoxy/glx.h>

namespace cocos2d::GL {

namespace {
GLuint currentProgram = static_cast<GLuint>(-1);
GLuint currentTexture = static_cast<GLuint>(-1);
GLenum currentSrc = GL_ONE;
GLenum currentDst = GL_ZERO;
bool blendKnown = false;
}  // namespace

void useProgram(GLuint program) {
    if (program == currentProgram) return;
    currentProgram = program;
    glUseProgram(program);
}

void bindTexture2D(GLuint textureId) {
    if (textureId == currentTexture) return;
    currentTexture = textureId;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    if (blendKnown && sfactor == currentSrc && dfactor == currentDst) return;
    blendKnown = true;
    currentSrc = sfactor;
    currentDst = dfactor;
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void invalidateStateCache() {
    currentProgram = static_cast<GLuint>(-1);
    currentTexture = static_cast<GLuint>(-1);
    blendKnown = false;
}

void deleteTexture(GLuint textureId) {
    if (textureId == currentTexture) currentTexture = static_cast<GLuint>(-1);
    glDeleteTextures(1, &textureId);
}

void deleteProgram(GLuint program) {
    if (program == currentProgram) currentProgram = static_cast<GLuint>(-1);
    glDeleteProgram(program);
}

bool isContextCurrent() { return glXGetCurrentContext() != nullptr; }

int maxTextureSize() {
    if (!isContextCurrent()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

}  // namespace cocos2d::GL
