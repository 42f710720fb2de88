#pragma once
#include <epoxy/gl.h>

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
// True when the calling thread has a current GL context; GL objects are only
// made and deleted then.
bool isContextCurrent();
// The largest texture side the context allows (0 without a context).
int maxTextureSize();

}  // namespace GL
}  // namespace cocos2d
