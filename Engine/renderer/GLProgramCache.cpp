/*
 * Keeps the process-wide map from names to shader programs, created lazily by getInstance(). The
 * constructor registers the five built-in programs from BuiltinShaders, so they can be looked up
 * by name at once. Adding under an existing key replaces the earlier program, and
 * destroyInstance() deletes the map and its programs.
 */
#include "renderer/GLProgramCache.h"

#include "renderer/BuiltinShaders.h"

namespace cocos2d {

namespace {
GLProgramCache* instance = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    // After destroyInstance(), the next call builds a new cache and registers the built-ins again.
    if (!instance) instance = new GLProgramCache();
    return instance;
}

void GLProgramCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

GLProgramCache::GLProgramCache() { loadDefaultGLPrograms(); }

GLProgramCache::~GLProgramCache() { refMapClear(_programs); }

void GLProgramCache::loadDefaultGLPrograms() {
    struct Builtin {
        const char* name;
        const char* vert;
        const char* frag;
    };
    const Builtin builtins[] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, shaders::positionTextureColorVert,
         shaders::positionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, shaders::positionTextureColorNoMvpVert,
         shaders::positionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, shaders::positionTextureColorNoMvpVert,
         shaders::positionTextureAlphaTestFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR, shaders::positionColorVert, shaders::positionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, shaders::positionColorNoMvpVert, shaders::positionColorFrag},
    };
    for (const Builtin& b : builtins) {
        // Only sources are stored here, so this needs no GL context; compiling waits for the first
        // use.
        auto* program = new GLProgram();
        program->initWithByteArrays(b.vert, b.frag);
        addGLProgram(program, b.name);
        // addGLProgram has retained the program, so dropping this reference leaves the cache as
        // its only holder.
        program->release();
    }
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // A null program is ignored, leaving any program already under the key in place.
    if (program) refMapInsert(_programs, key, program);
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

}  // namespace cocos2d
