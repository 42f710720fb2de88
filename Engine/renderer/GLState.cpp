#include "renderer/GLState.h"

#include <epoxy/glx.h>

#include <vector>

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

namespace {
size_t componentBytes(GLenum type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        default: return 4;
    }
}
}  // namespace

void drawClientArrays(GLenum mode, GLsizei count, std::initializer_list<ClientArray> arrays) {
    static GLuint vao = 0;
    static GLuint vbo = 0;
    if (count <= 0 || !isContextCurrent()) return;
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
    }
    // Each array is copied packed, one after the other.
    std::vector<unsigned char> data;
    std::vector<size_t> offsets;
    for (const ClientArray& a : arrays) {
        size_t element = componentBytes(a.type) * static_cast<size_t>(a.size);
        size_t stride = a.stride > 0 ? static_cast<size_t>(a.stride) : element;
        offsets.push_back(data.size());
        const auto* src = static_cast<const unsigned char*>(a.data);
        for (GLsizei v = 0; v < count; ++v) data.insert(data.end(), src + v * stride, src + v * stride + element);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STREAM_DRAW);
    GLint maxAttribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    for (GLint i = 0; i < maxAttribs; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
    size_t k = 0;
    for (const ClientArray& a : arrays) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, a.type, a.normalized, 0, reinterpret_cast<const void*>(offsets[k++]));
    }
    glDrawArrays(mode, 0, count);
    glBindVertexArray(0);
}

bool isContextCurrent() { return glXGetCurrentContext() != nullptr; }

int maxTextureSize() {
    if (!isContextCurrent()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

}  // namespace cocos2d::GL
