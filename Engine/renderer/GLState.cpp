/*
 * Wraps a handful of GL calls with a cache of the current program, texture 2D binding and blend
 * factors, so repeated calls with the same values issue no GL call. The cache holds per-process
 * values, not per-context ones, so after other code changes that state, or the context changes,
 * invalidateStateCache() must run. Deleting through deleteTexture and deleteProgram clears the
 * cached name. drawClientArrays packs vertex data from client memory into one streamed buffer on a
 * shared vertex array object and draws it; isContextCurrent guards the calls that need a context.
 */
#include "renderer/GLState.h"

#include <epoxy/egl.h>
#include <epoxy/glx.h>

#include <cstring>
#include <vector>

namespace cocos2d::GL {

namespace {
// -1 means "unknown", so the first call with any real name reaches GL.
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
    // GL_ONE, GL_ZERO writes the source unchanged, so blending is switched off instead of being
    // computed.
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
    // GL may hand the freed name to a new texture; without this reset, binding the new one would
    // be skipped as already bound.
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
    static GLint maxAttribs = 0;
    // Kept between calls: drawing allocates only when a call needs more room than any before.
    static std::vector<unsigned char> data;
    constexpr size_t kMaxArrays = 16;
    // The offsets array holds at most 16 entries, so more arrays draw nothing; a count of 0 or
    // less and a missing context also draw nothing.
    if (count <= 0 || arrays.size() > kMaxArrays || !isContextCurrent()) return;
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    }
    // Each array is copied packed, one after the other.
    size_t offsets[kMaxArrays];
    size_t total = 0, k = 0;
    for (const ClientArray& a : arrays) {
        offsets[k++] = total;
        // For 4 vertices with a float array of size 2 and an unsigned byte array of size 4, the
        // offsets are 0 and 32 and total is 48 bytes.
        total += componentBytes(a.type) * static_cast<size_t>(a.size) * static_cast<size_t>(count);
    }
    if (data.size() < total) data.resize(total);
    k = 0;
    for (const ClientArray& a : arrays) {
        size_t element = componentBytes(a.type) * static_cast<size_t>(a.size);
        // A stride of 0 means tightly packed elements, as in glVertexAttribPointer, and packed
        // data is copied in one block.
        size_t stride = a.stride > 0 ? static_cast<size_t>(a.stride) : element;
        const auto* src = static_cast<const unsigned char*>(a.data);
        unsigned char* dst = data.data() + offsets[k++];
        if (stride == element) {
            std::memcpy(dst, src, element * static_cast<size_t>(count));
        } else {
            for (GLsizei v = 0; v < count; ++v) std::memcpy(dst + v * element, src + v * stride, element);
        }
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), data.data(), GL_STREAM_DRAW);
    // The vertex array object is shared across calls, so attributes enabled by an earlier call are
    // switched off first.
    for (GLint i = 0; i < maxAttribs; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
    k = 0;
    for (const ClientArray& a : arrays) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, a.type, a.normalized, 0, reinterpret_cast<const void*>(offsets[k++]));
    }
    glDrawArrays(mode, 0, count);
    glBindVertexArray(0);
}

bool isContextCurrent() {
    // GLFW makes GLX contexts on X11 and EGL contexts on Wayland (and for some drivers on X11 too).
    // EGL is asked only where its library exists: calling into a missing one would abort.
    static const bool hasEgl = epoxy_has_egl();
    return glXGetCurrentContext() != nullptr || (hasEgl && eglGetCurrentContext() != EGL_NO_CONTEXT);
}

int maxTextureSize() {
    // Gives 0 without a context, so callers must treat 0 as "no limit known".
    if (!isContextCurrent()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

}  // namespace cocos2d::GL
