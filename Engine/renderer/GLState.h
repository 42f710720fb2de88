#pragma once
#include <epoxy/gl.h>

#include <initializer_list>

#include "base/ccTypes.h"

namespace cocos2d {

// Cached GL state so that repeated binds of the same program, texture or
// blend function cost nothing. Only valid while a context is current.
namespace GL {

void useProgram(GLuint program);
void bindTexture2D(GLuint textureId);
void blendFunc(GLenum sfactor, GLenum dfactor);
// Forgets everything cached (after foreign code touched the GL state).
void invalidateStateCache();
// Deletes a texture, forgetting it in the cache.
void deleteTexture(GLuint textureId);
// Deletes a program, forgetting it in the cache.
void deleteProgram(GLuint program);
// One vertex attribute held in client memory: size components of type per
// vertex, stride bytes apart (0: tightly packed).
struct ClientArray {
    GLuint index;
    GLint size;
    GLenum type;
    GLboolean normalized;
    GLsizei stride;
    const void* data;
};

// Draws count vertices of client-memory attribute arrays (the core profile
// takes vertex data only from buffers: the arrays are streamed through a
// buffer of the engine's). For custom draw commands.
void drawClientArrays(GLenum mode, GLsizei count, std::initializer_list<ClientArray> arrays);

// True when the calling thread has a current GL context; GL objects are only
// made and deleted then.
bool isContextCurrent();
// The largest texture side the context allows (0 without a context).
int maxTextureSize();

}  // namespace GL
}  // namespace cocos2d
